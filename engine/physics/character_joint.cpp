/*
 * Validates and stores the swing axis and the angle limits of a ragdoll joint. A bad value throws
 * before anything is stored, so the old settings stay; a good one is followed by restChanged for
 * the axis or settingsChanged for the limits.
 */
#include "engine/physics/character_joint.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"

namespace eng {

void CharacterJoint::setSwingAxis(const vec3& axis) {
    const float len = glm::length(axis);
    const bool finite = std::isfinite(axis.x) && std::isfinite(axis.y) && std::isfinite(axis.z);
    // The length test comes first so that the division never sees a zero length. The cross product
    // of two unit vectors is as long as the sine of their angle, so 1e-3 rejects axes within about
    // 0.06 degrees of parallel, opposite directions included.
    if (!finite || len < 1e-6f ||
        glm::length(glm::cross(axis / len, glm::normalize(this->axis()))) < 1e-3f) {
        throw std::invalid_argument("character joint on '" + gameObject().name() +
                                    "': swing axis needs to be non-zero and not along the axis");
    }
    swingAxis_ = axis;
    restChanged();
}

void CharacterJoint::setTwistLimits(float low, float high) {
    // NaN would pass the range comparisons, which are all false for it, hence the isfinite tests.
    if (!std::isfinite(low) || !std::isfinite(high) || low < -180.0f || high > 180.0f ||
        low > high) {
        throw std::invalid_argument("character joint on '" + gameObject().name() +
                                    "': twist limits need -180 <= low <= high <= 180, got " +
                                    std::to_string(low) + " and " + std::to_string(high));
    }
    lowTwist_ = low;
    highTwist_ = high;
    settingsChanged();
}

void CharacterJoint::setSwingLimits(float swing1, float swing2) {
    const auto ok = [](float v) { return std::isfinite(v) && v >= 0.0f && v <= 180.0f; };
    if (!ok(swing1) || !ok(swing2)) {
        throw std::invalid_argument("character joint on '" + gameObject().name() +
                                    "': swing limits need to be in [0, 180], got " +
                                    std::to_string(swing1) + " and " + std::to_string(swing2));
    }
    swing1_ = swing1;
    swing2_ = swing2;
    settingsChanged();
}

}  // namespace eng
