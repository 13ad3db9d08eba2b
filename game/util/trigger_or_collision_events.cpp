/*
 * Each handler looks up the chosen tag's name at the moment of contact, so a tag changed through
 * setTag counts from the next contact on.
 */
#include "game/util/trigger_or_collision_events.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace game {

void TriggerOrCollisionEvents::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().compareTag(tagName(allTags))) trigEnter.invoke(other);
}

void TriggerOrCollisionEvents::onTriggerExit(eng::Collider& other) {
    if (other.gameObject().compareTag(tagName(allTags))) trigExit.invoke(other);
}

void TriggerOrCollisionEvents::onCollisionEnter(const eng::Collision& collision) {
    // The object may be null, so this check must precede the tag comparison.
    if (collision.gameObject && collision.gameObject->compareTag(tagName(allTags)))
        colEnter.invoke(collision);
}

}  // namespace game
