#pragma once

#include "engine/core/math.h"
#include "engine/view/camera_extension.h"

namespace eng {

// Moves the virtual camera on the same object by `offset` in the camera's own
// axes (x right, y up, z along the view), keeping its aim: a negative z pulls
// the view back, which is how the board's overview zooms out by the throw.
class CameraOffset : public CameraExtension {
  public:
    CameraOffset() = default;
    explicit CameraOffset(const vec3& o) : offset(o) {}

    vec3 offset{0.0f};

    void apply(CameraPose& pose) const override;
};

}  // namespace eng
