#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class GameObject;
}

namespace game {

// Keeps the point the dice are thrown from beside the player, offset in world
// axes: the dice then always come down on the same side of the player, in
// view of the camera, whichever way the player is facing.
class DiceSpawnPoint : public eng::Component {
public:
    eng::Ref<eng::GameObject> target;
    eng::vec3 offset{0.0f};

    void start() override { follow(); }
    void lateUpdate() override { follow(); }

private:
    void follow();
};

}  // namespace game
