#include "game/economy/building_landing.h"

#include "engine/core/game_object.h"
#include "engine/view/mesh_filter.h"
#include "game/board/node.h"

namespace game {

void settleOnTile(eng::Component& building, Node& tile, const eng::Ref<eng::GameObject>& standSpot) {
    if (eng::MeshFilter* body = tile.meshFilter.get()) {
        building.transform().setParent(&body->transform());
    }
    tile.Tpoint = standSpot;
    tile.isSpecial = true;
}

}  // namespace game
