/*
 * Checks the game's path search and path length against a slow reference and against answers
 * worked out by hand. Random graphs of several shapes go through both searches, and the tile lists
 * must match exactly, so ties have to fall the same way too. Hand-drawn boards state their routes
 * as squares, which become tile indices through the grid's registration order. Two small graphs
 * pin down single tie rules, fixed paths show which links count towards a length, and the last
 * tests match the messages thrown for bad arguments and broken graphs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/board/path_search.h"
#include "tests/board/path_boards.h"
#include "tests/board/path_reference.h"

using game::PathGraph;
using game::pathLength;
using game::shortestPath;
using path_boards::Grid;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

namespace {

using Square = std::pair<int, int>;  // row, column

// Looks each square up in the registration order, so routes can be written as squares whatever the
// numbering. On a 3 by 3 board, square (1, 0) is tile 3 when registered row by row and tile 1 when
// registered column by column.
std::vector<int> tilesOf(const Grid& g, const std::vector<Square>& squares) {
    std::vector<int> tiles;
    for (const auto& [r, c] : squares) tiles.push_back(g.tileAt(r, c));
    return tiles;
}

std::string text(const std::vector<int>& path) {
    std::ostringstream out;
    out << "[";
    for (size_t i = 0; i < path.size(); ++i) out << (i ? " " : "") << path[i];
    out << "]";
    return out.str();
}

// ---- the random sweep ----------------------------------------------------------

float uniform(std::mt19937_64& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}
int uniformInt(std::mt19937_64& rng, int lo, int hiInclusive) {
    return std::uniform_int_distribution<int>(lo, hiInclusive)(rng);
}

// Adds blocked squares and opens none: the || keeps what is already blocked and draws no number
// for it. The islands rely on this, as their water has to stay water.
void blockAtRandom(Grid& g, std::mt19937_64& rng, float fraction) {
    for (auto& b : g.blocked) b = b || uniform(rng, 0.0f, 1.0f) < fraction;
}

// Renumbers the tiles without moving a square, which changes who wins a tie but not where anything
// stands. It must run before toGraph, which copies the order into tile indices.
void shuffleRegistration(Grid& g, std::mt19937_64& rng) {
    std::shuffle(g.registration.begin(), g.registration.end(), rng);
}

// Even spacing, so equally short routes are everywhere.
PathGraph evenBoard(std::mt19937_64& rng) {
    Grid g = path_boards::openGrid(uniformInt(rng, 1, 12), uniformInt(rng, 1, 12));
    blockAtRandom(g, rng, uniform(rng, 0.0f, 0.4f));
    // One flip decides both orders: registration and links are either both shuffled or both left
    // in plain lattice order.
    const bool shuffled = uniformInt(rng, 0, 1) == 1;
    if (shuffled) shuffleRegistration(g, rng);
    return path_boards::toGraph(g, shuffled ? &rng : nullptr);
}

// Rows and columns at different, non-round spacings: sums of the same edges in a
// different order round differently.
PathGraph unevenBoard(std::mt19937_64& rng) {
    Grid g = path_boards::openGrid(uniformInt(rng, 2, 12), uniformInt(rng, 2, 12),
                                   uniform(rng, 0.7f, 2.3f), uniform(rng, 0.7f, 2.3f));
    blockAtRandom(g, rng, uniform(rng, 0.0f, 0.35f));
    if (uniformInt(rng, 0, 1)) shuffleRegistration(g, rng);
    return path_boards::toGraph(g, &rng);
}

// Every tile nudged off the lattice, heights included, so distances differ.
PathGraph jitteredBoard(std::mt19937_64& rng) {
    Grid g = path_boards::openGrid(uniformInt(rng, 2, 12), uniformInt(rng, 2, 12), 2.0f, 2.0f);
    // One bound per board, at most 0.6. Two neighbours start 2 apart and each can move 0.6 towards
    // the other, so they stay about 0.8 apart or more and no link shrinks to nothing.
    const float j = uniform(rng, 0.05f, 0.6f);
    for (auto& p : g.positions)
        p += eng::vec3{uniform(rng, -j, j), uniform(rng, -j, j), uniform(rng, -j, j)};
    blockAtRandom(g, rng, uniform(rng, 0.0f, 0.3f));
    if (uniformInt(rng, 0, 1)) shuffleRegistration(g, rng);
    return path_boards::toGraph(g, &rng);
}

// Round islands in water, apart or touching, each at its own height, so many
// ends cannot be reached at all.
PathGraph islandBoard(std::mt19937_64& rng) {
    Grid g = path_boards::openGrid(uniformInt(rng, 4, 14), uniformInt(rng, 4, 14));
    std::fill(g.blocked.begin(), g.blocked.end(), 1);
    const int islands = uniformInt(rng, 2, 4);
    for (int i = 0; i < islands; ++i) {
        // The centre can lie between squares but stays inside the board, so the nearest square is
        // at most about 0.71 away. With a radius of at least 1, each island therefore opens at
        // least one square.
        const float cr = uniform(rng, 0.0f, static_cast<float>(g.rows - 1));
        const float cc = uniform(rng, 0.0f, static_cast<float>(g.cols - 1));
        const float radius = uniform(rng, 1.0f, 3.5f);
        const float height = uniform(rng, 0.0f, 1.5f);
        for (int r = 0; r < g.rows; ++r) {
            for (int c = 0; c < g.cols; ++c) {
                if (std::hypot(static_cast<float>(r) - cr, static_cast<float>(c) - cc) > radius) {
                    continue;
                }
                g.blocked[static_cast<size_t>(g.square(r, c))] = 0;
                // Where islands overlap, the later one sets the height.
                g.positions[static_cast<size_t>(g.square(r, c))].y = height;
            }
        }
    }
    blockAtRandom(g, rng, 0.1f);
    if (uniformInt(rng, 0, 1)) shuffleRegistration(g, rng);
    return path_boards::toGraph(g, uniformInt(rng, 0, 1) ? &rng : nullptr);
}

// No board shape at all: tiles on a coarse 3D lattice (some on the same spot,
// so zero-length links), one-way links, repeated links and links to oneself.
PathGraph tangledGraph(std::mt19937_64& rng) {
    PathGraph graph;
    // At least one tile, or the link draw below would have an empty range. The lattice has 4 x 2 x
    // 4 = 32 spots, so with more than 32 tiles some must share one.
    const int n = uniformInt(rng, 1, 40);
    for (int i = 0; i < n; ++i) {
        graph.positions.push_back({static_cast<float>(uniformInt(rng, 0, 3)),
                                   static_cast<float>(uniformInt(rng, 0, 1)),
                                   static_cast<float>(uniformInt(rng, 0, 3))});
        std::vector<int> links(static_cast<size_t>(uniformInt(rng, 0, 5)));
        for (int& l : links) l = uniformInt(rng, 0, n - 1);
        graph.connections.push_back(std::move(links));
    }
    return graph;
}

struct SweepKind {
    const char* name;
    PathGraph (*make)(std::mt19937_64&);
    int boards;
};

TEST(PathSearch, MatchesTheSortEveryStepSearchOnRandomBoards) {
    const SweepKind kinds[] = {
        {"even spacing", evenBoard, 2000},     {"uneven spacing", unevenBoard, 1500},
        {"jittered", jitteredBoard, 1500},     {"islands", islandBoard, 1500},
        {"tangled graph", tangledGraph, 4000},
    };
    int longPaths = 0;
    int unreachable = 0;
    for (const SweepKind& kind : kinds) {
        for (int board = 0; board < kind.boards; ++board) {
            // Seeds restart at the same base for each kind, so a failure is reproduced from the
            // kind and the seed together. The generator goes on to draw the endpoints after the
            // board, so they follow from the seed as well.
            const uint64_t seed = 0x5eed0000u + static_cast<uint64_t>(board);
            std::mt19937_64 rng(seed);
            const PathGraph graph = kind.make(rng);
            const int n = graph.size();
            std::vector<std::pair<int, int>> searches;  // start, end
            for (int i = 0; i < 6; ++i) {
                searches.emplace_back(uniformInt(rng, 0, n - 1), uniformInt(rng, 0, n - 1));
            }
            searches.emplace_back(searches.front().first, searches.front().first);
            for (const auto& [start, end] : searches) {
                const std::vector<int> fast = shortestPath(graph, start, end);
                const std::vector<int> slow = path_reference::shortestPath(graph, start, end);
                ASSERT_EQ(fast, slow)
                    << kind.name << " board seed " << seed << ", " << n << " tiles, from " << start
                    << " to " << end << ": got " << text(fast) << ", the reference " << text(slow);
                // Compared exactly, not within a tolerance. Float sums depend on the order of the
                // additions, so a pathLength that added the right links in another order could
                // fail here.
                ASSERT_EQ(pathLength(graph, fast), path_reference::bake(graph, slow))
                    << kind.name << " board seed " << seed << ", path " << text(fast);
                longPaths += fast.size() >= 4;
                // An end that cannot be reached comes back as a path holding just that end: in the
                // reference nothing lowers its distance, so the walk back finds no predecessor and
                // stops at once. Searches with equal ends also give one tile and are left out.
                unreachable += start != end && fast.size() == 1;
            }
        }
    }
    // The boards must actually exercise long routes and cut-off ends.
    EXPECT_GT(longPaths, 15000);
    EXPECT_GT(unreachable, 6000);
}

// ---- routes and ties, by hand ----------------------------------------------------

struct BoardCase {
    const char* name;
    std::function<Grid()> board;
    Square from, to;
    std::vector<Square> expected;
    // Turns round the neighbour list of each tile, to show that link order has no say in a tie.
    bool reverseLinks = false;
};

void PrintTo(const BoardCase& c, std::ostream* os) {
    *os << c.name;
}

class PathOnBoard : public ::testing::TestWithParam<BoardCase> {};

TEST_P(PathOnBoard, TakesTheExpectedRoute) {
    const BoardCase& bc = GetParam();
    const Grid g = bc.board();
    PathGraph graph = path_boards::toGraph(g);
    if (bc.reverseLinks) {
        for (auto& links : graph.connections) std::reverse(links.begin(), links.end());
    }
    const int start = g.tileAt(bc.from.first, bc.from.second);
    const int end = g.tileAt(bc.to.first, bc.to.second);
    const std::vector<int> expected = tilesOf(g, bc.expected);
    EXPECT_EQ(shortestPath(graph, start, end), expected);
    // The hand-worked answer holds for the reference too, so both read the rules
    // the same way.
    EXPECT_EQ(path_reference::shortestPath(graph, start, end), expected);
}

Grid columnByColumn(Grid g) {
    path_boards::registerColumnByColumn(g);
    return g;
}

Grid raised(Grid g, Square square, float height) {
    g.positions[static_cast<size_t>(g.square(square.first, square.second))].y = height;
    return g;
}

// The first case, traced: the shortest routes from tile 0 to tile 8 are 4 long. Tiles 1 and 3 both
// get distance 1, and 1 is taken first, so it sets 2 and 4. Tile 2 is taken before 4 and sets 5,
// and 5 is taken before 7 and sets 8. Later offers of the same distance change nothing, because an
// offer has to be strictly smaller to replace one. The route reads 0, 1, 2, 5, 8.
INSTANTIATE_TEST_SUITE_P(
    PathSearch, PathOnBoard,
    ::testing::Values(
        // On an open, evenly spaced board every monotone route is equally short;
        // registration order picks one, whatever order the links were found in.
        BoardCase{"RowByRowGoesAlongTheFirstRow",
                  [] { return path_boards::openGrid(3, 3); },
                  {0, 0},
                  {2, 2},
                  {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        BoardCase{"LinkOrderDoesNotOverrideRegistration",
                  [] { return path_boards::openGrid(3, 3); },
                  {0, 0},
                  {2, 2},
                  {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}},
                  true},
        BoardCase{"ColumnByColumnGoesDownTheFirstColumn",
                  [] { return columnByColumn(path_boards::openGrid(3, 3)); },
                  {0, 0},
                  {2, 2},
                  {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        BoardCase{"GoesAroundARaisedTile",
                  [] {
                      // Both links of the raised tile become sqrt(2), so the way over it is about
                      // 2.83 against 2 on the flat. Without the height, the tie would go to (0,
                      // 1), which is registered first.
                      return raised(path_boards::openGrid(2, 2), {0, 1}, 1.0f);
                  },
                  {0, 0},
                  {1, 1},
                  {{0, 0}, {1, 0}, {1, 1}}},
        BoardCase{"FollowsACorridorAroundAWall",
                  [] {
                      return path_boards::drawnGrid({"....", "###.", "...."});
                  },
                  {0, 0},
                  {2, 0},
                  {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {2, 2}, {2, 1}, {2, 0}}},
        BoardCase{
            "StartIsEnd", [] { return path_boards::openGrid(2, 3); }, {1, 1}, {1, 1}, {{1, 1}}},
        BoardCase{"StartIsEndOnABlockedTile",
                  [] {
                      return path_boards::drawnGrid({"..", ".#"});
                  },
                  {1, 1},
                  {1, 1},
                  {{1, 1}}},
        // Nothing links a blocked tile, and a separate island has no route to it.
        BoardCase{"ABlockedEndStandsAlone",
                  [] {
                      return path_boards::drawnGrid({"...", "..#"});
                  },
                  {0, 0},
                  {1, 2},
                  {{1, 2}}},
        BoardCase{"AnotherIslandStandsAlone",
                  [] {
                      return path_boards::drawnGrid({"..#..", "..#.."});
                  },
                  {0, 0},
                  {1, 4},
                  {{1, 4}}},
        // A blocked tile still links its open neighbours, so a walk can leave one.
        BoardCase{"LeavesABlockedStart",
                  [] {
                      return path_boards::drawnGrid({"#..", "..."});
                  },
                  {0, 0},
                  {0, 2},
                  {{0, 0}, {0, 1}, {0, 2}}}),
    [](const ::testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.name); });

// Tiles as a small graph, index order = registration order.
struct Fixture {
    PathGraph graph;
    // Grows both lists together so that they stay the same length, and returns the new tile's
    // index. The order of the add calls is the registration order, which matters for ties.
    int add(eng::vec3 p) {
        graph.positions.push_back(p);
        graph.connections.emplace_back();
        return graph.size() - 1;
    }
    // One way, and a replacement: a second call for the same tile drops its earlier links. Indices
    // are not checked, which lets a test plant a bad one.
    void link(int from, std::vector<int> to) {
        graph.connections[static_cast<size_t>(from)] = std::move(to);
    }
};

// X is at distance 2 straight from the start; Z reaches 2 a step later, via Y.
// Z is registered first, yet X had the distance first and is taken first, so the
// end (2 from each) settles on X.
TEST(PathSearch, ATileThatHadTheDistanceFirstIsTakenFirst) {
    // In indices, s, z, y, x, e are 0 to 4. Taking s sets y to 1 and x to 2 while z is still at
    // the largest float; taking y sets z to 2, behind x in the list. Then x sets e to 4, and z's
    // offer of 4 is not smaller. Breaking the tie by lowest index would give 0, 2, 1, 4 instead of
    // 0, 3, 4.
    Fixture f;
    const int s = f.add({0, 0, 0});
    const int z = f.add({0, 0, 2});
    const int y = f.add({0, 0, 1});
    const int x = f.add({2, 0, 0});
    const int e = f.add({2, 0, 2});
    f.link(s, {y, x});
    f.link(y, {z});
    f.link(x, {e});
    f.link(z, {e});
    const std::vector<int> expected{s, x, e};
    EXPECT_EQ(shortestPath(f.graph, s, e), expected);
    EXPECT_EQ(path_reference::shortestPath(f.graph, s, e), expected);
}

// A lowers Q and P to 2 in the same step. Q is registered first and listed
// first, but P already stood at a finite distance (via B) and so ahead of Q; the
// tie keeps that order and the end (1 from each) settles on P.
TEST(PathSearch, TilesLoweredTogetherKeepTheOrderTheyStoodIn) {
    // Here s, b, a, q, p, e are 0 to 5. Taking b puts p at 1 + sqrt(5), about 3.24, ahead of q,
    // which is still at the largest float. Taking a lowers both to 2, and the stable sort leaves p
    // in front. So p sets e to 3 and q's equal offer comes too late; going by index would give 0,
    // 2, 3, 5.
    Fixture f;
    const int s = f.add({0, 0, 0});
    const int b = f.add({0, 0, -1});
    const int a = f.add({1, 0, 0});
    const int q = f.add({1, 0, 1});
    const int p = f.add({2, 0, 0});
    const int e = f.add({2, 0, 1});
    f.link(s, {a, b});
    f.link(b, {p});
    f.link(a, {q, p});
    f.link(p, {e});
    f.link(q, {e});
    const std::vector<int> expected{s, a, p, e};
    EXPECT_EQ(shortestPath(f.graph, s, e), expected);
    EXPECT_EQ(path_reference::shortestPath(f.graph, s, e), expected);
}

// ---- length ------------------------------------------------------------------------

struct LengthCase {
    const char* name;
    std::vector<eng::vec3> positions;
    std::vector<std::vector<int>> connections;
    std::vector<int> path;
    float expected;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << c.name;
}

class PathLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(PathLength, CountsEachLinkBetweenPathTilesOnce) {
    const LengthCase& lc = GetParam();
    const PathGraph graph{lc.positions, lc.connections};
    EXPECT_FLOAT_EQ(pathLength(graph, lc.path), lc.expected);
    EXPECT_FLOAT_EQ(path_reference::bake(graph, lc.path), lc.expected);
}

// A link counts when its tile is passed, provided the other end is on the path and was not passed
// before. Around the square, tile 0 adds its links to 1 and 3, tile 1 the one to 2, tile 2 the one
// to 3, and tile 3 nothing: 4 in all, where summing just the steps of the path would give 3.
INSTANTIATE_TEST_SUITE_P(
    PathSearch, PathLength,
    ::testing::Values(LengthCase{"OneTile", {{0, 0, 0}, {1, 0, 0}}, {{1}, {0}}, {0}, 0.0f},
                      LengthCase{"LinkedBothWaysCountsOnce",
                                 {{0, 0, 0}, {2, 0, 0}, {2, 0, 3}},
                                 {{1}, {0, 2}, {1}},
                                 {0, 1, 2},
                                 5.0f},
                      LengthCase{"OffPathNeighboursDoNotCount",
                                 {{0, 0, 0}, {1, 0, 0}, {0, 0, 7}},
                                 {{1, 2}, {0}, {0}},
                                 {0, 1},
                                 1.0f},
                      // Around a square: the closing link from the first to the last tile is a
                      // link between path tiles too.
                      LengthCase{"ALinkBetweenNonConsecutiveTilesCounts",
                                 {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
                                 {{1, 3}, {0, 2}, {1, 3}, {2, 0}},
                                 {0, 1, 2, 3},
                                 4.0f},
                      // Only tile 1 lists the link, and by then tile 0 has been passed.
                      LengthCase{"ALinkListedOnlyBackwardsIsNotCounted",
                                 {{0, 0, 0}, {3, 0, 4}},
                                 {{}, {0}},
                                 {0, 1},
                                 0.0f},
                      LengthCase{"ThreeAxes", {{0, 0, 0}, {1, 2, 2}}, {{1}, {0}}, {0, 1}, 3.0f}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

// ---- bad input -----------------------------------------------------------------------

TEST(PathSearch, AnEndpointThatIsNotATileNamesTheArgument) {
    const PathGraph graph = path_boards::toGraph(path_boards::openGrid(2, 2));
    const struct {
        int start, end;
        const char* message;
    } cases[] = {
        {-1, 0, "start -1 is not a tile (the board has 4 tiles)"},
        {4, 0, "start 4 is not a tile"},
        {0, -3, "end -3 is not a tile"},
        {0, 4, "end 4 is not a tile"},
    };
    for (const auto& c : cases) {
        EXPECT_THAT([&] { shortestPath(graph, c.start, c.end); },
                    ThrowsMessage<std::invalid_argument>(HasSubstr(c.message)))
            << c.start << " to " << c.end;
    }
    // Start equals end here, yet it must throw, so the range check has to come before any shortcut
    // for equal ends.
    EXPECT_THAT([] { shortestPath(PathGraph{}, 0, 0); },
                ThrowsMessage<std::invalid_argument>(HasSubstr("start 0 is not a tile")));
}

TEST(PathSearch, ABrokenGraphIsReportedWhereTheSearchMeetsIt) {
    Fixture f;
    const int a = f.add({0, 0, 0});
    const int b = f.add({1, 0, 0});
    // The good neighbour is listed before the bad one, so having found b does not excuse the
    // search from checking the rest of the list.
    f.link(a, {b, 9});
    EXPECT_THAT([&] { shortestPath(f.graph, a, b); },
                ThrowsMessage<std::invalid_argument>(HasSubstr(
                    "tile 0 lists neighbour 9, which is not a tile (the board has 2 tiles)")));
    EXPECT_THAT(
        [&] {
            pathLength(f.graph, {a, b});
        },
        ThrowsMessage<std::invalid_argument>(HasSubstr("tile 0 lists neighbour 9")));

    f.link(a, {b});
    f.graph.positions[1].x = std::numeric_limits<float>::infinity();
    EXPECT_THAT([&] { shortestPath(f.graph, a, b); },
                ThrowsMessage<std::invalid_argument>(
                    HasSubstr("edge from tile 0 to tile 1 has no finite length")));

    // Leaves one position for two link lists. Even a search from a to itself has to fail, so the
    // sizes must be checked before equal ends are answered.
    f.graph.positions.pop_back();
    EXPECT_THAT(
        [&] { shortestPath(f.graph, a, a); },
        ThrowsMessage<std::invalid_argument>(HasSubstr("1 positions but 2 connection lists")));
}

TEST(PathSearch, APathEntryThatIsNotATileIsReported) {
    const PathGraph graph = path_boards::toGraph(path_boards::openGrid(1, 2));
    EXPECT_THAT(
        [&] {
            pathLength(graph, {0, 1, 5});
        },
        ThrowsMessage<std::invalid_argument>(
            HasSubstr("path entry 2 is 5, which is not a tile (the board has 2 tiles)")));
}

}  // namespace
