/*
 * Turns the canvas toward the main camera when enabled and on each update, keeping a handle to the
 * camera's object and searching again only when that handle is empty.
 */
#include "game/board/canva_look.h"

#include "engine/core/scene.h"
#include "engine/view/camera.h"

namespace game {

void CanvaLook::onEnable() {
    face();
}

void CanvaLook::update() {
    face();
}

void CanvaLook::face() {
    if (!cam_) {
        if (const eng::Camera* cam = eng::Camera::main(scene())) cam_ = &cam->gameObject();
    }
    if (const eng::GameObject* cam = cam_.get()) transform().lookAt(cam->transform().position());
}

}  // namespace game
