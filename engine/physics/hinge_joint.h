#pragma once

#include "engine/physics/joint.h"

namespace eng {

// Lower and upper bound of a joint angle, in degrees.
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
};

// Turns about `axis()` through the anchor, like a door on its hinge. The angle
// is the body's turn about the axis (right-handed, in degrees) relative to the
// connected body since the rest pose.
class HingeJoint : public Joint {
  public:
    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool on);
    JointLimits limits() const { return limits_; }
    // -180 <= min <= max <= 180.
    void setLimits(const JointLimits& limits);

    // As of the last physics step or query; 0 while the joint does not hold.
    float angle() const;

  private:
    bool useLimits_ = false;
    JointLimits limits_{-45.0f, 45.0f};
};

}  // namespace eng
