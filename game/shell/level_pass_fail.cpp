#include "game/shell/level_pass_fail.h"

#include "game/shell/ui_manager.h"

namespace game {

void LevelPassFail::ExplicitWin() {
    end(true);
}

void LevelPassFail::ExplicitFail() {
    end(false);
}

void LevelPassFail::end(bool win) {
    UiManager* ui = UiManager::Instance;
    // A finished level (and one that has not begun) takes no second ending.
    if (!ui || UiManager::NotPlayAndClosed()) return;
    ui->setTimer(1.0f);
    ui->setStateOfGame(win ? GameState::Win : GameState::Loss);
}

}  // namespace game
