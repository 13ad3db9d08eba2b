#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class GameObject;
class GridLayoutGroup;
}  // namespace eng

namespace game {

// The sum display: one number slot per thrown die, slid together by animating
// the layout's spacing a fixed amount per frame; when they meet, the moves
// counter takes over and the display hides itself.
//
// A slot may belong to one die (`slotDice`, by template name, entry for entry
// with `diceTxts`). Then each showing puts the slots in the order of the dice
// thrown (`DiceManager.totalDice`), so that the first n slots shown are those
// of the n dice in the roll, and hides the slots of dice that are not in it.
// Without `slotDice` the slots are taken in their own order.
class ShowCalculation : public eng::Component {
  public:
    std::vector<eng::Ref<eng::GameObject>> diceTxts;
    std::vector<std::string> slotDice;
    eng::Ref<eng::GridLayoutGroup> layout;
    float speed = 5.0f;  // spacing change per frame, per axis
    bool playEffect = false;
    float spacingX = 0.0f, spacingY = 0.0f;

    static constexpr eng::vec2 kTargetSpacing{-90.5f, -96.4f};

    void onEnable() override;
    void update() override;
    void onDisable() override;

  private:
    // Reorders `diceTxts` (and `slotDice` with it) to follow `dice`; returns
    // how many slots belong to dice of the roll. A die with no slot of its
    // own takes none.
    size_t arrangeSlots(const std::vector<std::string>& dice);
};

}  // namespace game
