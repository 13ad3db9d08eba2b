#pragma once

#include "engine/core/component.h"
#include "engine/view/camera_pose.h"

namespace eng {

// Adjusts the pose of the virtual camera on the same object, after it has
// found its position and aim. Applied only while live, in component order.
class CameraExtension : public Component {
  public:
    virtual void apply(CameraPose& pose) const = 0;
};

}  // namespace eng
