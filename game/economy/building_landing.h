#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class GameObject;
}

namespace game {

class Node;

// A building settles on the tile it stands over: it moves with the tile's
// body, the tile's stand spot becomes the building's own, and the tile holds
// something the player acts on.
void settleOnTile(eng::Component& building, Node& tile, const eng::Ref<eng::GameObject>& standSpot);

// True when the player's walk ends on `tile`: a building acts for the player
// who comes to it, not for one passing through.
bool walkEndsOn(const Node* tile);

}  // namespace game
