/*
 * At each physics step this adds accelerations to a die that has touched down: one against its
 * sideways slide, one against its spin and, once it turns slowly enough, a spring that lays its
 * most upward face level. fixedUpdate sums the turning parts into one torque and takes the
 * spring's angle and axis from leanOf, which depends on the rotation alone.
 */
#include "game/dice/dice_settle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "game/dice/dice_child.h"

namespace game {

DiceSettle::Lean DiceSettle::leanOf(const eng::quat& rotation) {
    static const eng::vec3 kAxes[6] = {{0, 1, 0},  {0, -1, 0}, {1, 0, 0},
                                       {-1, 0, 0}, {0, 0, 1},  {0, 0, -1}};
    eng::vec3 best = rotation * kAxes[0];
    for (const eng::vec3& a : kAxes) {
        const eng::vec3 n = rotation * a;
        if (n.y > best.y) best = n;
    }
    // Turning the face's normal onto straight up: about normal × up, by the
    // angle between them.
    const eng::vec3 cross = glm::cross(best, eng::kUp);
    const float s = glm::length(cross);
    Lean lean;
    lean.angle = std::atan2(s, std::clamp(best.y, -1.0f, 1.0f));
    // With almost no lean the cross product gives no usable direction, so the axis stays zero
    // instead of being divided by a length near zero.
    if (s > 1e-6f) lean.axis = cross / s;
    return lean;
}

void DiceSettle::fixedUpdate() {
    eng::Rigidbody* body = rb.get();
    const DiceChild* part = landing.get();
    if (!body || !part || !part->stop || body->isKinematic()) return;
    const eng::vec3 spin = body->angularVelocity();
    eng::vec3 slide = body->velocity();
    slide.y = 0.0f;
    body->addForce(-slide * slideDrag, eng::ForceMode::Acceleration);
    eng::vec3 turn = -spin * groundDrag;
    const Lean lean = leanOf(transform().rotation());
    if (glm::length(spin) <= maxSpin && lean.angle > flatWithin) {
        // By default the two spin drags add up to 43 per second, above the 34.6 (twice the root of
        // 300) below which this spring would rock the die past flat and back.
        turn += lean.axis * (stiffness * lean.angle) - spin * damping;
    }
    body->addTorque(turn, eng::ForceMode::Acceleration);
}

}  // namespace game
