#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class GameObject;
}

namespace game {

// Keeps a flat picture (a name tag, an emoji) facing the camera: after every
// frame's updates its forward axis points away from the camera, so its face
// (which looks down -z) is seen. Before its first frame it takes the camera of
// the level being played; with no level camera, the one set in the scene, or
// else the main camera's object.
class LookToCamera : public eng::Component {
  public:
    eng::Ref<eng::GameObject> myTransform;  // the turned object; this one when empty
    eng::Ref<eng::GameObject> gameCameraTransform;

    eng::vec3 Direction() const { return direction; }

    void start() override;
    void lateUpdate() override;

  private:
    eng::vec3 direction{0.0f};
};

}  // namespace game
