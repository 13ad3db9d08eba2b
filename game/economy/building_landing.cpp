/*
 * Ties a building to the tile under it and tells a building whether the player's walk ends there;
 * a tile without a body still gets its stand spot and its special mark.
 */
#include "game/economy/building_landing.h"

#include "engine/core/game_object.h"
#include "engine/view/mesh_filter.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"

namespace game {

void settleOnTile(eng::Component& building, Node& tile, const eng::Ref<eng::GameObject>& standSpot) {
    if (eng::MeshFilter* body = tile.meshFilter.get()) {
        building.transform().setParent(&body->transform());
    }
    tile.Tpoint = standSpot;
    tile.isSpecial = true;
}

bool walkEndsOn(const Node* tile) {
    const Follower* walker = GameManager::walker();
    return walker && tile && walker->targetNode.get() == tile;
}

}  // namespace game
