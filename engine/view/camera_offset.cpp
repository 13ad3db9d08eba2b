/*
 * Rotates the offset into world axes before adding it.
 */
#include "engine/view/camera_offset.h"

namespace eng {

void CameraOffset::apply(CameraPose& pose) const {
    pose.position += pose.rotation * offset;
}

}  // namespace eng
