#include "game/dice/show_calculation.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/motion/animation.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/text.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/dice/dice_manager.h"

namespace game {

void ShowCalculation::onEnable() {
    if (eng::GridLayoutGroup* grid = layout.get()) {
        spacingX = grid->spacing.x;
        spacingY = grid->spacing.y;
    }
    DiceManager* dm = DiceManager::Instance;
    const size_t shown = dm ? dm->totalDice.size() : 0;
    for (size_t i = 0; i < diceTxts.size() && i < shown; ++i) {
        if (eng::GameObject* slot = diceTxts[i].get()) slot->setActive(true);
    }
}

void ShowCalculation::update() {
    if (!playEffect) return;
    eng::GridLayoutGroup* grid = layout.get();
    if (!grid) return;
    // A fixed step per frame, not per second: the slide is paced by frames.
    grid->spacing.x = eng::moveTowards(grid->spacing.x, kTargetSpacing.x, speed);
    grid->spacing.y = eng::moveTowards(grid->spacing.y, kTargetSpacing.y, speed);
    if (grid->spacing.x != kTargetSpacing.x || grid->spacing.y != kTargetSpacing.y) return;

    playEffect = false;
    DiceManager* dm = DiceManager::Instance;
    if (dm) {
        if (eng::Animation* a = dm->countTextAnim.get()) a->play();
        if (eng::Text* moves = dm->ShowMovesText.get()) {
            GameManager* gm = GameManager::Instance;
            const Follower* w = gm ? gm->playerScript.get() : nullptr;
            moves->gameObject().setActive(true);
            moves->setText(std::to_string(w ? w->RemainMoves : 0));
        }
    }
    gameObject().setActive(false);
}

void ShowCalculation::onDisable() {
    if (eng::GridLayoutGroup* grid = layout.get()) grid->spacing = {spacingX, spacingY};
}

}  // namespace game
