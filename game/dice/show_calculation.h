#pragma once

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
class ShowCalculation : public eng::Component {
  public:
    std::vector<eng::Ref<eng::GameObject>> diceTxts;
    eng::Ref<eng::GridLayoutGroup> layout;
    float speed = 5.0f;  // spacing change per frame, per axis
    bool playEffect = false;
    float spacingX = 0.0f, spacingY = 0.0f;

    static constexpr eng::vec2 kTargetSpacing{-90.5f, -96.4f};

    void onEnable() override;
    void update() override;
    void onDisable() override;
};

}  // namespace game
