#include "game/board/canva_look.h"

#include "engine/core/scene.h"
#include "engine/view/camera.h"

namespace game {

void CanvaLook::start() {
    if (const eng::Camera* cam = eng::Camera::main(scene())) cam_ = &cam->gameObject();
}

void CanvaLook::update() {
    if (const eng::GameObject* cam = cam_.get()) transform().lookAt(cam->transform().position());
}

}  // namespace game
