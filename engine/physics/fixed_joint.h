#pragma once

#include "engine/physics/joint.h"

namespace eng {

// Holds the body where it is relative to the connected body (or the world):
// neither moves nor turns against the other.
class FixedJoint : public Joint {};

}  // namespace eng
