#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/util/presentation/camera_properties_state_wise.h"
#include "game/util/presentation/camera_state.h"

namespace eng {
class GameObject;
class VirtualCamera;
}  // namespace eng

namespace game {

// A camera that frames a group: after every frame's updates it glides, with
// critically damped smoothing, toward the centre of the current state's
// targets plus that state's offset. It follows only while the shell is
// playing, closed or on its splash screen, so not at all in a scene without a
// UiManager.
class MtCameraSys : public eng::Component {
  public:
    std::vector<CameraPropertiesStateWise> cameraProperties;
    CameraState stateOfCamera = CameraState::NormalCamera;
    eng::Ref<eng::GameObject> willMoveThis;
    eng::Ref<eng::VirtualCamera> PlayCam;  // not read
    float smoothTime = 0.5f;
    eng::vec3 velocity{0.0f};

    // One follow step for `stateOfCamera`. Throws std::out_of_range when the
    // state has no entry in `cameraProperties`.
    void Move();
    // Where the camera is heading: the centre of the targets' bounding box plus
    // the offset; false when the entry has no live target.
    static bool Goal(const CameraPropertiesStateWise& entry, eng::vec3& goal);

    void lateUpdate() override;
};

}  // namespace game
