#pragma once

#include <cstddef>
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
//
// The parts hold together by the joints on them (scene content, or
// `joinParts`): while the figure is animated every body is kinematic and the
// joints rest; switched to a ragdoll they hold the limbs to the trunk, so the
// figure collapses as one body.
class RagdollContainer : public eng::Component {
  public:
    std::vector<eng::Ref<eng::Rigidbody>> parts;
    std::vector<eng::Ref<eng::Collider>> colliderParts;

    bool ActivateRagDoll() const { return ragDollStatus; }
    // Throws std::invalid_argument when the two lists differ in length.
    void setActivateRagDoll(bool status);

    // Joins every part but `parts[root]` to the root with a character joint at
    // the part's own origin (figures pivot their limbs at the shoulder, hip and
    // neck), twisting about the line from there to the part's collider centre.
    // Parts that have a joint already keep it. The rest pose is the pose the
    // figure has at the next physics step, so call it while the figure stands.
    // Throws std::invalid_argument when `root` is not a part or a part is
    // missing.
    void joinParts(size_t root);

    // Limits of the joints `joinParts` makes, in degrees.
    static constexpr float kSwingForward = 70.0f;  // about the part's sideways axis
    static constexpr float kSwingSideways = 35.0f;
    static constexpr float kTwist = 20.0f;  // either way

    // The push each part gets when the ragdoll is switched on, in world units
    // per second: up, and back against the world's forward axis.
    static constexpr float kPush = 25.0f;

  private:
    bool ragDollStatus = false;
};

}  // namespace game
