// Start-up of the board and the tiles: numbering, edge meshes, neighbour
// discovery and the regrowth of used-up trees.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/services/key_value_store.h"
#include "engine/ui/image.h"
#include "tests/board/board_checks.h"

using namespace testing_support;

namespace {

// Reversing the list after the fixture has placed the tiles makes list order and position
// disagree, so numbering by position would fail here.
TEST(BoardStartUp, TilesAreNumberedByTheirPlaceInTheRowsNotByWhereTheyStand) {
    Headless h;
    BoardScene b;
    h.load([&](eng::Scene& s) {
        b.build(s, BoardPlan{});
        // The scene lists the rows far side first: row 0 of the list stands
        // where the fixture put row 3.
        std::reverse(b.gm->Row_Col.begin(), b.gm->Row_Col.end());
        b.tile(2, 4).text =
            &s.createObject("Label", &b.tile(2, 4).gameObject()).addComponent<eng::Text>("2,4");
    });
    h.frame();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 6; ++c) {
            // The fixture still finds tiles by where it put them, so its row r is list row 3 - r:
            // tile (2, 4) must be numbered (1, 4).
            EXPECT_EQ(b.tile(r, c).rowIndex, 3 - r) << Square{r, c};
            EXPECT_EQ(b.tile(r, c).colIndex, c) << Square{r, c};
        }
    }
    // The same numbering seen through the list itself. Its last entry is (3, 5), although that
    // tile stands in the fixture's row 0.
    const game::Node& last = *b.gm->Row_Col.back().rows.back().get();
    EXPECT_EQ(last.rowIndex, 3);
    EXPECT_EQ(last.colIndex, 5);
    EXPECT_FALSE(b.tile(2, 4).text->enabled()) << "the debug label is switched off at start";
    // Four rows of six give 24; a tile registering twice or not at all changes the count.
    EXPECT_EQ(b.gm->nodes.size(), 24u) << "every tile registers itself once";
}

// One launch: what the store holds beforehand, and what the HUD must show afterwards. Both lists
// are indexed in the order Coin, Wood, Stone.
struct LaunchCase {
    const char* name;
    std::vector<std::pair<std::string, int>> saved;
    std::vector<std::string> texts;  // Coin, Wood, Stone
    std::vector<bool> rowsShown;
    int minutes;
};

class BoardLaunch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(BoardLaunch, StockShowsTheSavedCountsOrTheSceneValues) {
    const LaunchCase& p = GetParam();
    Headless h;
    // The store has to be filled before the load, because the counts are picked up during
    // start-up.
    for (const auto& [key, value] : p.saved)
        h.scene.system<eng::KeyValueStore>().setInt(key, value);
    BoardScene b;
    BoardPlan plan;
    // Wood alone starts above zero in the scene, so a first launch shows exactly one row, and a
    // saved wood count has something to override.
    plan.stock = {{game::Item::Coin, 0}, {game::Item::Wood, 4}, {game::Item::Stone, 0}};
    h.load([&](eng::Scene& s) { b.build(s, plan); });
    h.frame();
    for (size_t i = 0; i < 3; ++i) {
        const game::Supplies& s = b.gm->MainResource[i];
        EXPECT_EQ(s.mainText->text(), p.texts[i]) << game::itemName(s.itemName);
        // The number is checked along with its text, so a label that was updated without the count
        // behind it would fail.
        EXPECT_EQ(std::to_string(s.TotalItems), p.texts[i]) << game::itemName(s.itemName);
        EXPECT_EQ(s.mainText->gameObject().parentObject()->activeSelf(), p.rowsShown[i])
            << "HUD row of " << game::itemName(s.itemName);
    }
    EXPECT_EQ(b.gm->minutePlayed, p.minutes);
}

// In the second case a saved wood count of 0 beats the scene's 4 and hides the row: a saved zero
// is a value, not a missing one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoardLaunch,
    ::testing::Values(LaunchCase{"FirstLaunch", {}, {"0", "4", "0"}, {false, true, false}, 0},
                      LaunchCase{"Saved",
                                 {{"Coin", 25}, {"Wood", 0}, {"Stone", 2}, {"MinutePlayed", 7}},
                                 {"25", "0", "2"},
                                 {true, false, true},
                                 7}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the exact mark counts as done; a done objective's object comes back.
// "Open" is the first open one, which the chain itself brings up, so its
// object is not a sign of the restore.
TEST(BoardStartUp, FinishedObjectivesAreRestoredOnlyFromTheExactMark) {
    struct Saved {
        const char* step;
        const char* value;  // null: never saved
        bool done;
    };
    // The values that must not count differ from the mark by letter case, by being empty, or by a
    // trailing space. "Last" is done behind four open steps, so the restore has to look at every
    // step and not stop at the first open one.
    const std::vector<Saved> saved = {{"First", "isDone", true},    {"Open", nullptr, false},
                                      {"Lower", "isdone", false},   {"Empty", "", false},
                                      {"Spaced", "isDone ", false}, {"Last", "isDone", true}};
    Headless h;
    std::vector<std::string> names;
    for (const Saved& c : saved) {
        names.push_back(c.step);
        // A null writes no key at all, which is a different case from "Empty", where the key
        // exists and holds an empty string.
        if (c.value) h.scene.system<eng::KeyValueStore>().setString(c.step, c.value);
    }
    BoardScene b;
    Objectives o;
    h.load([&](eng::Scene& s) {
        b.build(s, BoardPlan{});
        // The objectives join the scene in the same load as the board, after the marks are in the
        // store, so their start-up can read them.
        o = addObjectives(s, b, names);
    });
    h.frame();
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(o.tm->tutorial[i].isDone, saved[i].done) << saved[i].step;
        if (i != 1) {
            EXPECT_EQ(o.unlocks[i]->activeSelf(), saved[i].done) << saved[i].step;
        }
    }
    // The chain resumes at the first step that is not done, even though a later one is.
    EXPECT_EQ(o.tm->currentStep(), "Open");
}

// The player starts at the saved spot (the last opened area's), at his own
// height; at a first launch at the scene's spot.
TEST(BoardStartUp, ThePlayerStartsAtTheSavedSpotOrTheScenesOne) {
    struct Case {
        bool saved;
        Square expected;
    };
    // Each case builds its own engine and board, so the second cannot pass on anything left over
    // from the first.
    for (const Case c : {Case{false, {0, 0}}, Case{true, {2, 3}}}) {
        SCOPED_TRACE(c.saved ? "saved" : "first launch");
        Headless h;
        BoardScene b;
        float height = 0.0f;
        h.load([&](eng::Scene& s) {
            b.build(s, BoardPlan{});
            // Read while the scene is being built, before start-up can move him, so it is the
            // height he was placed at.
            height = b.player->transform().position().y;
            if (c.saved) {
                // The saved spot has no height, only x and z, which is why y is expected to stay
                // as the scene had it.
                s.system<eng::KeyValueStore>().setFloat("PlayerX", b.top(2, 3).x);
                s.system<eng::KeyValueStore>().setFloat("PlayerZ", b.top(2, 3).z);
            }
        });
        b.settle(h);
        const eng::vec3 at = b.player->transform().position();
        EXPECT_FLOAT_EQ(at.x, b.top(c.expected.row, c.expected.col).x);
        EXPECT_FLOAT_EQ(at.z, b.top(c.expected.row, c.expected.col).z);
        EXPECT_FLOAT_EQ(at.y, height);
        EXPECT_FLOAT_EQ(b.walker->xPos, at.x) << "the spot he comes back to after a defeat";
        EXPECT_FLOAT_EQ(b.walker->zPos, at.z);
        EXPECT_EQ(b.gm->PSnode.get(), &b.tile(c.expected)) << "his tile is the one he stands on";
    }
}

// Covers edge tiles with several meshes, with a single one and locked, plus a corner tile. The
// flags, meshes and materials are set during the load because the tiles choose their look at
// start-up.
TEST(BoardTiles, EdgeAndCornerTilesTakeTheirMeshesAndRestingLook) {
    Headless h(7);
    BoardScene b;
    std::vector<eng::MeshPtr> meshes;
    // Three boxes of sizes 1, 2 and 3. They are told apart by pointer, so each needs to be a
    // separate shared mesh.
    for (int i = 0; i < 3; ++i) meshes.push_back(eng::shareMesh(eng::makeBox(eng::vec3(1.0f + i))));
    const eng::MaterialPtr locked = eng::makeMaterial("locked", eng::vec4(0.5f));
    eng::MaterialPtr sideMat;
    h.load([&](eng::Scene& s) {
        b.build(s, BoardPlan{});
        sideMat = eng::makeMaterial("edge", eng::vec4(0.8f));
        // Makes a tile an edge that is turned by 90 degrees and may draw from the first `count`
        // meshes.
        auto edge = [&](game::Node& n, size_t count) {
            n.isEnode = true;
            n.yRot = 90.0f;
            n.sideMat = sideMat;
            n.corners.assign(meshes.begin(), meshes.begin() + static_cast<long>(count));
        };
        edge(b.tile(0, 1), 3);
        edge(b.tile(0, 2), 1);
        edge(b.tile(0, 3), 3);
        b.tile(0, 3).isLocked = true;
        // The locked tile gets a material of its own, so that keeping it can be told from taking
        // the edge material.
        b.tile(0, 3).meshR->material = locked;
        game::Node& corner = b.tile(0, 0);
        corner.isCnode = true;
        corner.sideMat = sideMat;
        corner.corners = meshes;
    });
    h.frame();

    // Gives the place of the drawn mesh in the list, or -1 for a mesh from elsewhere. The -1 lands
    // in the set of drawn meshes and makes the comparison fail.
    auto meshIndex = [&](const game::Node& n) {
        const auto it = std::find(meshes.begin(), meshes.end(), n.meshFilter->mesh);
        return it == meshes.end() ? -1 : static_cast<int>(it - meshes.begin());
    };
    struct Expect {
        Square at;
        std::set<int> meshes;  // every entry that may be drawn, all of which show up
        float yRot;
        bool lockedLook;
    };
    const Expect cases[] = {
        {{0, 1}, {0, 1, 2}, 90.0f, false},  // three edge meshes, the stone one included
        {{0, 2}, {0}, 90.0f, false},        // a single edge mesh is always drawn
        {{0, 3}, {0, 1, 2}, 90.0f, true},   // locked: keeps its look, rests on the edge material
        {{0, 0}, {0}, 0.0f, false},         // corner: entry 0, body not turned
    };
    for (const Expect& e : cases) {
        game::Node& n = b.tile(e.at);
        // Begins with the mesh picked at start-up, then collects 60 more picks. If three meshes
        // are equally likely, the chance of missing one in 61 picks is below one in a billion.
        std::set<int> drawn{meshIndex(n)};
        for (int i = 0; i < 60; ++i) {
            n.changeCorners();
            drawn.insert(meshIndex(n));
        }
        // The sets must match both ways: a mesh outside the expected ones fails, and so does an
        // expected one that never came up.
        EXPECT_EQ(drawn, e.meshes) << e.at;
        EXPECT_NEAR(n.child->transform().localEulerAngles().y, e.yRot, 1e-3f) << e.at;
        // orgMat is the material the tile rests on, and it is the edge material even when locked.
        // What is drawn differs: the locked tile still shows its own.
        EXPECT_EQ(n.orgMat, sideMat) << e.at;
        EXPECT_EQ(n.meshR->material, e.lockedLook ? locked : sideMat) << e.at;
    }
    EXPECT_EQ(b.tile(1, 1).meshR->material, b.land) << "a plain tile keeps its material";
}

// After discovery every tile lists exactly its enterable orthogonal
// neighbours, each once, and every probe that met a tile has switched off.
void expectDiscovered(const BoardScene& b) {
    for (int r = 0; r < b.plan.rows; ++r) {
        for (int c = 0; c < b.plan.cols; ++c) {
            const game::Node& n = b.tile(r, c);
            EXPECT_EQ(sorted(squaresOf(b, n.connections)), sorted(enterableNeighbours(b, {r, c})))
                << "connections of " << Square{r, c};
            // Listed in the order of the tile's checkers, left, right, next row, previous row, so
            // that k picks the probe for the same square.
            const Square probed[4] = {{r, c - 1}, {r, c + 1}, {r + 1, c}, {r - 1, c}};
            for (size_t k = 0; k < 4; ++k) {
                const Square& at = probed[k];
                const bool offBoard =
                    at.row < 0 || at.col < 0 || at.row >= b.plan.rows || at.col >= b.plan.cols;
                // Only a probe hanging over the edge of the board meets nothing and stays on; tile
                // (0, 0) keeps probes 0 and 3. A probe over an obstacle still switches off,
                // because an obstacle is a tile even though it is not linked.
                EXPECT_EQ(n.checkers[k]->activeSelf(), offBoard)
                    << "probe " << k << " of " << Square{r, c} << " over " << at;
            }
        }
    }
}

TEST(BoardTiles, DiscoveryLinksEnterableNeighboursAndSkipsObstacles) {
    Headless h;
    BoardScene b;
    BoardPlan plan;
    // Two obstacles side by side, so one of them also has a blocked neighbour: (1, 2) must leave
    // out (2, 2) and ends with three links.
    plan.obstacles = {{1, 2}, {2, 2}};
    h.load([&](eng::Scene& s) { b.build(s, plan); });
    // Stops before the 0.8 s delay is over; settling afterwards runs past it.
    h.advance(0.5);
    for (const auto& n : b.gm->nodes)
        EXPECT_TRUE(n->connections.empty()) << "discovery waits 0.8 s";
    b.settle(h);
    expectDiscovered(b);
    // The obstacle links its enterable neighbours, but no tile links it.
    EXPECT_EQ(sorted(squaresOf(b, b.tile(1, 2).connections)),
              (std::vector<Square>{{0, 2}, {1, 1}, {1, 3}}));
    // The fourth neighbour, (1, 2), is an obstacle and so is left out.
    EXPECT_EQ(sorted(squaresOf(b, b.tile(1, 1).connections)),
              (std::vector<Square>{{0, 1}, {1, 0}, {2, 1}}));
}

TEST(BoardTiles, RediscoveryAfterAnUnlockRebuildsEveryListFromEmpty) {
    Headless h;
    BoardScene b;
    BoardPlan plan;
    plan.obstacles = {{1, 2}};
    h.load([&](eng::Scene& s) { b.build(s, plan); });
    b.settle(h);
    // The area opens; a stale link left on a tile must not survive either.
    b.tile(1, 2).isObstacle = false;
    // Tile (3, 5) is nowhere near (0, 0), so no probe could find it again. It would remain only if
    // new links were added to the old list.
    b.tile(0, 0).connections.push_back(&b.tile(3, 5));
    // A direct call skips the start-up delay, so two frames are enough for the probes to report.
    b.gm->findConnection();
    h.frames(2);
    expectDiscovered(b);
    // The opened square (1, 2) now appears, bringing the list to all four neighbours.
    EXPECT_EQ(sorted(squaresOf(b, b.tile(1, 1).connections)),
              (std::vector<Square>{{0, 1}, {1, 0}, {1, 2}, {2, 1}}));
}

// The bar's fill after each throw that does not yet bring the tree back. The throw that does adds
// no entry, so a time of 3 has two fills.
struct RegrowCase {
    float regenTime;
    std::vector<float> fillsBeforeRegrowth;
};

// Follows one tree through a full round: standing, felled, counting throws, and standing again
// with everything reset.
class TreeRegrowth : public ::testing::TestWithParam<RegrowCase> {};

TEST_P(TreeRegrowth, CountsDiceThrowsOnTheBarAndGrowsBack) {
    const RegrowCase& p = GetParam();
    Headless h;
    BoardScene b;
    TreeParts t;
    const Square at{1, 2};
    h.load([&](eng::Scene& s) {
        b.build(s, BoardPlan{});
        t = b.addTree(s, at, 4, game::WeaponName::Axe);
        b.tile(at).regenTime = p.regenTime;
    });
    b.settle(h);
    game::Node& tile = b.tile(at);
    ASSERT_EQ(tile.tree.get(), t.tree) << "the tree finds its tile";
    EXPECT_TRUE(tile.isSpecial);
    EXPECT_EQ(tile.Tpoint.get(), t.workSpot) << "a tree's own stand spot replaces the tile's";
    // While the tree stands, the tile works from the tree's spot and the tile's own spot is kept
    // in the tree's tPoint. Felling and regrowth swap them, so it is noted here to compare with
    // later.
    eng::GameObject* tileSpot = t.tree->tPoint.get();

    // Zero hits left is what fells the tree. On the next frame the tile moves it from `tree` to
    // `storeTree` and the board lists it as regrowing.
    t.tree->HitCount = 0;  // the last blow
    h.frame();
    ASSERT_EQ(tile.storeTree.get(), t.tree);
    EXPECT_FALSE(tile.tree);
    EXPECT_FALSE(tile.isSpecial);
    EXPECT_TRUE(tile.barObj->activeSelf());
    EXPECT_EQ(tile.Tpoint.get(), tileSpot) << "the tile's own stand spot is back while it regrows";
    ASSERT_EQ(b.gm->regenTrees.size(), 1u);

    std::vector<float> fills;
    // Six throws at most, so a tree that never grows back ends the loop and fails on the counts
    // below.
    for (int throws = 0; throws < 6 && !tile.tree; ++throws) {
        // No frame runs between the tap and the checks, so the throw has to be counted within the
        // call itself.
        b.dice->OnTap();
        if (!tile.tree) {
            fills.push_back(tile.barImg->fillAmount);
            EXPECT_TRUE(tile.barObj->activeSelf());
        }
    }
    // Has to stop the test on a mismatch, because the loop below uses the recorded count to index
    // the expected fills.
    ASSERT_EQ(fills.size(), p.fillsBeforeRegrowth.size()) << "throws before the tree is back";
    for (size_t i = 0; i < fills.size(); ++i)
        EXPECT_NEAR(fills[i], p.fillsBeforeRegrowth[i], 1e-5f);

    EXPECT_EQ(tile.tree.get(), t.tree);
    EXPECT_TRUE(tile.isSpecial);
    EXPECT_TRUE(t.tree->enabled());
    // The hits return to the 4 the tree was added with, not to the 0 it was felled at.
    EXPECT_EQ(t.tree->HitCount, 4);
    EXPECT_EQ(t.tree->hitText->text(), "4");
    EXPECT_FALSE(tile.barObj->activeSelf());
    EXPECT_EQ(tile.barImg->fillAmount, 0.0f);
    EXPECT_EQ(tile.time, 0.0f);
    EXPECT_EQ(tile.Tpoint.get(), t.workSpot);
    EXPECT_TRUE(b.gm->regenTrees.empty()) << "the throw takes a regrown tree off the list";
    // The board's table of special objects, indexed by row and then column, must point at the tile
    // again.
    EXPECT_EQ(b.grid->specialObjects[1][2].get(), &tile.gameObject());

    b.dice->OnTap();
    // Without this a throw made while the tree stands would give the next regrowth a head start.
    EXPECT_EQ(tile.time, 0.0f) << "a standing tree counts no throws";
}

// With a time of 3 the third throw brings the tree back, after fills of 1/3 and 2/3. With 0 the
// first throw already does, so no fill is recorded.
INSTANTIATE_TEST_SUITE_P(Cases, TreeRegrowth,
                         ::testing::Values(RegrowCase{3.0f, {1.0f / 3.0f, 2.0f / 3.0f}},
                                           RegrowCase{0.0f, {}}),
                         [](const auto& info) {
                             return "RegenTime" +
                                    std::to_string(static_cast<int>(info.param.regenTime));
                         });

}  // namespace
