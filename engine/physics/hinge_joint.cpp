/*
 * Keeps a hinge's limit settings and reads its current angle. A setter only marks the joint as
 * changed; the next catch-up rebuilds the constraint from the stored values.
 */
#include "engine/physics/hinge_joint.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"

namespace eng {

void HingeJoint::setUseLimits(bool on) {
    useLimits_ = on;
    settingsChanged();
}

void HingeJoint::setLimits(const JointLimits& limits) {
    // The finite checks also reject NaN, which would slip through the comparisons; equal bounds
    // pass.
    if (!std::isfinite(limits.min) || !std::isfinite(limits.max) || limits.min < -180.0f ||
        limits.max > 180.0f || limits.min > limits.max) {
        throw std::invalid_argument("hinge joint on '" + gameObject().name() +
                                    "': limits need -180 <= min <= max <= 180, got " +
                                    std::to_string(limits.min) + " and " +
                                    std::to_string(limits.max));
    }
    limits_ = limits;
    settingsChanged();
}

float HingeJoint::angle() const {
    // A joint that is not registered has no world to ask.
    return world() ? world()->hingeAngle(*this) : 0.0f;
}

}  // namespace eng
