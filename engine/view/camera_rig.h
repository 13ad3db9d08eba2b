#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene.h"
#include "engine/view/virtual_camera.h"
#include "engine/view/camera_pose.h"

namespace eng {

class Camera;
class VirtualCamera;

// Drives the main camera from the virtual cameras, after every after-update
// hook so that it sees where everything ended up this frame.
//
// Choosing: the live virtual camera with the highest priority; among equals
// the one activated last. Priorities are read every frame, so changing one
// takes effect at once. With no live virtual camera the main camera stays put.
//
// Blending: when the choice changes, the main camera travels from where it is
// now to the new camera's (moving) pose, eased in and out, over the new
// camera's blend time or `defaultBlendTime`, on game time, and ends exactly on
// it. A blend cut short by another change starts again from where the camera
// is. The first choice for a main camera is a cut, as is a blend time of zero.
class CameraRig : public SceneSystem {
  public:
    explicit CameraRig(Scene& scene) : scene_(scene) {}

    // After other systems' after-update steps.
    int order() const override { return 1000; }
    void afterLateUpdate(float dt) override;
    void onReload() override;

    float defaultBlendTime = 2.0f;

    // The virtual camera the main camera follows or is blending toward.
    VirtualCamera* activeCamera() const { return current_.get(); }
    bool isBlending() const { return blending_; }
    // Seconds into the running blend and its length (both 0 when none runs).
    float blendElapsed() const { return blending_ ? elapsed_ : 0.0f; }
    float blendDuration() const { return blending_ ? duration_ : 0.0f; }

    const std::vector<VirtualCamera*>& liveCameras() const { return live_; }

    // Called by VirtualCamera as it becomes live and stops being live.
    uint64_t add(VirtualCamera& camera);
    void remove(VirtualCamera& camera);

  private:
    VirtualCamera* choose() const;

    Scene& scene_;
    std::vector<VirtualCamera*> live_;
    uint64_t activations_ = 0;
    Ref<Camera> driven_;
    Ref<VirtualCamera> current_;
    bool firstView_ = true;
    bool blending_ = false;
    float elapsed_ = 0.0f;
    float duration_ = 0.0f;
    CameraPose from_;
};

}  // namespace eng
