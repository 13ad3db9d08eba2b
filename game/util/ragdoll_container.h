#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Collider;
class Rigidbody;
}  // namespace eng

namespace game {

// Switches a character between its animated pose and a ragdoll: switched on,
// every part's collider takes part in the world and its body falls, with a
// push up and back; switched off, the bodies follow the animation and the
// colliders are set aside as disabled triggers. `colliderParts[i]` belongs to
// `parts[i]`.
class RagdollContainer : public eng::Component {
  public:
    std::vector<eng::Ref<eng::Rigidbody>> parts;
    std::vector<eng::Ref<eng::Collider>> colliderParts;

    bool ActivateRagDoll() const { return ragDollStatus; }
    // Throws std::invalid_argument when the two lists differ in length.
    void setActivateRagDoll(bool status);

    // The push each part gets when the ragdoll is switched on, in world units
    // per second: up, and back against the world's forward axis.
    static constexpr float kPush = 25.0f;

  private:
    bool ragDollStatus = false;
};

}  // namespace game
