/*
 * Chooses the camera once, in start, and then turns the object in every lateUpdate from the two
 * current positions, so movement of either is followed while a later change of level camera is
 * not.
 */
#include "game/util/presentation/look_to_camera.h"

#include "engine/core/game_object.h"
#include "engine/view/camera.h"
#include "game/shell/level_manager.h"
#include "game/shell/level_properties.h"
#include "game/util/presentation/mt_camera_sys.h"

namespace game {

void LookToCamera::start() {
    // The level being played decides which camera the picture faces.
    if (const LevelManager* levels = LevelManager::Instance) {
        if (const LevelProperties* level = levels->ThisLevel.get()) {
            if (const MtCameraSys* cam = level->cameraMain.get()) {
                gameCameraTransform = &cam->gameObject();
                return;
            }
        }
    }
    // Reached when a link from the level manager to its camera is null; a camera already set is
    // kept.
    if (gameCameraTransform) return;
    if (const eng::Camera* cam = eng::Camera::main(scene()))
        gameCameraTransform = &cam->gameObject();
}

void LookToCamera::lateUpdate() {
    const eng::GameObject* cam = gameCameraTransform.get();
    if (!cam) return;
    eng::GameObject& turned = myTransform ? *myTransform : gameObject();
    direction = cam->transform().position() - turned.transform().position();
    // A squared length under 1e-12 is a distance under 1e-6: too short to give a direction, so the
    // last rotation stays.
    if (glm::dot(direction, direction) < 1e-12f) return;
    turned.transform().setRotation(eng::lookRotation(-direction));
}

}  // namespace game
