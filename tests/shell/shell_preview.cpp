// Plays the island headless and writes pictures of the shell's screens: the
// home cover, the board once play has started, the settings panel with sound
// switched off, (after a reload with the countdown switched on) the countdown
// and a coin award, then the success screen with its reward flying in and,
// after another reload, the game-over screen, and a roll with the cat's die in
// it. Not a test: run it by hand.
//
//     shell_preview out_prefix

#include <cstdio>
#include <string>

#include "app/frame_gather.h"
#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"
#include "engine/platform/offscreen_renderer.h"
#include "engine/platform/pixel_image.h"
#include "engine/ui/rect_transform.h"
#include "game/dice/dice_manager.h"
#include "game/dice/show_calculation.h"
#include "game/shell/ui_manager.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: shell_preview out_prefix\n");
        return 2;
    }
    const std::string prefix = argv[1];
    eng::OffscreenRenderer offscreen;
    eng::Scene scene(1);
    scene.log().setQuiet(true);
    scene.input().setScreenSize({540.0f, 960.0f});
    scene.load(content::islandScene(
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json")));
    const float dt = 1.0f / 60.0f;
    auto shot = [&](const std::string& name) {
        eng::RenderFrame frame;
        app::gatherFrame(scene, frame);
        eng::writePng(prefix + name + ".png", offscreen.render(frame));
    };
    auto tap = [&](const char* name) {
        eng::GameObject* o = scene.find(name, true);
        if (!o) return false;
        const eng::vec2 at = o->getComponent<eng::RectTransform>()->screenRect().center();
        scene.input().pushPointerDown(at);
        scene.tick(dt);
        scene.input().pushPointerUp(at);
        scene.tick(dt);
        return true;
    };
    for (int i = 0; i < 30; ++i) scene.tick(dt);
    shot("0-home");
    for (int i = 0; i < 60; ++i) scene.tick(dt);
    shot("1-play");
    if (!tap("SettingsButton") || !tap("SoundToggle")) return 1;
    for (int i = 0; i < 5; ++i) scene.tick(dt);
    shot("2-settings");
    if (!tap("Close")) return 1;

    scene.reload();
    scene.tick(dt);
    game::UiManager* ui = game::UiManager::Instance;
    if (!ui) return 1;
    ui->WaitToStart = true;
    for (int i = 0; i < 75; ++i) scene.tick(dt);
    shot("3-countdown");
    for (int i = 0; i < 200; ++i) scene.tick(dt);
    ui->AwardCoins(0, 1, 1.0f);
    for (int i = 0; i < 22; ++i) scene.tick(dt);
    shot("4-coins");

    // A win: the reward of the award above, the figure cheering, the coins on
    // their way to the total.
    ui->setTimer(1.0f);
    ui->setStateOfGame(game::GameState::Win);
    for (int i = 0; i < 60 + 50; ++i) scene.tick(dt);
    shot("5-success");
    for (int i = 0; i < 120; ++i) scene.tick(dt);
    shot("6-success-settled");

    scene.reload();
    for (int i = 0; i < 90; ++i) scene.tick(dt);
    ui = game::UiManager::Instance;
    if (!ui) return 1;
    ui->setTimer(1.0f);
    ui->setStateOfGame(game::GameState::Loss);
    for (int i = 0; i < 60 + 90; ++i) scene.tick(dt);
    shot("7-game-over");

    // A roll with the cat's die beside the player's: the sum display shows
    // the player's value and the cat's paw.
    scene.reload();
    for (int i = 0; i < 90; ++i) scene.tick(dt);
    game::DiceManager* dm = game::DiceManager::Instance;
    if (!dm || !dm->showCal) return 1;
    dm->totalDice = {"die-Red", "die-cat"};
    for (int i = 0; i < 600 && !dm->diceCanvaObj->activeSelf(); ++i) scene.tick(dt);
    const eng::vec2 roll = dm->diceCanvaObj->transform()
                               .child(0)
                               ->gameObject()
                               .getComponent<eng::RectTransform>()
                               ->screenRect()
                               .center();
    scene.input().pushPointerDown(roll);
    scene.tick(dt);
    scene.input().pushPointerUp(roll);
    scene.tick(dt);
    for (int i = 0; i < 600 && !dm->showCal->gameObject().activeSelf(); ++i) scene.tick(dt);
    for (int i = 0; i < 6; ++i) scene.tick(dt);
    shot("8-sum-display");
    return 0;
}
