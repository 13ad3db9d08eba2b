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

#include "content/island_scene.h"
#include "engine/ui/rect_transform.h"
#include "game/dice/dice_manager.h"
#include "game/dice/show_calculation.h"
#include "tests/testing/preview.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: shell_preview out_prefix\n");
        return 2;
    }
    preview::Stage stage(argv[1], 1);
    eng::Scene& scene = stage.scene;
    scene.load(content::islandScene(preview::shippedIsland()));
    const float dt = preview::kFrame;
    stage.ticks(30);
    stage.shot("0-home");
    stage.ticks(60);
    stage.shot("1-play");
    if (!stage.tap("SettingsButton", true) || !stage.tap("SoundToggle", true)) return 1;
    stage.ticks(5);
    stage.shot("2-settings");
    if (!stage.tap("Close", true)) return 1;

    scene.reload();
    scene.tick(dt);
    game::UiManager* ui = game::UiManager::Instance;
    if (!ui) return 1;
    ui->WaitToStart = true;
    stage.ticks(75);
    stage.shot("3-countdown");
    stage.ticks(200);
    ui->AwardCoins(0, 1, 1.0f);
    stage.ticks(22);
    stage.shot("4-coins");

    // A win: the reward of the award above, the figure cheering, the coins on
    // their way to the total.
    ui->setTimer(1.0f);
    ui->setStateOfGame(game::GameState::Win);
    stage.ticks(60 + 50);
    stage.shot("5-success");
    stage.ticks(120);
    stage.shot("6-success-settled");

    scene.reload();
    stage.ticks(90);
    ui = game::UiManager::Instance;
    if (!ui) return 1;
    ui->setTimer(1.0f);
    ui->setStateOfGame(game::GameState::Loss);
    stage.ticks(60 + 90);
    stage.shot("7-game-over");

    // A roll with the cat's die beside the player's: the sum display shows
    // the player's value and the cat's paw.
    scene.reload();
    stage.ticks(90);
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
    stage.ticks(6);
    stage.shot("8-sum-display");
    return 0;
}
