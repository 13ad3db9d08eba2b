// The shell's sounds: the music, the effects the screens and the board play,
// and one source for each kind of goods. The clips themselves are synthesised
// by the engine's ClipSynth; this only says which source plays which, and how
// loud.

#include <string>

#include "content/island_scene.h"
#include "content/scene_kit.h"
#include "content/shell_screens.h"
#include "engine/services/audio_clip.h"
#include "engine/services/audio_source.h"
#include "engine/services/clip_synth.h"
#include "game/board/game_manager.h"
#include "game/board/supplies.h"
#include "game/feedback/audio_manager.h"

namespace content {

namespace {

eng::AudioSource& source(eng::Scene& s, GameObject& parent, const std::string& name,
                         eng::ClipPtr clip, float volume) {
    GameObject& o = s.createObject(name, &parent);
    eng::AudioSource& a = o.addComponent<eng::AudioSource>();
    a.clip = std::move(clip);
    a.volume = volume;
    return a;
}

}  // namespace

void buildShellAudio(IslandContext& ctx, game::AudioManager& audio, int coinSounds) {
    eng::Scene& s = ctx.scene;
    GameObject& root = s.createObject("Audio", ctx.managers);
    eng::AudioSource& music = source(s, root, "Music", eng::ClipSynth::musicLoop(), 0.35f);
    music.loop = true;
    audio.audioSourceSfx = &music;
    audio.btnClick = &source(s, root, "ButtonClick", eng::ClipSynth::click(), 0.8f);
    audio.lvlFail = &source(s, root, "LevelFail", eng::ClipSynth::failTone(), 0.9f);
    audio.lvlComplete = &source(s, root, "LevelComplete", eng::ClipSynth::successFanfare(), 0.9f);
    audio.upgradeBtSource = &source(s, root, "Upgrade", eng::ClipSynth::sparkle(), 0.8f);
    audio.DiceButton = &source(s, root, "DiceButton", eng::ClipSynth::diceRattle(), 0.9f);
    audio.NodePopSfx = &source(s, root, "TilePop", eng::ClipSynth::pop(), 0.6f);
    audio.tapSfx = &source(s, root, "TileTap", eng::ClipSynth::knock(), 0.8f);
    audio.sellSfx = &source(s, root, "Sale", eng::ClipSynth::chime(), 0.8f);
    const eng::ClipPtr coin = eng::ClipSynth::coinJingle();
    for (int i = 0; i < coinSounds; ++i) {
        audio.coinSource.push_back(&source(s, root, "Coin" + std::to_string(i), coin, 0.7f));
    }
    audio.refuseSfx = &source(s, root, "Refuse", eng::ClipSynth::refuse(), 0.7f);
    audio.treeFallSfx = &source(s, root, "TreeFall", eng::ClipSynth::treeFall(), 0.6f);

    // Every kind of goods is heard as it is harvested, made or paid out. One
    // source a kind: a burst of fifty coins restarts one jingle rather than
    // stacking fifty, and the levels leave room for the sale's chime, a blow
    // and the music at once without the mix clipping.
    for (game::Supplies& record : ctx.gm->MainResource) {
        eng::ClipPtr clip;
        switch (record.itemName) {
            case game::Item::Coin:
                clip = coin;
                break;
            case game::Item::Wood:
                clip = eng::ClipSynth::chop();
                break;
            case game::Item::Stone:
                clip = eng::ClipSynth::crack();
                break;
            case game::Item::Apple:
                clip = eng::ClipSynth::rustle();
                break;
            case game::Item::Iron:
                clip = eng::ClipSynth::clank();
                break;
            case game::Item::Plank:
                clip = eng::ClipSynth::plankKnock();
                break;
            case game::Item::Brick:
                clip = eng::ClipSynth::thud();
                break;
            case game::Item::IronBar:
                clip = eng::ClipSynth::anvil();
                break;
            case game::Item::ApplePie:
                clip = eng::ClipSynth::piePop();
                break;
        }
        if (!clip) continue;
        const std::string name = "Stock" + std::string(game::itemName(record.itemName));
        record.sound =
            &source(s, root, name, clip, record.itemName == game::Item::Coin ? 0.5f : 0.55f);
    }
}

}  // namespace content
