#pragma once

// Reaching into a built board from tests and picture programs: a tile by its
// place, and the player put down on one.

#include <cstddef>

#include "content/island_data.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"

namespace testing_support {

inline game::Node& tileAt(game::GameManager& gm, content::GridPos at) {
    return *gm.Row_Col.at(static_cast<size_t>(at.row)).rows.at(static_cast<size_t>(at.col)).get();
}

// The player stands on the tile's spot and the board counts him there.
inline void placeOn(game::GameManager& gm, game::Node& tile) {
    game::Follower& walker = *gm.playerScript;
    walker.transform().setParent(nullptr);
    walker.transform().setPosition(tile.Tpoint->transform().position());
    gm.PSnode = &tile;
}

// As placeOn, with his walk ending there, as after a throw that lands on it.
inline void arriveAt(game::GameManager& gm, game::Node& tile) {
    gm.playerScript->targetNode = &tile;
    placeOn(gm, tile);
}

}  // namespace testing_support
