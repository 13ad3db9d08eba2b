#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Rigidbody;
}

namespace game {

// The part of a die that meets the ground: on its first landing it damps the
// bounce for a moment and puffs smoke.
class DiceChild : public eng::Component {
  public:
    eng::Ref<eng::Rigidbody> rb;
    bool stop = false;

    static constexpr float kLandingDrag = 10.0f;
    static constexpr float kLandingMass = 200.0f;
    static constexpr float kDragTime = 0.1f;

    void onCollisionEnter(const eng::Collision& collision) override;
};

}  // namespace game
