// The board's shortest path against the sort-every-step search it replaces, on
// an island chain the size of the game's board and on a large random board.
// Each iteration runs the same fixed set of searches; "per_search" is the
// time of one, in seconds.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "game/board/path_search.h"
#include "tests/board/path_boards.h"
#include "tests/board/path_reference.h"

namespace {

// Times two shortest-path functions over identical boards and identical start and end pairs, so
// the figures differ by algorithm alone. Each board is a function-local static, built on first use
// from a fixed seed and then shared read-only by its Fast and Reference benchmarks. The builder
// shapes a grid, turns it into a graph and lets pickSearches draw the pairs. The searchBoard
// template takes the board and the algorithm as template arguments and runs all the pairs in each
// timed iteration.
constexpr int kSearches = 16;

struct Board {
    game::PathGraph graph;
    std::vector<std::pair<int, int>> searches;
    double land = 0.0;  // share of open tiles
};

// Ends on open tiles only, as the player taps lit ones.
void pickSearches(Board& board, const path_boards::Grid& g, std::mt19937_64& rng) {
    std::vector<int> open;
    // The searches use k, the position in registration, while blocked is indexed by the square
    // stored there, so the two numbers must not be mixed.
    for (int k = 0; k < static_cast<int>(g.registration.size()); ++k) {
        if (!g.blocked[static_cast<size_t>(g.registration[static_cast<size_t>(k)])])
            open.push_back(k);
    }
    // Both bounds are inclusive, hence the - 1; at least one tile must be open, or the unsigned
    // subtraction wraps round.
    std::uniform_int_distribution<size_t> pick(0, open.size() - 1);
    for (int i = 0; i < kSearches; ++i)
        board.searches.emplace_back(open[pick(rng)], open[pick(rng)]);
    board.land = static_cast<double>(open.size()) / static_cast<double>(g.registration.size());
}

// 25 x 24 squares: five round islands along a winding chain, each at its own
// height, joined by one-tile causeways; the rest is water.
const Board& islandChain() {
    static const Board board = [] {
        path_boards::Grid g = path_boards::openGrid(25, 24);
        // Everything starts as water, and open() below then carves out the land.
        std::fill(g.blocked.begin(), g.blocked.end(), 1);
        const struct {
            float row, col, radius, height;
        } islands[] = {{4, 4, 5.2f, 0.0f},
                       {5, 15, 5.2f, 0.3f},
                       {12, 19, 4.7f, 0.1f},
                       {14, 9, 5.4f, 0.4f},
                       {20, 16, 5.2f, 0.2f}};
        auto open = [&](int r, int c, float height) {
            if (r < 0 || r >= g.rows || c < 0 || c >= g.cols) return;
            g.blocked[static_cast<size_t>(g.square(r, c))] = 0;
            g.positions[static_cast<size_t>(g.square(r, c))].y = height;
        };
        for (const auto& is : islands) {
            for (int r = 0; r < g.rows; ++r) {
                for (int c = 0; c < g.cols; ++c) {
                    // Distance is measured in squares from the centre: with radius 5.2, an offset
                    // of (5, 1) is 5.10 away and becomes land, while (4, 4) is 5.66 away and stays
                    // water.
                    if (std::hypot(static_cast<float>(r) - is.row,
                                   static_cast<float>(c) - is.col) <= is.radius) {
                        open(r, c, is.height);
                    }
                }
            }
        }
        // Causeways come after the islands and overwrite heights where they cross land. From (4,
        // 4) to (5, 15), row 5 is set to 0.3 from column 4 on, including squares the first island
        // had put at 0.
        for (size_t i = 0; i + 1 < std::size(islands); ++i) {
            const auto& a = islands[i];
            const auto& b = islands[i + 1];
            // The first leg stops before b's row; the second leg opens the corner square, at b's
            // height.
            for (int r = static_cast<int>(a.row); r != static_cast<int>(b.row);
                 r += a.row < b.row ? 1 : -1) {
                open(r, static_cast<int>(a.col), a.height);
            }
            for (int c = static_cast<int>(a.col); c != static_cast<int>(b.col);
                 c += a.col < b.col ? 1 : -1) {
                open(static_cast<int>(b.row), c, b.height);
            }
        }
        Board out;
        out.graph = path_boards::toGraph(g);
        std::mt19937_64 rng(7);
        pickSearches(out, g, rng);
        return out;
    }();
    return board;
}

// 60 x 60 evenly spaced squares, a quarter blocked at random.
const Board& randomBoard() {
    static const Board board = [] {
        path_boards::Grid g = path_boards::openGrid(60, 60);
        // One generator makes the blocked squares and then the searches, so changing how many
        // draws the board takes also changes the pairs.
        std::mt19937_64 rng(11);
        std::bernoulli_distribution blocked(0.25);
        for (auto& b : g.blocked) b = blocked(rng);
        Board out;
        out.graph = path_boards::toGraph(g);
        pickSearches(out, g, rng);
        return out;
    }();
    return board;
}

template <const Board& (*MakeBoard)(), bool Fast>
void searchBoard(benchmark::State& state) {
    // Fetched before the timed loop, so building the board on first use is not measured.
    const Board& board = MakeBoard();
    size_t tiles = 0;
    for (auto _ : state) {
        for (const auto& [start, end] : board.searches) {
            const std::vector<int> path =
                Fast ? game::shortestPath(board.graph, start, end)
                     : path_reference::shortestPath(board.graph, start, end);
            tiles += path.size();
            benchmark::DoNotOptimize(path.data());
        }
    }
    // Inverting the rate gives time / (16 * iterations): an iteration of 160 us reads as 0.00001 s
    // per search.
    state.counters["per_search"] = benchmark::Counter(
        kSearches, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["tiles"] = static_cast<double>(board.graph.size());
    state.counters["land"] = board.land;
    benchmark::DoNotOptimize(tiles);
}

void BM_IslandChainFast(benchmark::State& s) {
    searchBoard<islandChain, true>(s);
}
void BM_IslandChainReference(benchmark::State& s) {
    searchBoard<islandChain, false>(s);
}
void BM_Random60Fast(benchmark::State& s) {
    searchBoard<randomBoard, true>(s);
}
void BM_Random60Reference(benchmark::State& s) {
    searchBoard<randomBoard, false>(s);
}

}  // namespace

BENCHMARK(BM_IslandChainFast)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_IslandChainReference)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Random60Fast)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
// Its mean, median and deviation rest on five repetitions of at least 0.2 s each, against seven
// for the others.
BENCHMARK(BM_Random60Reference)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.2);
