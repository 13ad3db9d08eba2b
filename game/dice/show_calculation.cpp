/*
 * Lines up the sum display's slots with the dice being thrown, then slides them and gives way to
 * the move count. Enabling records the grid's spacing and picks the slots; once `playEffect` is
 * set, `update` moves the spacing frame by frame until it reaches the target, then switches the
 * object off. Disabling puts the recorded spacing back for the next showing.
 */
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
    if (const eng::GridLayoutGroup* grid = layout.get()) {
        spacingX = grid->spacing.x;
        spacingY = grid->spacing.y;
    }
    const DiceManager* dm = DiceManager::Instance;
    // Without one `slotDice` entry per slot there is nothing to match on, so the first slots are
    // shown by count alone, at most one per die.
    if (slotDice.empty() || slotDice.size() != diceTxts.size()) {
        const size_t shown = dm ? dm->totalDice.size() : 0;
        for (size_t i = 0; i < diceTxts.size() && i < shown; ++i) {
            if (eng::GameObject* slot = diceTxts[i].get()) slot->setActive(true);
        }
        return;
    }
    const size_t shown = arrangeSlots(dm ? dm->totalDice : std::vector<std::string>{});
    for (size_t i = 0; i < diceTxts.size(); ++i) {
        if (eng::GameObject* slot = diceTxts[i].get()) slot->setActive(i < shown);
    }
}

// Each die claims the first free slot of its kind, so duplicates get separate slots; a die with
// none left is skipped. With slots A, B, A and dice A, A the order becomes 0, 2, 1 and 2 is
// returned.
size_t ShowCalculation::arrangeSlots(const std::vector<std::string>& dice) {
    std::vector<bool> taken(diceTxts.size(), false);
    std::vector<size_t> order;
    order.reserve(diceTxts.size());
    for (const std::string& die : dice) {
        for (size_t j = 0; j < slotDice.size(); ++j) {
            if (!taken[j] && slotDice[j] == die) {
                taken[j] = true;
                order.push_back(j);
                break;
            }
        }
    }
    const size_t shown = order.size();
    for (size_t j = 0; j < diceTxts.size(); ++j) {
        if (!taken[j]) order.push_back(j);
    }
    std::vector<eng::Ref<eng::GameObject>> slots;
    std::vector<std::string> owners;
    for (const size_t j : order) {
        slots.push_back(diceTxts[j]);
        owners.push_back(slotDice[j]);
    }
    diceTxts = std::move(slots);
    slotDice = std::move(owners);
    return shown;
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
            const Follower* w = GameManager::walker();
            moves->gameObject().setActive(true);
            moves->setText(std::to_string(w ? w->RemainMoves : 0));
        }
    }
    gameObject().setActive(false);
}

// Without this the next `onEnable` would record the slid spacing as the starting one.
void ShowCalculation::onDisable() {
    if (eng::GridLayoutGroup* grid = layout.get()) grid->spacing = {spacingX, spacingY};
}

}  // namespace game
