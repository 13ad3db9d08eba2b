#pragma once

// The board's shortest path as it was first written: a Dijkstra that re-sorts
// the whole open list every time it takes a tile. Slow on purpose, kept only so
// the fast search can be checked against it, ties included.

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "engine/core/math.h"
#include "game/board/path_search.h"

namespace path_reference {

inline std::vector<int> shortestPath(const game::PathGraph& graph, int start, int end) {
    const int count = graph.size();
    if (start < 0 || start >= count) throw std::invalid_argument("start");
    if (end < 0 || end >= count) throw std::invalid_argument("end");
    if (start == end) return {start};

    // Every tile is open from the start, at the largest float; the start at 0.
    std::vector<int> open(static_cast<size_t>(count));
    std::iota(open.begin(), open.end(), 0);
    std::vector<float> distance(static_cast<size_t>(count), eng::kFloatMax);
    distance.at(static_cast<size_t>(start)) = 0.0f;
    std::map<int, int> previous;

    for (;;) {
        if (open.empty()) return {};
        std::stable_sort(open.begin(), open.end(), [&](int a, int b) {
            return distance.at(static_cast<size_t>(a)) < distance.at(static_cast<size_t>(b));
        });
        const int taken = open.front();
        open.erase(open.begin());
        if (taken == end) break;
        const auto u = static_cast<size_t>(taken);
        for (const int n : graph.connections.at(u)) {
            const auto v = static_cast<size_t>(n);
            const float alt =
                distance.at(u) + eng::distance(graph.positions.at(u), graph.positions.at(v));
            if (alt < distance.at(v)) {
                distance.at(v) = alt;
                previous[n] = taken;
            }
        }
    }

    std::vector<int> path;
    int current = end;
    for (;;) {
        path.insert(path.begin(), current);
        const auto it = previous.find(current);
        if (it == previous.end()) break;
        current = it->second;
    }
    return path;
}

// Each tile in order adds its links to path tiles it has not passed yet.
inline float bake(const game::PathGraph& graph, const std::vector<int>& nodes) {
    float length = 0.0f;
    std::vector<int> seen;
    for (const int tile : nodes) {
        const auto u = static_cast<size_t>(tile);
        for (const int n : graph.connections.at(u)) {
            const bool inPath = std::find(nodes.begin(), nodes.end(), n) != nodes.end();
            const bool wasSeen = std::find(seen.begin(), seen.end(), n) != seen.end();
            if (inPath && !wasSeen) {
                length += eng::distance(graph.positions.at(u),
                                        graph.positions.at(static_cast<size_t>(n)));
            }
        }
        seen.push_back(tile);
    }
    return length;
}

}  // namespace path_reference
