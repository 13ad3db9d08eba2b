/*
 * Flips a figure's bodies and colliders between animation and physics, and can tie the limbs to a
 * trunk with joints. The two lists are walked by the same index, and empty references in them are
 * passed over when switching, while joinParts insists on every body. Joints are best made before
 * the switch, since they take the standing pose as their rest.
 */
#include "game/util/presentation/ragdoll_container.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace game {

void RagdollContainer::setActivateRagDoll(bool status) {
    // Checked before anything changes, so a mismatch leaves the figure in its former state.
    if (colliderParts.size() != parts.size()) {
        throw std::invalid_argument("RagdollContainer on \"" + gameObject().name() +
                                    "\": " + std::to_string(parts.size()) + " parts but " +
                                    std::to_string(colliderParts.size()) + " colliders");
    }
    ragDollStatus = status;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (eng::Collider* c = colliderParts[i].get()) {
            c->setEnabled(status);
            c->setTrigger(!status);
        }
        if (eng::Rigidbody* b = parts[i].get()) b->setKinematic(!status);
    }
    if (!status) return;
    // A second loop, so that every body is already dynamic before the first push.
    for (const eng::Ref<eng::Rigidbody>& part : parts) {
        if (eng::Rigidbody* b = part.get()) {
            b->addForce(eng::kUp * kPush, eng::ForceMode::VelocityChange);
            b->addForce(-eng::kForward * kPush, eng::ForceMode::VelocityChange);
        }
    }
}

void RagdollContainer::joinParts(size_t root) {
    const std::string where = "RagdollContainer on \"" + gameObject().name() + "\"";
    if (root >= parts.size() || !parts[root]) {
        throw std::invalid_argument(where + ": no part " + std::to_string(root) + " to join to");
    }
    eng::Rigidbody& trunk = *parts[root];
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i == root) continue;
        eng::Rigidbody* part = parts[i].get();
        // Joints made for earlier parts stay when this throws; a repeated call skips them through
        // the check below.
        if (!part) throw std::invalid_argument(where + ": part " + std::to_string(i) + " is gone");
        eng::GameObject& o = part->gameObject();
        if (o.getComponent<eng::Joint>()) continue;
        // Along the limb: from the pivot toward the middle of its shape.
        eng::vec3 along(0.0f, -1.0f, 0.0f);
        if (i < colliderParts.size()) {
            // A centre almost at the pivot has no usable direction, and normalizing it would
            // divide by about zero; the downward default stays.
            if (const eng::Collider* c = colliderParts[i].get();
                c && glm::length(c->center()) > 1e-4f) {
                along = glm::normalize(c->center());
            }
        }
        // The swing axis must not run nearly parallel to the twist axis. A hanging limb (0, -1, 0)
        // takes x; an outstretched one (1, 0, 0) takes z.
        const eng::vec3 side =
            std::abs(along.x) < 0.9f ? eng::vec3(1.0f, 0.0f, 0.0f) : eng::vec3(0.0f, 0.0f, 1.0f);
        auto& joint = o.addComponent<eng::CharacterJoint>();
        joint.setConnectedBody(&trunk);
        joint.setAxis(along);
        joint.setSwingAxis(side);
        joint.setTwistLimits(-kTwist, kTwist);
        joint.setSwingLimits(kSwingForward, kSwingSideways);
    }
}

}  // namespace game
