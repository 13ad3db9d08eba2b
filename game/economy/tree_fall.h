#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class Tree;

// What is seen of a tree as it is felled: a copy of its pieces that tips over
// to the player's side (a rock crumbles into the ground instead), then a burst
// of leaves or chips where it lands, and it is gone. The tree itself is hidden
// at once as before, so its regrowth and saved state do not wait on the show.
class TreeFall : public eng::Component {
  public:
    static constexpr float kTipSeconds = 0.7f;
    static constexpr float kTipDegrees = 85.0f;
    static constexpr float kFadeSeconds = 0.3f;

    eng::vec3 axis{1.0f, 0.0f, 0.0f};  // horizontal, the fall turns about it
    bool tips = true;                  // false: sinks and crumbles
    std::string burst;                 // template of the leaves or chips
    float height = 5.0f;               // where the crown lands, along the fall

    // Copies what is still standing of `tree` and sets it falling across the
    // line from `from`; nullptr when nothing of it stands.
    static TreeFall* fell(const Tree& tree, eng::vec3 from);

    void start() override;
    void update() override;

    float progress() const { return elapsed_ / kTipSeconds; }

  private:
    void land();

    eng::quat startRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    eng::vec3 startPosition_{0.0f};
    float elapsed_ = 0.0f;
    bool landed_ = false;
};

}  // namespace game
