// The real island: its board comes up numbered and linked, the trees stand on
// their tiles, and a defeat leaves the goods in the chest.

#include <gtest/gtest.h>
#include <map>

#include <string>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/physics/box_collider.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/board/path_search.h"
#include "game/economy/chest.h"
#include "game/economy/tree.h"
#include "tests/board/path_reference.h"
#include "tests/testing/headless.h"

namespace {

// Loads the shipped island and compares the live board with the data it was made from. The fixture
// runs the scene until the tiles have found their neighbours, and the tests then read nodes
// through `gm` and turn pointers back into row and column for comparison. The defeat tests set the
// player's health to zero and let time pass. The path test builds its own graph from the same
// nodes and expects the game's search to return the identical route before and after the board
// changes.
struct At {
    int row, col;
    bool operator==(const At&) const = default;
    bool operator<(const At& o) const { return row != o.row ? row < o.row : col < o.col; }
};

class IslandBoard : public ::testing::Test {
  protected:
    void SetUp() override {
        data = content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
        h.load(content::islandScene(data));
        h.advance(1.2);  // past neighbour discovery
        // The instance is set up by loading the scene, so it can be read only after that.
        gm = game::GameManager::Instance;
        ASSERT_NE(gm, nullptr);
    }
    game::Node& tile(int r, int c) const {
        return *gm->Row_Col.at(static_cast<size_t>(r)).rows.at(static_cast<size_t>(c)).get();
    }
    // Squares off the board count as closed, so callers can pass neighbours of an edge square
    // without checking bounds.
    bool open(int r, int c) const {
        if (r < 0 || c < 0 || r >= data.rows || c >= data.cols) return false;
        const content::Square& s = data.square({r, c});
        return s.land && s.area == 0;
    }
    // Scans the whole board for the pointer. A node that is not on it gives {-1,-1}, which equals
    // no real square.
    At where(const game::Node* n) const {
        for (int r = 0; r < data.rows; ++r) {
            for (int c = 0; c < data.cols; ++c) {
                if (&tile(r, c) == n) return {r, c};
            }
        }
        return {-1, -1};
    }

    testing_support::Headless h;
    content::IslandData data;
    game::GameManager* gm = nullptr;
};

TEST_F(IslandBoard, EveryTileOfTheStartIslandLinksItsOpenNeighboursOnce) {
    // The sizes are checked before `tile` indexes the rows, since its `at` calls throw on a bad
    // index.
    ASSERT_EQ(static_cast<int>(gm->Row_Col.size()), data.rows);
    int openTiles = 0;
    for (int r = 0; r < data.rows; ++r) {
        ASSERT_EQ(static_cast<int>(gm->Row_Col[static_cast<size_t>(r)].rows.size()), data.cols)
            << "row " << r;
        for (int c = 0; c < data.cols; ++c) {
            const game::Node& n = tile(r, c);
            EXPECT_EQ(n.rowIndex, r);
            EXPECT_EQ(n.colIndex, c);
            if (!open(r, c)) {
                EXPECT_TRUE(n.isObstacle)
                    << "water and locked areas cannot be entered: " << r << "," << c;
                continue;
            }
            ++openTiles;
            // In the order the probes report them, which is the order they
            // switch on: left, right, front, back.
            std::vector<At> expected;
            for (const At& a : {At{r, c - 1}, At{r, c + 1}, At{r + 1, c}, At{r - 1, c}}) {
                if (open(a.row, a.col)) expected.push_back(a);
            }
            std::vector<At> linked;
            for (const auto& m : n.connections) linked.push_back(where(m.get()));
            // Compares order as well as content, so a link that is doubled, missing, out of order
            // or leads to a closed tile fails. An open tile with water on its left and open land
            // elsewhere expects right, front, back.
            EXPECT_EQ(linked, expected) << "connections of " << r << "," << c;
        }
    }
    EXPECT_GT(openTiles, 30) << "the start island is there";
}

TEST_F(IslandBoard, EachTreeStandsOnItsTileAndGivesItsWorkSpot) {
    // With no harvestables the loop would pass without checking anything.
    ASSERT_FALSE(data.harvestables.empty());
    for (const content::Placement& p : data.harvestables) {
        const game::Node& n = tile(p.at.row, p.at.col);
        // Stops the test on a missing tree, because the last check in the loop dereferences it.
        ASSERT_TRUE(n.tree) << p.kind << " at " << p.at.row << "," << p.at.col;
        EXPECT_TRUE(n.isSpecial);
        EXPECT_EQ(n.Tpoint->name(), "WorkSpot") << p.kind << " at " << p.at.row << "," << p.at.col;
        EXPECT_EQ(n.Tpoint->parentObject(), &n.tree->gameObject());
    }
}

TEST_F(IslandBoard, ADefeatKeepsTheGoodsInTheChestUntilTheRevival) {
    game::Supplies& wood = *gm->AssginResource(game::Item::Wood);
    game::setSupplyCount(h.scene, wood, 5);
    gm->playerScript->health = 0.0f;
    // One second is long enough for the goods to reach the chest; the totals are read before the
    // revival.
    h.advance(1.0);
    const game::Chest* chest = h.scene.findObjectOfType<game::Chest>();
    ASSERT_NE(chest, nullptr) << "the player stands on the drop, yet the chest stays shut";
    // `wood` refers to an element of `MainResource`, so subtracting the start of the array gives
    // its index, and the chest keeps its supplies in the same order. A third element would give 2.
    const auto woodAt = static_cast<size_t>(&wood - gm->MainResource.data());
    EXPECT_EQ(chest->chestSupply.at(woodAt).TotalItems, 5);
    // Together with the 5 in the chest this shows the goods were moved, not copied.
    EXPECT_EQ(wood.TotalItems, 0);
}

TEST_F(IslandBoard, AfterADefeatTheBoardNamesTheTileThePlayerWasSentHomeTo) {
    game::Follower& player = *gm->playerScript;
    const At home = where(gm->PSnode.get());
    ASSERT_EQ(home, (At{data.playerStart.row, data.playerStart.col}));
    // A fight far from home: the player stands on another open tile.
    const At away{2, 10};
    ASSERT_TRUE(open(away.row, away.col));
    const eng::vec3 spot = tile(away.row, away.col).Tpoint->transform().position();
    // Only x and z change; the player keeps his own height.
    player.transform().setPosition({spot.x, player.transform().position().y, spot.z});
    // The board learns of the new tile over the following frames, so `PSnode` is not read straight
    // after the move.
    h.frames(3);
    ASSERT_EQ(where(gm->PSnode.get()), away);
    // Arrived there, he stands on that tile's body, as after every walk.
    player.checkAvability();
    h.frames(3);
    // The home tile misses his arrival, as contacts sometimes do.
    const std::vector<eng::Collider*> homeColliders =
        tile(home.row, home.col).gameObject().getComponentsInChildren<eng::Collider>();
    // If there were no colliders to switch off, the missed arrival would not be staged and the
    // test would prove nothing.
    ASSERT_FALSE(homeColliders.empty());
    // With these off, contact with the home tile cannot update `PSnode`, so the revival has to
    // name the tile by itself.
    for (eng::Collider* c : homeColliders) c->setEnabled(false);
    player.health = 0.0f;
    h.advance(3.0);
    for (eng::Collider* c : homeColliders) c->setEnabled(true);
    // Full health shows that the revival has happened, so the checks after it do not judge a
    // player who is still down.
    ASSERT_FLOAT_EQ(player.health, 100.0f) << "revived";
    EXPECT_EQ(where(gm->PSnode.get()), home) << "the board counts the next throw from there";
    const eng::vec3 homeSpot = tile(home.row, home.col).Tpoint->transform().position();
    EXPECT_NEAR(player.transform().position().x, homeSpot.x, 0.01f);
    EXPECT_NEAR(player.transform().position().z, homeSpot.z, 0.01f);
}

}  // namespace

namespace {

// The board's graph built afresh, as a search reads it, and the sort-every-step
// search run on it.
std::vector<const game::Node*> referencePath(const game::GameManager& gm, const game::Node* from,
                                             const game::Node* to) {
    game::PathGraph graph;
    std::vector<const game::Node*> live;
    std::map<const game::Node*, int> indexOf;
    for (const auto& r : gm.nodes) {
        const game::Node* n = r.get();
        // Skips empty entries and repeats, so indices run without gaps: A, null, B, A gives A 0
        // and B 1.
        if (!n || indexOf.count(n)) continue;
        indexOf[n] = static_cast<int>(live.size());
        live.push_back(n);
    }
    graph.connections.resize(live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        // Positions are read afresh at each call, so a tile that has just moved counts at its new
        // place.
        graph.positions.push_back(live[i]->transform().position());
        for (const auto& c : live[i]->connections)
            graph.connections[i].push_back(indexOf.at(c.get()));
    }
    std::vector<const game::Node*> out;
    // Both ends must be among the board's nodes, or `at` throws. The indices that come back are
    // turned into nodes through `live`.
    for (int i : path_reference::shortestPath(graph, indexOf.at(from), indexOf.at(to))) {
        out.push_back(live[static_cast<size_t>(i)]);
    }
    return out;
}

}  // namespace

// The search keeps the graph between calls; when the board changes under it
// (an area opens, a tile moves) its answers must still be the reference's.
TEST_F(IslandBoard, PathsMatchTheReferenceSearchAsTheBoardChanges) {
    // Takes in locked land too, so some pairs have an end that cannot be entered at first.
    std::vector<game::Node*> land;
    for (int r = 0; r < data.rows; ++r) {
        for (int c = 0; c < data.cols; ++c) {
            if (data.square({r, c}).land) land.push_back(&tile(r, c));
        }
    }
    ASSERT_GT(land.size(), 100u);
    // A fixed seed gives the same pairs on every run. The state carries on between calls, so each
    // comparison continues the sequence with new draws.
    uint64_t seed = 12345;
    auto pick = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The multiplication wraps at 64 bits by design. The low bits of such a generator repeat
        // quickly, so the shift drops 33 of them before the remainder is taken.
        return land[(seed >> 33) % land.size()];
    };
    auto compare = [&](const char* when) {
        for (int k = 0; k < 60; ++k) {
            game::Node* a = pick();
            game::Node* b = pick();
            std::vector<const game::Node*> got;
            // The result is held in a named variable so that it outlives the loop over its nodes.
            const game::FindPath found = gm->GetShortestPath(a, b);
            for (const auto& n : found.nodes()) got.push_back(n.get());
            // The whole route must agree, not just its length, so equal-length routes have to be
            // settled the same way in both searches.
            ASSERT_EQ(got, referencePath(*gm, a, b))
                << when << ": " << a->gameObject().name() << " to " << b->gameObject().name();
        }
    };
    compare("at start");

    // Every locked area opens and the board finds its neighbours again.
    int opened = 0;
    for (int r = 0; r < data.rows; ++r) {
        for (int c = 0; c < data.cols; ++c) {
            if (data.square({r, c}).land && data.square({r, c}).area > 0) {
                tile(r, c).isObstacle = false;
                ++opened;
            }
        }
    }
    // If nothing had been locked, the next comparison would only repeat the first one's board.
    ASSERT_GT(opened, 0);
    // Runs after the obstacles are cleared, so the new links can include the opened tiles; the
    // frames that follow give the discovery time to finish.
    gm->findConnection();
    h.frames(3);
    compare("after the areas opened");

    // A tile raised high makes every route over it longer.
    game::Node* raised = land[land.size() / 2];
    // Changes a position but no link, and no frame runs before the comparison, so the search has
    // to notice the move when it is called.
    raised->transform().setPosition(raised->transform().position() + eng::vec3(0, 40, 0));
    compare("after a tile moved");
}
