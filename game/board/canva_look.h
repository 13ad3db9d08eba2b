#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class GameObject;
}

namespace game {

// Keeps a world-space canvas turned toward the main camera.
class CanvaLook : public eng::Component {
public:
    void start() override;
    void update() override;

private:
    eng::Ref<eng::GameObject> cam_;
};

}  // namespace game
