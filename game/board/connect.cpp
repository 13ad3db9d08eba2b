/*
 * Adds the Ground tile it meets to the owner's connections, one way only and never an obstacle,
 * then switches the probe off whether or not a link was made.
 */
#include "game/board/connect.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/board/node.h"

namespace game {

void Connect::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Ground")) return;
    Node* owner = node.get();
    Node* neighbour = Node::of(other);
    if (owner && neighbour && neighbour != owner && !neighbour->isObstacle) {
        owner->connections.push_back(neighbour);
        ++owner->linksVersion;
    }
    gameObject().setActive(false);
}

}  // namespace game
