/*
 * Switches a figure between animation and physics by flipping each collider and body that share an
 * index, then pushing the bodies when physics takes over. Empty references are skipped one by one.
 */
#include "game/util/ragdoll_container.h"

#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

void RagdollContainer::setActivateRagDoll(bool status) {
    // Comes before the first change: the loop indexes both lists by the length of `parts`.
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
    // Pushes wait until the loop above has made every body dynamic.
    for (const eng::Ref<eng::Rigidbody>& part : parts) {
        if (eng::Rigidbody* b = part.get()) {
            b->addForce(eng::kUp * kPush, eng::ForceMode::VelocityChange);
            b->addForce(-eng::kForward * kPush, eng::ForceMode::VelocityChange);
        }
    }
}

}  // namespace game
