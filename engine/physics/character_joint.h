#pragma once

#include "engine/physics/joint.h"

namespace eng {

// A ball and socket with limits, for the limbs of a ragdoll: the body twists
// about `axis()` between the low and high twist limits and swings the axis away
// from its rest direction within an elliptic cone, `swing1Limit` degrees about
// `swingAxis()` and `swing2Limit` about the axis at right angles to both.
class CharacterJoint : public Joint {
  public:
    // In this object's local frame; not zero and not along `axis()`.
    vec3 swingAxis() const { return swingAxis_; }
    void setSwingAxis(const vec3& axis);

    float lowTwistLimit() const { return lowTwist_; }
    float highTwistLimit() const { return highTwist_; }
    // -180 <= low <= high <= 180, degrees.
    void setTwistLimits(float low, float high);
    float swing1Limit() const { return swing1_; }
    float swing2Limit() const { return swing2_; }
    // Each in [0, 180] degrees.
    void setSwingLimits(float swing1, float swing2);

  private:
    vec3 swingAxis_{0.0f, 1.0f, 0.0f};
    float lowTwist_ = -20.0f;
    float highTwist_ = 70.0f;
    float swing1_ = 40.0f;
    float swing2_ = 40.0f;
};

}  // namespace eng
