#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/view/camera_pose.h"

namespace eng {

class GameObject;
class Transform;

// One view the main camera can take. The camera rig hands the main camera to
// the live virtual camera with the highest priority; activating and
// deactivating a virtual camera's object is how the game switches views.
//
// The pose: with a follow target it stands at the target's position plus
// `followOffset` (world space), else at its own object's position; with a
// look-at target it turns toward that target (moved by `lookAtOffset`), else
// it keeps its own object's rotation. Extensions on the same object
// (CameraOffset) adjust the result.
class VirtualCamera : public Component {
  public:
    int priority = 10;
    Ref<GameObject> follow;
    vec3 followOffset{0.0f};
    Ref<GameObject> lookAt;
    // Added to the look-at target's position (world space): the view can aim
    // beside what it follows, to place it off the centre of the screen.
    vec3 lookAtOffset{0.0f};
    float fieldOfView = 60.0f;
    // Seconds of the blend into this camera; the rig's default when empty.
    std::optional<float> blendIn;

    void setFollow(Transform* target);
    void setLookAt(Transform* target);

    // The pose this camera asks for now, extensions applied.
    CameraPose pose() const;

    // Rises each time the camera becomes live; the later one wins a tie.
    uint64_t activation() const { return activation_; }

    void onEnable() override;
    void onDisable() override;

  private:
    uint64_t activation_ = 0;
};

}  // namespace eng
