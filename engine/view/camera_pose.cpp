/*
 * Clamps t once, then mixes position, rotation and field of view by that weight.
 */
#include "engine/view/camera_pose.h"

namespace eng {

CameraPose mixPoses(const CameraPose& a, const CameraPose& b, float t) {
    t = clamp01(t);
    return {lerpClamped(a.position, b.position, t), slerpClamped(a.rotation, b.rotation, t),
            lerpClamped(a.fieldOfView, b.fieldOfView, t)};
}

}  // namespace eng
