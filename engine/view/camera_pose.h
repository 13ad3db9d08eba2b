#pragma once

#include "engine/core/math.h"

namespace eng {

// Where a camera stands, where it looks and how wide it sees: what a virtual
// camera asks of the real one, and what the rig blends between.
struct CameraPose {
    vec3 position{0.0f};
    quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
};

// Ease-free mix of two poses: position and field of view linearly, rotation
// along the shorter arc. `t` is clamped to 0..1.
CameraPose mixPoses(const CameraPose& a, const CameraPose& b, float t);

}  // namespace eng
