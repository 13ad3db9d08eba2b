#pragma once

// Rectangular boards laid out the way the game lays them out, as path graphs:
// one tile per square; a blocked square (water, a locked area, an obstacle) is
// still a registered tile that links its open neighbours, but no tile links it.

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/board/path_search.h"

namespace path_boards {

struct Grid {
    int rows = 0;
    int cols = 0;
    std::vector<char> blocked;         // by square, row-major
    std::vector<eng::vec3> positions;  // by square
    std::vector<int> registration;     // registration[k]: the square registered k-th

    int square(int row, int col) const { return row * cols + col; }

    // The tile index of a square: its place in the registration order.
    int tileAt(int row, int col) const {
        const auto it = std::find(registration.begin(), registration.end(), square(row, col));
        return static_cast<int>(it - registration.begin());
    }
};

// Squares on an even lattice (column along x, row along z), all open, registered
// row by row.
inline Grid openGrid(int rows, int cols, float spacingX = 1.0f, float spacingZ = 1.0f) {
    Grid g;
    g.rows = rows;
    g.cols = cols;
    g.blocked.assign(static_cast<size_t>(rows * cols), 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            g.positions.push_back(
                {static_cast<float>(c) * spacingX, 0.0f, static_cast<float>(r) * spacingZ});
        }
    }
    g.registration.resize(static_cast<size_t>(rows * cols));
    std::iota(g.registration.begin(), g.registration.end(), 0);
    return g;
}

// A board drawn as text, one string per row: '.' open, '#' blocked.
inline Grid drawnGrid(const std::vector<std::string>& rows) {
    Grid g = openGrid(static_cast<int>(rows.size()),
                      rows.empty() ? 0 : static_cast<int>(rows.front().size()));
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < g.cols; ++c) {
            g.blocked[static_cast<size_t>(g.square(r, c))] =
                rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#';
        }
    }
    return g;
}

inline void registerColumnByColumn(Grid& g) {
    g.registration.clear();
    for (int c = 0; c < g.cols; ++c) {
        for (int r = 0; r < g.rows; ++r) g.registration.push_back(g.square(r, c));
    }
}

// Links go left, right, front, back unless `shuffleLinks` is given, in which
// case each tile's list is shuffled with it (discovery order is whatever order
// the physics step reports contacts in).
inline game::PathGraph toGraph(const Grid& g, std::mt19937_64* shuffleLinks = nullptr) {
    const int squares = g.rows * g.cols;
    std::vector<int> tileOfSquare(static_cast<size_t>(squares));
    for (size_t k = 0; k < g.registration.size(); ++k) {
        tileOfSquare[static_cast<size_t>(g.registration[k])] = static_cast<int>(k);
    }
    game::PathGraph graph;
    graph.positions.resize(static_cast<size_t>(squares));
    graph.connections.resize(static_cast<size_t>(squares));
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < g.cols; ++c) {
            const auto tile =
                static_cast<size_t>(tileOfSquare[static_cast<size_t>(g.square(r, c))]);
            graph.positions[tile] = g.positions[static_cast<size_t>(g.square(r, c))];
            const int steps[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
            for (const auto& step : steps) {
                const int nr = r + step[0];
                const int nc = c + step[1];
                if (nr < 0 || nr >= g.rows || nc < 0 || nc >= g.cols) continue;
                const auto ns = static_cast<size_t>(g.square(nr, nc));
                if (g.blocked[ns]) continue;
                graph.connections[tile].push_back(tileOfSquare[ns]);
            }
            if (shuffleLinks) {
                std::shuffle(graph.connections[tile].begin(), graph.connections[tile].end(),
                             *shuffleLinks);
            }
        }
    }
    return graph;
}

}  // namespace path_boards
