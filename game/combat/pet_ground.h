#pragma once

#include <cstddef>

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace game {

class Node;

// The ground the freed pets run on: the navigation mesh made from the board's
// open land tiles. It is built once the tiles are known and again whenever
// the number of open tiles changes, which is what an area opening does; then
// only the pieces of the mesh that the new land reaches are made again.
class PetGround : public eng::Component {
  public:
    float tileSize = 6.0f;       // world units between tile centres: neighbours join
    float surfaceHeight = 0.0f;  // world height of the tile tops
    float thickness = 1.0f;      // depth of each tile's box below its top

    void update() override;

    // Builds the mesh from the open tiles, now or a few tiles a frame (see
    // `NavMeshSystem::buildOverFrames`); returns how many went in.
    size_t rebuild(bool overFrames = false);
    size_t openTiles() const { return built_; }

  private:
    size_t countOpen();
    size_t built_ = 0;
    // The board's tiles with a body, as of `tilesSeen_`: the count then only
    // reads their lock flags, not every handle of the board.
    std::vector<const Node*> bodied_;
    uint64_t tilesSeen_ = ~0ull;
    size_t nodesSeen_ = 0;
};

}  // namespace game
