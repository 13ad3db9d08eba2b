// The shell around the board: the game-state manager, and the screens, sounds
// and vibration it drives, put together. Each screen is built in a file of its
// own (see shell_screens.h).

#include <vector>

#include "content/island_scene.h"
#include "content/shell_screens.h"
#include "engine/core/handle.h"
#include "engine/motion/animation.h"
#include "engine/services/audio_source.h"
#include "game/feedback/audio_manager.h"
#include "game/feedback/vibration_controller.h"
#include "game/shell/home_canvas.h"
#include "game/shell/play_canvas.h"
#include "game/shell/play_settings.h"
#include "game/shell/ui_manager.h"

namespace content {

using eng::GameObject;

void buildShell(IslandContext& ctx) {
    constexpr int kCoinSounds = 3;

    ctx.managers->addComponent<game::VibrationController>();
    // Before the screens, which show its settings.
    ctx.managers->addComponent<game::PlaySettings>();
    game::AudioManager& audio = ctx.managers->addComponent<game::AudioManager>();
    buildShellAudio(ctx, audio, kCoinSounds);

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
