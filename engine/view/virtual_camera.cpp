/*
 * Works out the pose a virtual camera asks for and enters or leaves the scene's CameraRig as the
 * component goes live or stops. pose() keeps nothing between calls: it reads the follow target
 * first, aims from the position that gave, and lets extensions alter the result last.
 */
#include "engine/view/virtual_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/view/camera_extension.h"
#include "engine/view/camera_rig.h"

namespace eng {

void VirtualCamera::setFollow(Transform* target) {
    follow = target ? Ref<GameObject>(&target->gameObject()) : Ref<GameObject>();
}

void VirtualCamera::setLookAt(Transform* target) {
    lookAt = target ? Ref<GameObject>(&target->gameObject()) : Ref<GameObject>();
}

CameraPose VirtualCamera::pose() const {
    const Transform& own = transform();
    CameraPose p;
    p.fieldOfView = fieldOfView;
    const GameObject* f = follow.get();
    p.position = f ? f->transform().position() + followOffset : own.position();
    const GameObject* l = lookAt.get();
    if (l) {
        const vec3 toward = l->transform().position() + lookAtOffset - p.position;
        // Standing on the target leaves nothing to aim at: keep the own rotation.
        p.rotation = glm::dot(toward, toward) > 1e-12f ? lookRotation(toward) : own.rotation();
    } else {
        p.rotation = own.rotation();
    }
    // Extensions run in component order, each on the pose the one before it left, so their order
    // on the object matters; disabled ones are skipped.
    for (const auto& c : gameObject().components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* e = dynamic_cast<const CameraExtension*>(c.get())) e->apply(p);
    }
    return p;
}

void VirtualCamera::onEnable() {
    activation_ = scene().system<CameraRig>().add(*this);
}

// The rig is only looked up here, and with none in the scene there is nothing to leave.
void VirtualCamera::onDisable() {
    if (auto* rig = scene().findSystem<CameraRig>()) rig->remove(*this);
}

}  // namespace eng
