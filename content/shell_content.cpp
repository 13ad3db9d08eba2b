// The shell around the board: the game-state manager, the home, play,
// persistent and settings screens, the sounds and vibration behind them, the
// launch counter and the no-internet dialog.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/island_scene.h"
#include "content/models.h"
#include "content/scene_kit.h"
#include "engine/motion/animation.h"
#include "engine/motion/animation_clip.h"
#include "engine/motion/animator.h"
#include "engine/motion/animator_controller.h"
#include "engine/motion/particle_effect.h"
#include "engine/services/audio_clip.h"
#include "engine/services/audio_source.h"
#include "engine/services/clip_synth.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "engine/view/layers.h"
#include "engine/view/mesh_builders.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/game_manager.h"
#include "game/board/supplies.h"
#include "game/feedback/audio_manager.h"
#include "game/feedback/vibration_controller.h"
#include "game/shell/auto_play_driver.h"
#include "game/shell/check_connection.h"
#include "game/shell/coins_script.h"
#include "game/shell/frame_time_graph.h"
#include "game/shell/game_over_canvas.h"
#include "game/shell/game_session_counter.h"
#include "game/shell/home_canvas.h"
#include "game/shell/persistent_canvas.h"
#include "game/shell/play_canvas.h"
#include "game/shell/play_settings.h"
#include "game/shell/setting_screen.h"
#include "game/shell/success_canvas.h"
#include "game/shell/ui_manager.h"
#include "game/util/presentation/animation_states_holder.h"
#include "game/util/input/drag_controller.h"
#include "game/util/extensions.h"

namespace content {

using eng::GameObject;
using eng::Key;
using eng::Layer;
using eng::vec2;
using eng::vec3;
using eng::vec4;

namespace {

constexpr vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr vec4 kGold{1.0f, 0.80f, 0.25f, 1.0f};
constexpr vec4 kPanel{0.16f, 0.14f, 0.24f, 0.94f};
constexpr vec4 kOn{0.30f, 0.78f, 0.38f, 1.0f};
constexpr vec4 kOff{0.55f, 0.55f, 0.60f, 1.0f};
constexpr vec4 kButtonIdle{0.0f, 0.0f, 0.0f, 0.35f};

GameObject& fullScreen(eng::Scene& s, const std::string& name, GameObject& parent) {
    GameObject& o = s.createObject(name, &parent);
    o.setLayer(Layer::UI);
    eng::RectTransform& r = o.addComponent<eng::RectTransform>();
    r.setAnchors(vec2(0.0f), vec2(1.0f), vec2(0.5f));
    r.sizeDelta = vec2(0.0f);
    return o;
}

GameObject& screenCanvas(eng::Scene& s, const std::string& name, int sortOrder) {
    GameObject& o = s.createObject(name);
    o.setLayer(Layer::UI);
    o.addComponent<eng::RectTransform>();
    o.addComponent<eng::Canvas>().sortOrder = sortOrder;
    return o;
}

eng::Text& words(GameObject& o, const std::string& text, float size, vec4 color) {
    eng::Text& t = o.addComponent<eng::Text>(text);
    t.fontSize = size;
    t.setColor(color);
    t.alignment = eng::TextAnchor::MiddleCenter;
    t.bold = true;
    t.wrap = false;
    t.raycastTarget = false;
    return t;
}

// ---- Sounds -----------------------------------------------------------------
// The engine's synthesiser covers most effects; the tile tap and the upgrade
// get their own, so that no two everyday sounds are the same.

eng::ClipPtr makeClip(std::string name, float seconds, float peak, float (*wave)(float t)) {
    auto clip = std::make_shared<eng::AudioClip>();
    clip->name = std::move(name);
    const auto n = static_cast<size_t>(seconds * eng::AudioClip::kSampleRate);
    clip->samples.resize(n);
    float top = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / eng::AudioClip::kSampleRate;
        clip->samples[i] = wave(t);
        top = std::max(top, std::fabs(clip->samples[i]));
    }
    if (top > 0.0f) {
        for (float& v : clip->samples) v *= peak / top;
    }
    return clip;
}

// A soft wooden knock: a low tone that falls a little and dies in 70 ms.
float knock(float t) {
    constexpr float kTwoPi = 6.2831853f;
    const float pitch = 520.0f - 900.0f * t;
    return std::sin(kTwoPi * pitch * t) * std::exp(-t * 55.0f) +
           0.35f * std::sin(kTwoPi * 2.0f * pitch * t) * std::exp(-t * 90.0f);
}

// A rising two-step sparkle for buying an upgrade.
float sparkle(float t) {
    constexpr float kTwoPi = 6.2831853f;
    const float f = t < 0.09f ? 880.0f : 1318.5f;
    const float local = t < 0.09f ? t : t - 0.09f;
    return std::sin(kTwoPi * f * t) * std::exp(-local * 14.0f) * std::min(1.0f, local * 400.0f);
}

eng::AudioSource& source(eng::Scene& s, GameObject& parent, const std::string& name,
                         eng::ClipPtr clip, float volume) {
    GameObject& o = s.createObject(name, &parent);
    eng::AudioSource& a = o.addComponent<eng::AudioSource>();
    a.clip = std::move(clip);
    a.volume = volume;
    return a;
}

void buildAudio(IslandContext& ctx, game::AudioManager& audio, int coinSounds) {
    eng::Scene& s = ctx.scene;
    GameObject& root = s.createObject("Audio", ctx.managers);
    eng::AudioSource& music = source(s, root, "Music", eng::ClipSynth::musicLoop(), 0.35f);
    music.loop = true;
    audio.audioSourceSfx = &music;
    audio.btnClick = &source(s, root, "ButtonClick", eng::ClipSynth::click(), 0.8f);
    audio.lvlFail = &source(s, root, "LevelFail", eng::ClipSynth::failTone(), 0.9f);
    audio.lvlComplete = &source(s, root, "LevelComplete", eng::ClipSynth::successFanfare(), 0.9f);
    audio.upgradeBtSource =
        &source(s, root, "Upgrade", makeClip("upgrade", 0.45f, 0.7f, sparkle), 0.8f);
    audio.DiceButton = &source(s, root, "DiceButton", eng::ClipSynth::diceRattle(), 0.9f);
    audio.NodePopSfx = &source(s, root, "TilePop", eng::ClipSynth::pop(), 0.6f);
    audio.tapSfx = &source(s, root, "TileTap", makeClip("tap", 0.09f, 0.8f, knock), 0.8f);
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

// ---- Play screen ------------------------------------------------------------

// The countdown number: pops up, holds, shrinks away.
eng::AnimationClipPtr popClip() {
    return eng::ClipBuilder("count-pop", 1.0f)
        .scale("", {{0.0f, vec3(0.2f)},
                    {0.15f, vec3(1.25f)},
                    {0.3f, vec3(1.0f)},
                    {0.8f, vec3(1.0f)},
                    {1.0f, vec3(0.0f)}})
        .build();
}

// A row of coins that pop one after the other, each with its sound.
eng::AnimationClipPtr coinRowClip(int coins) {
    eng::ClipBuilder b("coin-row", 0.25f * static_cast<float>(coins) + 0.4f);
    for (int i = 0; i < coins; ++i) {
        const float at = 0.25f * static_cast<float>(i);
        const std::string path = "Coin" + std::to_string(i);
        b.scale(path, {{0.0f, vec3(0.0f)},
                       {at, vec3(0.0f)},
                       {at + 0.12f, vec3(1.3f)},
                       {at + 0.24f, vec3(1.0f)},
                       {at + 0.5f, vec3(0.0f)}});
        b.event(at + 0.12f, "PlayThisCoinSound:" + std::to_string(i));
    }
    return b.build();
}

// A banner that grows in, holds and shrinks away over `seconds`, then hides.
eng::AnimationClipPtr bannerClip(float seconds) {
    return eng::ClipBuilder("banner", seconds)
        .scale("", {{0.0f, vec3(0.0f)},
                    {0.18f, vec3(1.12f)},
                    {0.3f, vec3(1.0f)},
                    {seconds - 0.25f, vec3(1.0f)},
                    {seconds, vec3(0.0f)}})
        .build();
}

eng::Animation& banner(eng::Scene& s, GameObject& screen, const eng::SpriteFactory& sprites,
                       const std::string& name, const std::string& text, float y, vec4 colour,
                       float seconds) {
    GameObject& o = uiElement(s, name, screen, {0.5f, 0.5f}, {0.0f, y - 960.0f}, {820.0f, 150.0f});
    roundedPlate(o, sprites, colour).raycastTarget = false;
    words(uiElement(s, "Text", o, {0.5f, 0.5f}, {0, 0}, {800.0f, 130.0f}), text, 76.0f, kWhite);
    o.transform().setLocalScale(vec3(0.0f));
    return o.addComponent<eng::Animation>(std::vector<eng::AnimationClipPtr>{bannerClip(seconds)});
}

// A round-cornered button of the play screen with a one-word label.
eng::Button& playButton(eng::Scene& s, GameObject& screen, const eng::SpriteFactory& sprites,
                        const std::string& name, const std::string& label, vec2 at,
                        eng::Image** plate) {
    GameObject& o = uiElement(s, name, screen, {1.0f, 0.0f}, at, {170.0f, 110.0f});
    *plate = &roundedPlate(o, sprites, kButtonIdle);
    words(uiElement(s, "Label", o, {0.5f, 0.5f}, {0, 0}, {160.0f, 100.0f}), label, 50.0f, kWhite);
    return o.addComponent<eng::Button>();
}

// Auto play and fast forward, in the bottom-right corner beside the dice
// button, and the badge that says the turns are handed over.
void buildPlayControls(eng::Scene& s, GameObject& screen, const eng::SpriteFactory& sprites,
                       game::PlaySettings& settings) {
    eng::Image* autoPlate = nullptr;
    eng::Image* fastPlate = nullptr;
    eng::Button& autoButton =
        playButton(s, screen, sprites, "AutoButton", "AUTO", {-110.0f, 110.0f}, &autoPlate);
    eng::Button& fastButton =
        playButton(s, screen, sprites, "FastButton", "x2", {-110.0f, 250.0f}, &fastPlate);

    GameObject& badge =
        uiElement(s, "AutoBadge", screen, {0.5f, 0.0f}, {0.0f, 450.0f}, {330.0f, 76.0f});
    roundedPlate(badge, sprites, {0.0f, 0.0f, 0.0f, 0.55f}).raycastTarget = false;
    words(uiElement(s, "Text", badge, {0.5f, 0.5f}, {0, 0}, {320.0f, 70.0f}), "AUTO PLAY", 48.0f,
          kGold);

    GameObject& holder = s.createObject("AutoPlay", &screen);
    game::AutoPlayDriver& driver = holder.addComponent<game::AutoPlayDriver>();
    driver.badge = &badge;
    eng::Ref<game::AutoPlayDriver> driverRef(&driver);
    autoButton.onClick.add([driverRef] {
        if (game::AutoPlayDriver* d = driverRef.get()) d->OnButtonClick();
    });
    eng::Ref<eng::Image> autoRef(autoPlate);
    driver.changed.add([driverRef, autoRef] {
        game::AutoPlayDriver* d = driverRef.get();
        if (eng::Image* i = autoRef.get(); i && d) i->setColor(d->isOn() ? kOn : kButtonIdle);
    });
    eng::Ref<game::PlaySettings> playRef(&settings);
    fastButton.onClick.add([playRef] {
        if (game::PlaySettings* p = playRef.get()) p->SetFastForward(!p->fastForward);
    });
    eng::Ref<eng::Image> fastRef(fastPlate);
    settings.changed.add([fastRef, playRef] {
        const game::PlaySettings* p = playRef.get();
        if (eng::Image* i = fastRef.get(); i && p) i->setColor(p->fastForward ? kOn : kButtonIdle);
    });
}

game::PlayCanvas& buildPlayScreen(IslandContext& ctx, const std::vector<eng::AudioSource*>& coins) {
    eng::Scene& s = ctx.scene;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    GameObject& screen = screenCanvas(s, "PlayCanvas", 5);
    game::PlayCanvas& play = screen.addComponent<game::PlayCanvas>();
    play.canvasThis = screen.getComponent<eng::Canvas>();

    GameObject& pop =
        uiElement(s, "CountdownPop", screen, {0.5f, 0.5f}, {0.0f, 200.0f}, {400.0f, 400.0f});
    pop.transform().setLocalScale(vec3(0.0f));
    words(uiElement(s, "Number", pop, {0.5f, 0.5f}, {0, 0}, {400.0f, 400.0f}), "", 300.0f, kWhite);
    play.scaleTxtAnims.push_back(
        &pop.addComponent<eng::Animation>(std::vector<eng::AnimationClipPtr>{popClip()}));

    // The coin row pops over the shell coin total, on the persistent screen
    // where that total is, so the coins also show over the end screens.
    const int n = static_cast<int>(coins.size());
    GameObject& row = uiElement(s, "CoinRow", ctx.hud ? *ctx.hud : screen, {0.0f, 0.0f},
                                {190.0f, 360.0f}, {90.0f * static_cast<float>(n), 90.0f});
    for (int i = 0; i < n; ++i) {
        GameObject& c = uiElement(s, "Coin" + std::to_string(i), row, {0.0f, 0.5f},
                                  {45.0f + 90.0f * static_cast<float>(i), 0.0f}, {80.0f, 80.0f});
        c.addComponent<eng::Image>(sprites.icon(eng::ResourceIcon::Coin)).raycastTarget = false;
        c.transform().setLocalScale(vec3(0.0f));
    }
    play.coinAnims.push_back(
        &row.addComponent<eng::Animation>(std::vector<eng::AnimationClipPtr>{coinRowClip(n)}));
    game::CoinsScript& coinSounds = row.addComponent<game::CoinsScript>();
    for (eng::AudioSource* a : coins) coinSounds.audios.push_back(a);

    // The finger marker of recordings; hidden unless `isVideo` is switched on.
    GameObject& handle = uiElement(s, "Handle", screen, {0.0f, 0.0f}, {0, 0}, {150.0f, 150.0f});
    GameObject& hand =
        uiElement(s, "Hand", handle, {0.5f, 0.5f}, {30.0f, -40.0f}, {150.0f, 150.0f});
    eng::Image& handImg = hand.addComponent<eng::Image>(sprites.hand());
    handImg.raycastTarget = false;
    handImg.setColor({1.0f, 1.0f, 1.0f, 0.0f});
    play.handleParent = handle.getComponent<eng::RectTransform>();
    play.handleToMove = &handImg;

    // The drag area under everything else on the play screen. It has no
    // picture, so it never takes a press: taps on the tiles and pans of the
    // board camera go on as before. The island listens to none of its events.
    GameObject& drag = fullScreen(s, "DragArea", screen);
    game::DragController& dragControls = drag.addComponent<game::DragController>();
    dragControls.typeControls = game::TypeOfControls::UniDirectional;
    play.dragControls = &dragControls;

    // The goal banner pops as play starts; the round banner stands over the
    // countdown, when a scene asks for one.
    play.goalAnim = &banner(s, screen, sprites, "GoalBanner", "Grow your island!", 1380.0f,
                            {0.24f, 0.62f, 0.95f, 0.92f}, 2.2f);
    play.roundAnim = &banner(s, screen, sprites, "RoundBanner", "Get ready", 560.0f,
                             {0.95f, 0.55f, 0.20f, 0.92f}, 3.0f);

    buildPlayControls(s, screen, sprites, *ctx.managers->getComponent<game::PlaySettings>());

    ctx.playScreen = &screen;
    return play;
}

// ---- Persistent screen and settings -----------------------------------------

struct Toggle {
    eng::Text* state = nullptr;
    eng::Image* back = nullptr;
    eng::Button* button = nullptr;
};

Toggle toggleRow(eng::Scene& s, GameObject& panel, const eng::SpriteFactory& sprites,
                 const std::string& name, float y) {
    GameObject& row = uiElement(s, name + "Row", panel, {0.5f, 0.5f}, {0.0f, y}, {660.0f, 140.0f});
    eng::Text& label =
        words(uiElement(s, "Label", row, {0.0f, 0.5f}, {210.0f, 0.0f}, {420.0f, 120.0f}), name,
              56.0f, kWhite);
    label.alignment = eng::TextAnchor::MiddleLeft;
    GameObject& sw =
        uiElement(s, name + "Toggle", row, {1.0f, 0.5f}, {-120.0f, 0.0f}, {220.0f, 110.0f});
    Toggle t;
    t.back = &roundedPlate(sw, sprites, kOn);
    t.button = &sw.addComponent<eng::Button>();
    t.state = &words(uiElement(s, "State", sw, {0.5f, 0.5f}, {0, 0}, {220.0f, 110.0f}), "ON", 56.0f,
                     kWhite);
    return t;
}

void showToggle(const Toggle& t, bool on) {
    t.state->setText(on ? "ON" : "OFF");
    t.back->setColor(on ? kOn : kOff);
}

void buildPersistentAndSettings(IslandContext& ctx, game::UiManager& ui) {
    eng::Scene& s = ctx.scene;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    GameObject& hud = *ctx.hud;
    game::PersistentCanvas& persistent = hud.addComponent<game::PersistentCanvas>();

    // The shell's coin total: a gold pill in the bottom-left corner, over the
    // settings button; the top of the screen belongs to the stock and objectives.
    GameObject& pill =
        uiElement(s, "ShellCoins", hud, {0.0f, 0.0f}, {190.0f, 250.0f}, {300.0f, 96.0f});
    roundedPlate(pill, sprites, {0.0f, 0.0f, 0.0f, 0.35f}).raycastTarget = false;
    words(uiElement(s, "Star", pill, {0.0f, 0.5f}, {52.0f, 0.0f}, {80.0f, 80.0f}), "\u2605", 68.0f,
          kGold);
    eng::Text& total =
        words(uiElement(s, "Count", pill, {0.0f, 0.5f}, {180.0f, 0.0f}, {180.0f, 80.0f}), "0",
              56.0f, kGold);
    total.alignment = eng::TextAnchor::MiddleLeft;
    persistent.coinTxt = &total;

    // The settings button: three bars on a round plate.
    GameObject& open =
        uiElement(s, "SettingsButton", hud, {0.0f, 0.0f}, {95.0f, 110.0f}, {110.0f, 110.0f});
    open.addComponent<eng::Image>(sprites.circle()).setColor({0.0f, 0.0f, 0.0f, 0.35f});
    for (int i = 0; i < 3; ++i) {
        GameObject& bar = uiElement(s, "Bar", open, {0.5f, 0.5f},
                                    {0.0f, 22.0f - 22.0f * static_cast<float>(i)}, {56.0f, 12.0f});
        eng::Image& b = bar.addComponent<eng::Image>(sprites.bar());
        b.setColor(kWhite);
        b.raycastTarget = false;
    }
    eng::Button& openButton = open.addComponent<eng::Button>();
    persistent.btn = &openButton;

    // The settings panel over everything but the home cover.
    GameObject& settings = screenCanvas(s, "SettingsCanvas", 40);
    game::SettingScreen& screen = settings.addComponent<game::SettingScreen>();
    fullScreen(s, "Dim", settings).addComponent<eng::Image>().setColor({0.0f, 0.0f, 0.0f, 0.45f});
    GameObject& panel =
        uiElement(s, "Panel", settings, {0.5f, 0.5f}, {0.0f, 60.0f}, {760.0f, 1330.0f});
    roundedPlate(panel, sprites, kPanel);
    words(uiElement(s, "Title", panel, {0.5f, 1.0f}, {0.0f, -100.0f}, {600.0f, 120.0f}), "Settings",
          84.0f, kWhite);
    const Toggle sound = toggleRow(s, panel, sprites, "Sound", 405.0f);
    const Toggle haptic = toggleRow(s, panel, sprites, "Vibration", 255.0f);
    const Toggle fast = toggleRow(s, panel, sprites, "Speed x2", 105.0f);
    const Toggle colours = toggleRow(s, panel, sprites, "Colour-blind", -45.0f);
    const Toggle large = toggleRow(s, panel, sprites, "Large text", -195.0f);
    const Toggle graph = toggleRow(s, panel, sprites, "Frame time", -345.0f);

    // What each frame costs, over the board's left edge while the setting is on.
    GameObject& graphPlate =
        uiElement(s, "FrameTimeGraph", hud, {0.0f, 0.5f}, {250.0f, 120.0f}, {440.0f, 200.0f});
    roundedPlate(graphPlate, sprites, {0.0f, 0.0f, 0.0f, 0.45f}).raycastTarget = false;
    game::FrameTimeGraph& frameGraph = graphPlate.addComponent<game::FrameTimeGraph>();
    eng::Image& graphImage =
        uiElement(s, "Graph", graphPlate, {0.5f, 0.0f}, {0.0f, 72.0f}, {400.0f, 120.0f})
            .addComponent<eng::Image>();
    graphImage.raycastTarget = false;
    graphImage.preserveAspect = false;
    frameGraph.image = &graphImage;
    eng::Text& graphLabel =
        words(uiElement(s, "Worst", graphPlate, {0.5f, 1.0f}, {0.0f, -32.0f}, {400.0f, 50.0f}),
              "worst 0.00 ms", 34.0f, kWhite);
    frameGraph.label = &graphLabel;
    GameObject& close =
        uiElement(s, "Close", panel, {0.5f, 0.0f}, {0.0f, 110.0f}, {360.0f, 120.0f});
    roundedPlate(close, sprites, kGold);
    words(uiElement(s, "Label", close, {0.5f, 0.5f}, {0, 0}, {360.0f, 120.0f}), "Close", 60.0f,
          {0.25f, 0.18f, 0.05f, 1.0f});
    eng::Button& closeButton = close.addComponent<eng::Button>();

    screen.soundOn.add([sound] { showToggle(sound, true); });
    screen.soundOff.add([sound] { showToggle(sound, false); });
    screen.hapticOn.add([haptic] { showToggle(haptic, true); });
    screen.hapticOff.add([haptic] { showToggle(haptic, false); });
    eng::Ref<game::SettingScreen> screenRef(&screen);
    // Turning sound on clicks after the switch, turning it off clicks before.
    sound.button->onClick.add([screenRef] {
        game::SettingScreen* sc = screenRef.get();
        if (!sc) return;
        const bool wasOn = game::AudioManager::IsSoundOn();
        if (wasOn) sc->PlayBtnClick();
        sc->OnMusicButtonPressed();
        if (!wasOn) sc->PlayBtnClick();
    });
    haptic.button->onClick.add([screenRef] {
        if (game::SettingScreen* sc = screenRef.get()) {
            sc->OnVibrateButtonPressed();
            sc->PlayBtnClick();
        }
    });

    // The ways to play are saved by PlaySettings; the rows only show and flip them.
    eng::Ref<game::PlaySettings> playRef(ctx.managers->getComponent<game::PlaySettings>());
    eng::Ref<GameObject> graphRef(&graphPlate);
    playRef->changed.add([playRef, fast, colours, large, graph, graphRef] {
        if (const game::PlaySettings* p = playRef.get()) {
            showToggle(fast, p->fastForward);
            showToggle(colours, p->colourBlind);
            showToggle(large, p->largeText);
            showToggle(graph, p->frameGraph);
            if (GameObject* g = graphRef.get()) g->setActive(p->frameGraph);
        }
    });
    auto flip = [screenRef, playRef](void (game::PlaySettings::*set)(bool),
                                     bool game::PlaySettings::*now) {
        return [screenRef, playRef, set, now] {
            game::PlaySettings* p = playRef.get();
            if (!p) return;
            (p->*set)(!(p->*now));
            if (game::SettingScreen* sc = screenRef.get()) sc->PlayBtnClick();
        };
    };
    fast.button->onClick.add(
        flip(&game::PlaySettings::SetFastForward, &game::PlaySettings::fastForward));
    colours.button->onClick.add(
        flip(&game::PlaySettings::SetColourBlind, &game::PlaySettings::colourBlind));
    large.button->onClick.add(
        flip(&game::PlaySettings::SetLargeText, &game::PlaySettings::largeText));
    graph.button->onClick.add(
        flip(&game::PlaySettings::SetFrameGraph, &game::PlaySettings::frameGraph));

    // While the panel is up a press on it must not reach the board behind.
    eng::Ref<GameObject> settingsRef(&settings);
    auto events = std::make_shared<bool>(false);
    openButton.onClick.add([screenRef, settingsRef, events, &s] {
        GameObject* o = settingsRef.get();
        if (!o || o->activeSelf()) return;
        if (eng::EventSystem* es = eng::EventSystem::current(s)) {
            *events = es->sceneTapsBlockedByUi;
            es->sceneTapsBlockedByUi = true;
        }
        o->setActive(true);
        if (game::SettingScreen* sc = screenRef.get()) sc->PlayBtnClick();
    });
    closeButton.onClick.add([screenRef, settingsRef, events, &s] {
        if (game::SettingScreen* sc = screenRef.get()) sc->PlayBtnClick();
        if (GameObject* o = settingsRef.get()) o->setActive(false);
        if (eng::EventSystem* es = eng::EventSystem::current(s)) es->sceneTapsBlockedByUi = *events;
    });
    settings.setActive(false);
    ui.allCanvas.persistent = &persistent;
}

// ---- Home screen ------------------------------------------------------------

game::HomeCanvas& buildHome(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    GameObject& home = screenCanvas(s, "HomeCanvas", 30);
    game::HomeCanvas& canvas = home.addComponent<game::HomeCanvas>();
    GameObject& cover = fullScreen(s, "Cover", home);
    cover.addComponent<eng::Image>().setColor({0.22f, 0.60f, 0.86f, 1.0f});
    words(uiElement(s, "Title", cover, {0.5f, 0.5f}, {0.0f, 330.0f}, {1000.0f, 200.0f}),
          "Stepstone", 150.0f, kWhite);
    uiElement(s, "Die", cover, {0.5f, 0.5f}, {0.0f, 20.0f}, {260.0f, 260.0f})
        .addComponent<eng::Image>(sprites.diceFace(5))
        .raycastTarget = false;
    canvas.levelTxt =
        &words(uiElement(s, "Level", cover, {0.5f, 0.5f}, {0.0f, -260.0f}, {800.0f, 140.0f}),
               "Level 01", 96.0f, kGold);
    canvas.blockingImg = &cover;
    return canvas;
}

// ---- Launch counter and internet check --------------------------------------

// While the no-internet dialog is up a press on it must not reach the board.
class BlockSceneTaps : public eng::Component {
  public:
    void onEnable() override {
        if (eng::EventSystem* es = eng::EventSystem::current(scene())) {
            before_ = es->sceneTapsBlockedByUi;
            es->sceneTapsBlockedByUi = true;
        }
    }
    void onDisable() override {
        if (eng::EventSystem* es = eng::EventSystem::current(scene())) {
            es->sceneTapsBlockedByUi = before_;
        }
    }

  private:
    bool before_ = false;
};

// Three dots that rise one after the other, for as long as the check runs.
eng::AnimationClipPtr waitingDotsClip() {
    eng::ClipBuilder b("waiting-dots", 1.2f);
    b.loop();
    for (int i = 0; i < 3; ++i) {
        const float at = 0.2f * static_cast<float>(i);
        b.scale("Dot" + std::to_string(i), {{0.0f, vec3(0.7f)},
                                            {at, vec3(0.7f)},
                                            {at + 0.2f, vec3(1.25f)},
                                            {at + 0.4f, vec3(0.7f)},
                                            {1.2f, vec3(0.7f)}});
    }
    return b.build();
}

eng::Text& message(eng::Scene& s, GameObject& parent, const std::string& name, float y,
                   const std::string& text, float size, vec4 color) {
    eng::Text& t = words(uiElement(s, name, parent, {0.5f, 0.5f}, {0.0f, y}, {680.0f, 200.0f}),
                         text, size, color);
    t.wrap = true;
    t.bold = false;
    return t;
}

void buildConnectionCheck(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();

    // Counts launches; on a root of its own, since it outlives scene loads.
    s.createObject("GameSession").addComponent<game::GameSessionCounter>();

    // Over every other screen, the home cover included.
    GameObject& dialog = screenCanvas(s, "NoInternetCanvas", 60);
    dialog.addComponent<BlockSceneTaps>();
    fullScreen(s, "Dim", dialog).addComponent<eng::Image>().setColor({0.0f, 0.0f, 0.0f, 0.6f});
    GameObject& panel =
        uiElement(s, "Panel", dialog, {0.5f, 0.5f}, {0.0f, 40.0f}, {820.0f, 900.0f});
    roundedPlate(panel, sprites, vec4(vec3(kPanel), 1.0f));

    // A round badge with a broken signal: three bars, the last one missing.
    GameObject& badge =
        uiElement(s, "Badge", panel, {0.5f, 1.0f}, {0.0f, -170.0f}, {200.0f, 200.0f});
    badge.addComponent<eng::Image>(sprites.circle()).setColor({0.93f, 0.36f, 0.30f, 1.0f});
    for (int i = 0; i < 3; ++i) {
        const float h = 40.0f + 30.0f * static_cast<float>(i);
        GameObject& bar =
            uiElement(s, "Signal" + std::to_string(i), badge, {0.5f, 0.5f},
                      {-45.0f + 45.0f * static_cast<float>(i), -50.0f + h * 0.5f}, {30.0f, h});
        eng::Image& img = bar.addComponent<eng::Image>(sprites.bar());
        img.setColor(i < 2 ? kWhite : vec4(1.0f, 1.0f, 1.0f, 0.3f));
        img.raycastTarget = false;
    }
    words(uiElement(s, "Title", panel, {0.5f, 1.0f}, {0.0f, -350.0f}, {760.0f, 120.0f}),
          "No Internet", 88.0f, kWhite);

    // The indicator while the check keeps asking, with the button under it.
    GameObject& checking =
        uiElement(s, "Checking", panel, {0.5f, 0.0f}, {0.0f, 260.0f}, {760.0f, 420.0f});
    message(s, checking, "Message", 110.0f, "You seem to be offline.\nChecking your connection",
            50.0f, {0.85f, 0.85f, 0.92f, 1.0f});
    GameObject& dots =
        uiElement(s, "Dots", checking, {0.5f, 0.5f}, {0.0f, -10.0f}, {200.0f, 50.0f});
    for (int i = 0; i < 3; ++i) {
        GameObject& d = uiElement(s, "Dot" + std::to_string(i), dots, {0.5f, 0.5f},
                                  {-50.0f + 50.0f * static_cast<float>(i), 0.0f}, {26.0f, 26.0f});
        eng::Image& img = d.addComponent<eng::Image>(sprites.circle());
        img.setColor(kGold);
        img.raycastTarget = false;
    }
    eng::Animation& dotsAnim =
        dots.addComponent<eng::Animation>(std::vector<eng::AnimationClipPtr>{waitingDotsClip()});
    dotsAnim.playAutomatically = true;
    GameObject& ok = uiElement(s, "OK", checking, {0.5f, 0.5f}, {0.0f, -130.0f}, {360.0f, 120.0f});
    roundedPlate(ok, sprites, kGold);
    words(uiElement(s, "Label", ok, {0.5f, 0.5f}, {0, 0}, {360.0f, 120.0f}), "OK", 60.0f,
          {0.25f, 0.18f, 0.05f, 1.0f});
    eng::Button& okButton = ok.addComponent<eng::Button>();

    // What stays once the player has given up waiting; the check goes on
    // behind it and closes the dialog when the internet comes back.
    GameObject& finalPanel =
        uiElement(s, "NoInternetBg", panel, {0.5f, 0.0f}, {0.0f, 260.0f}, {760.0f, 420.0f});
    message(s, finalPanel, "Message", 40.0f, "Connect to the internet\nand the game carries on.",
            50.0f, {0.85f, 0.85f, 0.92f, 1.0f});
    finalPanel.setActive(false);

    game::CheckConnection& check = ctx.managers->addComponent<game::CheckConnection>();
    check.NoInternetDialog = &dialog;
    check.CheckingConnection = &checking;
    check.NoInternetBg = &finalPanel;
    eng::Ref<game::CheckConnection> checkRef(&check);
    okButton.onClick.add([checkRef] {
        if (game::AudioManager* a = game::AudioManager::Instance) a->OnButtonClick();
        if (game::CheckConnection* c = checkRef.get()) c->QuitGame();
    });
    dialog.setActive(false);
}

// ---- Success and game-over screens -------------------------------------------
// Each end screen frames a window onto a little stage in front of the main
// camera, where the player's figure strikes its win or lose pose before a
// backdrop. The world is drawn before every widget, so the frame's four bands
// leave the window open; the persistent screen, with the coin total and the
// flying coins, stays over the end screens.

constexpr int kEndScreenOrder = 8;  // over the play screen, under the persistent one

// Switches a stage on and off with the screen that shows it; added before the
// screen, so the stage is up before the screen starts its poses and effects.
class StageWithScreen : public eng::Component {
  public:
    eng::Ref<GameObject> stage;
    void onEnable() override {
        if (GameObject* o = stage.get()) o->setActive(true);
    }
    void onDisable() override {
        if (GameObject* o = stage.get()) o->setActive(false);
    }
};

// The figure's shell poses, chosen by "State": idle, run, cheer, slump.
eng::ControllerPtr endFigureController() {
    using eng::ClipBuilder;
    const std::string model = "Model", armL = "Model/ArmL", armR = "Model/ArmR",
                      legL = "Model/LegL", legR = "Model/LegR", head = "Model/Head";
    // Every clip keys every part it leaves alone at rest, so that no pose
    // keeps a limb where the one before it left it.
    auto atRest = [&](ClipBuilder b, std::initializer_list<const std::string*> parts) {
        for (const std::string* p : parts) b.rotationEuler(*p, {{0.0f, vec3(0)}});
        return b;
    };
    auto idle =
        atRest(ClipBuilder("idle", 1.6f)
                   .loop()
                   .position(model, {{0.0f, vec3(0)}, {0.8f, vec3(0, 0.06f, 0)}, {1.6f, vec3(0)}}),
               {&model, &head, &armL, &armR, &legL, &legR})
            .build();
    auto run =
        atRest(ClipBuilder("run", 0.4f).loop().position(model, {{0.0f, vec3(0)}}), {&model, &head})
            .rotationEuler(
                legL, {{0.0f, vec3(40, 0, 0)}, {0.2f, vec3(-40, 0, 0)}, {0.4f, vec3(40, 0, 0)}})
            .rotationEuler(
                legR, {{0.0f, vec3(-40, 0, 0)}, {0.2f, vec3(40, 0, 0)}, {0.4f, vec3(-40, 0, 0)}})
            .rotationEuler(
                armL, {{0.0f, vec3(-45, 0, 0)}, {0.2f, vec3(45, 0, 0)}, {0.4f, vec3(-45, 0, 0)}})
            .rotationEuler(
                armR, {{0.0f, vec3(45, 0, 0)}, {0.2f, vec3(-45, 0, 0)}, {0.4f, vec3(45, 0, 0)}})
            .build();
    // Hops with both arms up, a little higher on every other hop.
    auto cheer =
        atRest(ClipBuilder("cheer", 1.0f).loop(), {&model, &head})
            .position(model, {{0.0f, vec3(0)},
                              {0.25f, vec3(0, 0.7f, 0)},
                              {0.5f, vec3(0)},
                              {0.75f, vec3(0, 0.45f, 0)},
                              {1.0f, vec3(0)}})
            .rotationEuler(armL, {{0.0f, vec3(0, 0, -150)},
                                  {0.25f, vec3(0, 0, -170)},
                                  {0.5f, vec3(0, 0, -150)},
                                  {0.75f, vec3(0, 0, -165)},
                                  {1.0f, vec3(0, 0, -150)}})
            .rotationEuler(armR, {{0.0f, vec3(0, 0, 150)},
                                  {0.25f, vec3(0, 0, 170)},
                                  {0.5f, vec3(0, 0, 150)},
                                  {0.75f, vec3(0, 0, 165)},
                                  {1.0f, vec3(0, 0, 150)}})
            .rotationEuler(legL, {{0.0f, vec3(0)}, {0.25f, vec3(-20, 0, 0)}, {0.5f, vec3(0)}})
            .rotationEuler(legR, {{0.0f, vec3(0)}, {0.25f, vec3(-20, 0, 0)}, {0.5f, vec3(0)}})
            .build();
    // Head down, shoulders in, a slow sway.
    auto slump =
        atRest(ClipBuilder("slump", 2.4f).loop(), {&legL, &legR})
            .position(model, {{0.0f, vec3(0, -0.08f, 0)}})
            .rotationEuler(
                model, {{0.0f, vec3(12, 0, -3)}, {1.2f, vec3(12, 0, 3)}, {2.4f, vec3(12, 0, -3)}})
            .rotationEuler(head, {{0.0f, vec3(28, 0, 0)}})
            .rotationEuler(armL, {{0.0f, vec3(-12, 0, 6)}})
            .rotationEuler(armR, {{0.0f, vec3(-12, 0, -6)}})
            .build();
    const game::AnimatorStateIndex poses;
    return eng::ControllerBuilder("end-figure")
        .parameter("State")
        .state("Idle", idle)
        .when("State", poses.idleState)
        .state("Run", run)
        .when("State", poses.runState)
        .state("Cheer", cheer)
        .when("State", poses.happyState)
        .state("Slump", slump)
        .when("State", poses.sadState)
        .build();
}

struct Stage {
    GameObject* root = nullptr;
    game::AnimationStatesHolder* figure = nullptr;
    GameObject* effects = nullptr;  // behind the figure
};

// A stage carried by the main camera, just in front of it: the figure on a
// round plinth before a backdrop that fills the whole view, so nothing of the
// board shows through the window. Being the main camera's own, it is drawn
// with the world, particles and all; nothing on the board comes that close.
Stage buildStage(IslandContext& ctx, const std::string& name, vec4 backdrop, vec4 plinth) {
    eng::Scene& s = ctx.scene;
    Stage st;
    GameObject& root = s.createObject(name, ctx.mainCamera);
    // Seen a little from above.
    root.transform().setLocalPosition(vec3(0.0f));
    root.transform().setLocalEulerAngles({-4.0f, 0.0f, 0.0f});
    st.root = &root;

    const auto flat = [](const std::string& n, vec4 c) { return eng::makeMaterial(n, c); };
    GameObject& back =
        meshObject(s, "Backdrop", &root, eng::shareMesh(eng::makeBox({300.0f, 300.0f, 1.0f})),
                   flat(name + "-backdrop", backdrop));
    back.transform().setLocalPosition({0.0f, 0.0f, 30.0f});
    meshObject(s, "Plinth", &root, eng::shareMesh(eng::makeCylinder(2.2f, 0.5f, 24)),
               flat(name + "-plinth", plinth))
        .transform()
        .setLocalPosition({0.0f, -3.15f, 17.0f});

    GameObject& figure = s.createObject("Figure", &root);
    figure.transform().setLocalPosition({0.0f, -2.9f, 17.0f});
    figure.transform().setLocalEulerAngles(
        {0.0f, 200.0f, 0.0f});  // facing the camera, turned a little
    GameObject& model = s.createObject("Model", &figure);
    assembleFigure(s, model, playerFigure(), eng::makeMaterial(name + "-figure", vec4(1.0f)));
    // The sun comes from wherever the camera looks; shadows would fall anyhow.
    for (eng::MeshRenderer* r : root.getComponentsInChildren<eng::MeshRenderer>(true)) {
        r->castsShadow = false;
    }
    game::AnimationStatesHolder& holder = figure.addComponent<game::AnimationStatesHolder>();
    holder.MainAnimator = &figure.addComponent<eng::Animator>(endFigureController());
    st.figure = &holder;

    GameObject& fx = s.createObject("Effects", &root);
    fx.transform().setLocalPosition({0.0f, -0.6f, 18.5f});  // behind the figure
    st.effects = &fx;
    root.setActive(false);
    return st;
}

// Four bands around the window at `centre` (canvas units from the screen's
// middle) of `size`; they stretch to the screen's edges on any shape of phone.
void frameAround(eng::Scene& s, GameObject& screen, vec2 centre, vec2 size, vec4 colour) {
    const float top = centre.y + size.y * 0.5f, bottom = centre.y - size.y * 0.5f;
    struct Band {
        const char* name;
        vec2 min, max, pivot, pos, delta;
    };
    const Band bands[] = {
        {"BandTop", {0.0f, 0.5f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, -top}},
        {"BandBottom", {0.0f, 0.0f}, {1.0f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, bottom}},
        {"BandLeft",
         {0.0f, 0.5f},
         {0.5f, 0.5f},
         {0.0f, 0.5f},
         {0.0f, centre.y},
         {-size.x * 0.5f, size.y}},
        {"BandRight",
         {0.5f, 0.5f},
         {1.0f, 0.5f},
         {1.0f, 0.5f},
         {0.0f, centre.y},
         {-size.x * 0.5f, size.y}},
    };
    for (const Band& b : bands) {
        GameObject& o = s.createObject(b.name, &screen);
        o.setLayer(Layer::UI);
        eng::RectTransform& r = o.addComponent<eng::RectTransform>();
        r.setAnchors(b.min, b.max, b.pivot);
        r.anchoredPosition = b.pos;
        r.sizeDelta = b.delta;
        o.addComponent<eng::Image>().setColor(colour);
    }
}

struct EndScreen {
    GameObject* canvas = nullptr;
    Stage stage;
    eng::Text* count = nullptr;
    GameObject* coinIcon = nullptr;
    eng::Button* button = nullptr;
};

EndScreen endScreen(IslandContext& ctx, const std::string& name, const std::string& title,
                    vec4 titleColour, const std::string& buttonText, vec4 backdrop, vec4 plinth) {
    eng::Scene& s = ctx.scene;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    EndScreen e;
    GameObject& screen = screenCanvas(s, name, kEndScreenOrder);
    e.canvas = &screen;
    e.stage = buildStage(ctx, name + "Stage", backdrop, plinth);
    screen.addComponent<BlockSceneTaps>();
    screen.addComponent<StageWithScreen>().stage = e.stage.root;

    // Takes every press, the open window included, so nothing reaches the board.
    fullScreen(s, "Blocker", screen).addComponent<eng::Image>().setColor(vec4(0.0f));
    // The window sits low enough that the objective panel of the persistent
    // screen above it stays clear of the title.
    const vec2 window{0.0f, 60.0f}, windowSize{860.0f, 760.0f};
    frameAround(s, screen, window, windowSize, vec4(vec3(kPanel), 1.0f));
    // A gold rim round the window.
    for (int i = 0; i < 4; ++i) {
        const bool across = i < 2;
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        const vec2 at = across ? vec2(0.0f, window.y + sign * windowSize.y * 0.5f)
                               : vec2(sign * windowSize.x * 0.5f, window.y);
        const vec2 size =
            across ? vec2(windowSize.x + 16.0f, 16.0f) : vec2(16.0f, windowSize.y + 16.0f);
        eng::Image& rim =
            uiElement(s, "Rim", screen, {0.5f, 0.5f}, at, size).addComponent<eng::Image>();
        rim.setColor(kGold);
        rim.raycastTarget = false;
    }

    // The title on a ribbon across the window's top edge.
    GameObject& ribbon =
        uiElement(s, "Ribbon", screen, {0.5f, 0.5f}, {0.0f, window.y + windowSize.y * 0.5f + 20.0f},
                  {940.0f, 140.0f});
    roundedPlate(ribbon, sprites, vec4(vec3(kPanel) * 1.35f, 1.0f)).raycastTarget = false;
    words(uiElement(s, "Title", ribbon, {0.5f, 0.5f}, {0, 0}, {920.0f, 130.0f}), title, 88.0f,
          titleColour);

    // The reward row under the window: a coin and the count.
    GameObject& reward =
        uiElement(s, "Reward", screen, {0.5f, 0.5f},
                  {0.0f, window.y - windowSize.y * 0.5f - 110.0f}, {520.0f, 130.0f});
    roundedPlate(reward, sprites, {0.0f, 0.0f, 0.0f, 0.35f}).raycastTarget = false;
    GameObject& coin = uiElement(s, "Coin", reward, {0.0f, 0.5f}, {75.0f, 0.0f}, {100.0f, 100.0f});
    coin.addComponent<eng::Image>(sprites.icon(eng::ResourceIcon::Coin)).raycastTarget = false;
    e.coinIcon = &coin;
    e.count = &uiLabel(s, "Count", reward, {0.0f, 0.5f}, {320.0f, 0.0f}, {360.0f, 110.0f}, "0",
                       84.0f, kGold);

    // Clear of the shell coin total in the bottom-left corner.
    GameObject& go = uiElement(s, "Button", screen, {0.5f, 0.5f},
                               {0.0f, window.y - windowSize.y * 0.5f - 270.0f}, {520.0f, 150.0f});
    roundedPlate(go, sprites, kGold);
    words(uiElement(s, "Label", go, {0.5f, 0.5f}, {0, 0}, {520.0f, 150.0f}), buttonText, 72.0f,
          {0.25f, 0.18f, 0.05f, 1.0f});
    e.button = &go.addComponent<eng::Button>();
    return e;
}

// The reward row pops in and, as it settles, sends the coins on their way.
eng::AnimationClipPtr rewardInClip() {
    return eng::ClipBuilder("reward-in", 0.9f)
        .scale("Reward", {{0.0f, vec3(0.0f)},
                          {0.35f, vec3(0.0f)},
                          {0.55f, vec3(1.2f)},
                          {0.7f, vec3(1.0f)},
                          {0.9f, vec3(1.0f)}})
        .event(0.8f, "SetValuesOriginal")
        .build();
}

void buildEndScreens(IslandContext& ctx, game::UiManager& ui) {
    // Success: a sunny backdrop, confetti over the figure.
    EndScreen win = endScreen(ctx, "SuccessCanvas", "LEVEL COMPLETE!", kGold, "CONTINUE",
                              {0.93f, 0.66f, 0.30f, 1.0f}, {0.30f, 0.72f, 0.40f, 1.0f});
    game::SuccessCanvas& success = win.canvas->addComponent<game::SuccessCanvas>();
    success.thisCanvas = win.canvas->getComponent<eng::Canvas>();
    success.countAdding = win.count;
    success.originalBtn = win.button;
    success.pivotForCoins = win.coinIcon->getComponent<eng::RectTransform>();
    success.animPlayerWin = win.stage.figure;
    eng::ParticleSettings confetti;
    confetti.playOnAwake = false;
    confetti.duration = 1.5f;
    confetti.bursts = {{0.0f, 90}, {0.5f, 60}};
    confetti.speed = {3.0f, 5.5f};
    confetti.lifetime = {1.8f, 2.8f};
    confetti.size = {0.1f, 0.18f};
    confetti.gravity = 0.4f;
    confetti.shape = eng::ParticleShape::Cone;
    confetti.coneAngle = 50.0f;
    confetti.colorOverLife = {{0.0f, vec4(1.0f, 0.35f, 0.45f, 1.0f)},
                              {0.35f, vec4(1.0f, 0.85f, 0.2f, 1.0f)},
                              {0.7f, vec4(0.3f, 0.75f, 1.0f, 1.0f)},
                              {1.0f, vec4(0.4f, 0.9f, 0.4f, 0.0f)}};
    success.celebrationParticle = &win.stage.effects->addComponent<eng::ParticleEffect>(confetti);
    eng::Animation& rewardIn = win.canvas->addComponent<eng::Animation>(
        std::vector<eng::AnimationClipPtr>{rewardInClip()});
    rewardIn.playAutomatically = true;
    eng::Ref<game::SuccessCanvas> successRef(&success);
    win.button->onClick.add([successRef] {
        game::SuccessCanvas* sc = successRef.get();
        if (!sc || !sc->originalBtn || !sc->originalBtn->interactable()) return;
        if (game::AudioManager* a = game::AudioManager::Instance) a->OnButtonClick();
        sc->MoveToNextLevel();
    });

    // Game over: a dusk backdrop; the retry starts the island again.
    EndScreen lose = endScreen(ctx, "GameOverCanvas", "LEVEL FAILED", {0.95f, 0.45f, 0.40f, 1.0f},
                               "RETRY", {0.38f, 0.42f, 0.60f, 1.0f}, {0.45f, 0.45f, 0.52f, 1.0f});
    game::GameOverCanvas& over = lose.canvas->addComponent<game::GameOverCanvas>();
    over.countAdding = lose.count;
    over.animPlayerWin = lose.stage.figure;
    eng::Ref<eng::Button> retryRef(lose.button);
    eng::Ref<game::UiManager> uiRef(&ui);
    lose.button->onClick.add([retryRef, uiRef] {
        eng::Button* b = retryRef.get();
        game::UiManager* m = uiRef.get();
        if (!b || !m || !b->interactable()) return;
        b->setInteractable(false);
        if (game::AudioManager* a = game::AudioManager::Instance) a->OnButtonClick();
        game::Extensions::Wait(*m, 0.02f, [uiRef] {
            if (game::UiManager* u = uiRef.get()) u->RestartGame();
        });
    });

    win.canvas->setActive(false);
    lose.canvas->setActive(false);
    ui.allCanvas.success = &success;
    ui.allCanvas.gameOver = &over;
    eng::Ref<GameObject> winRef(win.canvas), loseRef(lose.canvas);
    ui.win.add([winRef] {
        if (GameObject* o = winRef.get()) o->setActive(true);
    });
    ui.fail.add([loseRef] {
        if (GameObject* o = loseRef.get()) o->setActive(true);
    });
}

}  // namespace

void buildShell(IslandContext& ctx) {
    constexpr int kCoinSounds = 3;

    ctx.managers->addComponent<game::VibrationController>();
    // Before the screens, which show its settings.
    ctx.managers->addComponent<game::PlaySettings>();
    game::AudioManager& audio = ctx.managers->addComponent<game::AudioManager>();
    buildAudio(ctx, audio, kCoinSounds);

    game::UiManager& ui = ctx.managers->addComponent<game::UiManager>();
    // The board starts at once; the countdown is there for scenes that want it.
    ui.WaitToStart = false;

    std::vector<eng::AudioSource*> coins;
    for (const auto& c : audio.coinSource) coins.push_back(c.get());
    game::PlayCanvas& play = buildPlayScreen(ctx, coins);
    if (ctx.hud) buildPersistentAndSettings(ctx, ui);
    game::HomeCanvas& home = buildHome(ctx);
    ui.allCanvas.playArea = &play;
    ui.allCanvas.home = &home;

    // The play screen is up from the start, under the home cover, so that
    // what others hang on it is live at once; the home screen goes once play
    // has started.
    eng::Ref<GameObject> homeRef(&home.gameObject());
    ui.play.add([homeRef] {
        if (GameObject* o = homeRef.get()) o->setActive(false);
    });
    eng::Ref<game::PlayCanvas> playRef(&play);
    eng::Ref<game::UiManager> uiRef(&ui);
    // The island's music, looped, from the start of play.
    eng::Ref<game::AudioManager> audioRef(&audio);
    ui.play.add([audioRef] {
        if (game::AudioManager* a = audioRef.get()) a->PlayMusic();
    });
    ui.play.add([playRef] {
        if (game::PlayCanvas* p = playRef.get(); p && p->goalAnim) p->goalAnim->play();
    });
    ui.beforePlay.add([playRef, uiRef] {
        game::PlayCanvas* p = playRef.get();
        game::UiManager* m = uiRef.get();
        if (p && m && m->WaitToStart && p->roundAnim) p->roundAnim->play();
    });

    buildEndScreens(ctx, ui);

    buildConnectionCheck(ctx);
}

}  // namespace content
