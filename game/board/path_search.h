#pragma once

// The board's shortest paths, on a plain copy of the tile graph so the search
// needs no scene objects.

#include <vector>

#include "engine/core/math.h"

namespace game {

// Tile i stands at positions[i] and may step to the tiles in connections[i], in
// the order the board discovered them. Indices are the board's registration
// order, which is what settles ties between equally short routes.
struct PathGraph {
    std::vector<eng::vec3> positions;
    std::vector<std::vector<int>> connections;

    int size() const { return static_cast<int>(positions.size()); }
};

// The tiles from `start` to `end`, first tile first, weighted by straight-line
// distance. Ties between equally short routes follow the game's fixed order:
// tiles of equal distance are taken in the order they reached it (registration
// order to begin with), tiles lowered to the same distance by one taken tile
// keep the order they stood in before, and a tile keeps the first taken
// neighbour that reached its distance. An `end` no route reaches gives [end];
// `start` == `end` gives [start].
//
// Throws std::invalid_argument when `start` or `end` is not a tile, when the
// graph's two lists differ in length, or when the search meets a neighbour that
// is not a tile or an edge without a finite length.
std::vector<int> shortestPath(const PathGraph& graph, int start, int end);

// The length of a path: each path tile, in order, adds the length of its links
// to path tiles it has not passed yet, so a link listed from both ends counts
// once and a link listed only by the later tile does not count. Throws
// std::invalid_argument for a path entry or a neighbour that is not a tile.
float pathLength(const PathGraph& graph, const std::vector<int>& path);

}  // namespace game
