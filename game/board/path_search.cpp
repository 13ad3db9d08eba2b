#include "game/board/path_search.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace game {

namespace {

// The board's search has always been a Dijkstra that re-sorts the whole open
// list (stably, by distance) every time it takes a tile, and its tie order is
// part of how the game plays: which of two equally short routes the player
// walks. This version keeps that order with a heap instead of a sort.
//
// Why a rank is enough: after each sort the open list is ordered by distance and
// then by position in the previous list. Between two tiles of equal distance,
// one that already had it comes first (the other stood further back, at a larger
// distance, before it was lowered), and two tiles lowered in the same step keep
// the order of their old (distance, rank). So every tile carries a rank; a tile
// lowered gets a fresh rank, larger than every rank handed out so far, and the
// tiles lowered by one taken tile get theirs in the order of their old keys.
// Ordering by (distance, rank) is then exactly the open list's order.

struct OpenEntry {
    float distance;
    uint32_t rank;
    int tile;
};

// std heap functions build a max-heap; "greater" puts the smallest key on top.
bool laterInOpenList(const OpenEntry& a, const OpenEntry& b) {
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.rank > b.rank;
}

struct Lowered {
    int tile;
    float oldDistance;
    uint32_t oldRank;
};

std::string tileCountText(int count) {
    return "the board has " + std::to_string(count) + (count == 1 ? " tile" : " tiles");
}

void checkEndpoint(const char* what, int tile, int count) {
    if (tile < 0 || tile >= count) {
        throw std::invalid_argument(std::string("shortestPath: ") + what + " " +
                                    std::to_string(tile) + " is not a tile (" +
                                    tileCountText(count) + ")");
    }
}

void checkShape(const char* who, const PathGraph& graph) {
    if (graph.positions.size() != graph.connections.size()) {
        throw std::invalid_argument(std::string(who) + ": the graph has " +
                                    std::to_string(graph.positions.size()) + " positions but " +
                                    std::to_string(graph.connections.size()) + " connection lists");
    }
}

void checkNeighbour(const char* who, int tile, int neighbour, int count) {
    if (neighbour < 0 || neighbour >= count) {
        throw std::invalid_argument(std::string(who) + ": tile " + std::to_string(tile) +
                                    " lists neighbour " + std::to_string(neighbour) +
                                    ", which is not a tile (" + tileCountText(count) + ")");
    }
}

}  // namespace

std::vector<int> shortestPath(const PathGraph& graph, int start, int end) {
    checkShape("shortestPath", graph);
    const int count = graph.size();
    checkEndpoint("start", start, count);
    checkEndpoint("end", end, count);
    if (start == end) return {start};

    const auto n = static_cast<size_t>(count);
    std::vector<float> distance(n, eng::kFloatMax);
    std::vector<uint32_t> rank(n);
    std::vector<int> previous(n, -1);
    // Before anything is lowered the open list is in registration order.
    for (size_t i = 0; i < n; ++i) rank[i] = static_cast<uint32_t>(i);
    uint32_t nextRank = static_cast<uint32_t>(n);

    // Only the start and lowered tiles go on the heap. The others all sit at the
    // largest float, behind every lowered tile, and taking one lowers nothing (its
    // distance plus any edge is never below the largest float), so once the heap
    // runs dry the end is among them and has no route.
    std::vector<OpenEntry> open;
    open.reserve(64);
    distance[static_cast<size_t>(start)] = 0.0f;
    open.push_back({0.0f, rank[static_cast<size_t>(start)], start});

    std::vector<Lowered> lowered;
    bool reached = false;
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), laterInOpenList);
        const OpenEntry top = open.back();
        open.pop_back();
        const auto u = static_cast<size_t>(top.tile);
        if (top.rank != rank[u]) continue;  // the tile was lowered again since
        if (top.tile == end) {
            reached = true;
            break;
        }

        // A taken tile is never lowered again: everything taken later is at
        // least as far, and adding an edge (never negative) to a float cannot
        // round below it. So the strict test alone keeps taken tiles as they are.
        // Nor is a tile lowered twice by one taken tile: the same neighbour
        // listed twice gets the same sum, which is not strictly less.
        lowered.clear();
        const eng::vec3& from = graph.positions[u];
        for (const int v : graph.connections[u]) {
            checkNeighbour("shortestPath", top.tile, v, count);
            const auto vi = static_cast<size_t>(v);
            const float edge = eng::distance(from, graph.positions[vi]);
            if (!std::isfinite(edge)) {
                throw std::invalid_argument("shortestPath: the edge from tile " +
                                            std::to_string(top.tile) + " to tile " +
                                            std::to_string(v) + " has no finite length");
            }
            const float alt = distance[u] + edge;
            if (alt < distance[vi]) {
                lowered.push_back({v, distance[vi], rank[vi]});
                distance[vi] = alt;
                previous[vi] = top.tile;
            }
        }
        // A handful of tiles at most (one per link), so an insertion sort.
        for (size_t i = 1; i < lowered.size(); ++i) {
            const Lowered item = lowered[i];
            size_t j = i;
            for (; j > 0; --j) {
                const Lowered& before = lowered[j - 1];
                const bool itemFirst =
                    item.oldDistance < before.oldDistance ||
                    (item.oldDistance == before.oldDistance && item.oldRank < before.oldRank);
                if (!itemFirst) break;
                lowered[j] = before;
            }
            lowered[j] = item;
        }
        for (const Lowered& item : lowered) {
            const auto vi = static_cast<size_t>(item.tile);
            rank[vi] = nextRank++;
            open.push_back({distance[vi], rank[vi], item.tile});
            std::push_heap(open.begin(), open.end(), laterInOpenList);
        }
    }

    if (!reached) return {end};
    std::vector<int> path;
    for (int tile = end; tile >= 0; tile = previous[static_cast<size_t>(tile)]) {
        path.push_back(tile);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

float pathLength(const PathGraph& graph, const std::vector<int>& path) {
    checkShape("pathLength", graph);
    const int count = graph.size();
    // Where each tile first stands in the path: a link counts while its far end
    // has not been passed yet.
    std::vector<std::pair<int, size_t>> firstAt;
    firstAt.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] < 0 || path[i] >= count) {
            throw std::invalid_argument("pathLength: path entry " + std::to_string(i) + " is " +
                                        std::to_string(path[i]) + ", which is not a tile (" +
                                        tileCountText(count) + ")");
        }
        firstAt.emplace_back(path[i], i);
    }
    std::stable_sort(firstAt.begin(), firstAt.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    float length = 0.0f;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto u = static_cast<size_t>(path[i]);
        for (const int v : graph.connections[u]) {
            checkNeighbour("pathLength", path[i], v, count);
            const auto it = std::lower_bound(
                firstAt.begin(), firstAt.end(), v,
                [](const std::pair<int, size_t>& entry, int tile) { return entry.first < tile; });
            if (it == firstAt.end() || it->first != v || it->second < i) continue;
            length += eng::distance(graph.positions[u], graph.positions[static_cast<size_t>(v)]);
        }
    }
    return length;
}

}  // namespace game
