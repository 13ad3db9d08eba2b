#include "engine/view/camera_rig.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/view/camera.h"
#include "engine/view/virtual_camera.h"

namespace eng {

uint64_t CameraRig::add(VirtualCamera& camera) {
    if (std::find(live_.begin(), live_.end(), &camera) == live_.end()) live_.push_back(&camera);
    return ++activations_;
}

void CameraRig::remove(VirtualCamera& camera) {
    live_.erase(std::remove(live_.begin(), live_.end(), &camera), live_.end());
}

VirtualCamera* CameraRig::choose() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : live_) {
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activation() > best->activation())) {
            best = v;
        }
    }
    return best;
}

void CameraRig::onReload() {
    driven_.reset();
    current_.reset();
    blending_ = false;
}

void CameraRig::afterLateUpdate(float dt) {
    Camera* camera = Camera::main(scene_);
    if (!camera) {
        driven_.reset();
        current_.reset();
        blending_ = false;
        return;
    }
    // A main camera the rig has not driven yet takes its first view at once,
    // however many frames pass before there is a view to take.
    if (driven_.get() != camera) {
        driven_ = Ref<Camera>(camera);
        current_.reset();
        blending_ = false;
        firstView_ = true;
    }
    VirtualCamera* best = choose();
    if (!best) {
        current_.reset();
        blending_ = false;
        return;
    }
    Transform& t = camera->transform();
    if (best != current_.get()) {
        const float duration = best->blendIn.value_or(defaultBlendTime);
        if (firstView_ || !(duration > 0.0f)) {
            blending_ = false;
        } else {
            from_ = {t.position(), t.rotation(), camera->fieldOfView};
            blending_ = true;
            elapsed_ = 0.0f;
            duration_ = duration;
        }
        current_ = Ref<VirtualCamera>(best);
        firstView_ = false;
    }
    const CameraPose target = best->pose();
    CameraPose out = target;
    if (blending_) {
        elapsed_ += dt;
        // A little slack so that a whole number of frames lands on the end.
        if (elapsed_ >= duration_ - 1e-5f) {
            blending_ = false;
        } else {
            out = mixPoses(from_, target, easeInOut(elapsed_ / duration_));
        }
    }
    // Left alone when nothing changed, so whoever caches the camera's pose by
    // its transform version is not woken every frame.
    if (t.position() != out.position || t.rotation() != out.rotation) {
        t.setPositionAndRotation(out.position, out.rotation);
    }
    camera->fieldOfView = out.fieldOfView;
}

}  // namespace eng
