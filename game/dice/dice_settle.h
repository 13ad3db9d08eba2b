#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class Rigidbody;
}

namespace game {

class DiceChild;

// What the ground does to a die once it is down, beyond the contact itself.
// A felt-like pull on its spin and its sliding, so that a die thrown hard
// rolls a few faces and stops instead of skating on; and a tip onto its most
// upward face once it has slowed: a die this size that comes down on an edge,
// or leans on another die, balances there for seconds before it falls, far
// longer than the reading waits. A die still spinning fast is never tipped,
// so the face it shows is the one the throw gives. Everything works on the
// body's accelerations, so the heavy body of a landed die turns as readily as
// a flying one.
class DiceSettle : public eng::Component {
  public:
    eng::Ref<eng::Rigidbody> rb;
    eng::Ref<DiceChild> landing;  // nothing is done before it has touched down

    float groundDrag = 6.0f;   // 1/s, on the spin
    float slideDrag = 4.0f;    // 1/s, on the speed along the ground
    float maxSpin = 4.0f;      // rad/s; faster than this the die turns by itself
    float stiffness = 300.0f;  // rad/s² of tip per radian of lean
    float damping = 37.0f;     // 1/s, on the spin while it is tipped
    float flatWithin = 0.01f;  // rad of lean that counts as lying flat

    void fixedUpdate() override;

    // How far a die in `rotation` leans off its most upward face (radians, 0
    // to about 0.96) and the world axis to turn it about to lie flat.
    struct Lean {
        float angle = 0.0f;
        eng::vec3 axis{0.0f};
    };
    static Lean leanOf(const eng::quat& rotation);
};

}  // namespace game
