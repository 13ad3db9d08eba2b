// The reach of a throw: which tiles light up, in which colour, and what a tap
// on them does to the lit board.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/services/key_value_store.h"
#include "tests/board/board_checks.h"

using namespace testing_support;

namespace {

// One throw on a board of the given size. The expected squares are either listed by hand in green
// or, with diamond set, worked out by the test. The worked-out diamond takes no account of
// obstacles, so a case with obstacles has to list its squares.
struct ReachCase {
    const char* name;
    int rows, cols;
    Square player;
    int steps;
    std::vector<Square> obstacles;
    std::vector<Square> green;  // empty with `diamond`: every square of the diamond
    bool diamond;
};

class ThrowReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ThrowReach, LightsTheDiamondAroundThePlayerButNotObstacles) {
    const ReachCase& p = GetParam();
    Headless h;
    BoardScene b;
    BoardPlan plan;
    plan.rows = p.rows;
    plan.cols = p.cols;
    plan.player = p.player;
    plan.obstacles = p.obstacles;
    h.load([&](eng::Scene& s) { b.build(s, plan); });
    b.settle(h);
    b.throwDice(p.steps);

    // A copy, because the parameter is const and the diamond case appends to the list.
    std::vector<Square> green = p.green;
    if (p.diamond) {
        for (int r = 0; r < p.rows; ++r) {
            for (int c = 0; c < p.cols; ++c) {
                // Distance is counted in rows plus columns, without diagonals. Three steps from
                // (3, 3) give 4 + 8 + 12 = 24 squares, and the farthest just touch the edges of
                // the 7 by 7 board. Distance 0, the player's own tile, is left out.
                const int d = std::abs(r - p.player.row) + std::abs(c - p.player.col);
                if (d > 0 && d <= p.steps) green.push_back({r, c});
            }
        }
    }
    // Compared as a whole list, so a square lit by mistake fails as surely as one left dark.
    EXPECT_EQ(clickable(b), sorted(green));
    for (int r = 0; r < p.rows; ++r) {
        for (int c = 0; c < p.cols; ++c) {
            const Square s{r, c};
            const bool lit = std::find(green.begin(), green.end(), s) != green.end();
            // The player's tile is decided first, since it is red whatever else holds. An obstacle
            // is in no green list and so must show the plain land material.
            const eng::MaterialPtr& expected = s == p.player ? b.red : lit ? b.green : b.land;
            EXPECT_EQ(materialOf(b, s), expected) << s;
        }
    }
    EXPECT_FALSE(b.tile(p.player).isClickable) << "a bare own tile is not a destination";
    EXPECT_TRUE(b.mover->enabled()) << "the board camera takes the input";
}

// In the wall case (1, 3) is lit although the obstacle (1, 2) lies between it and the player and
// every way round is longer than 2 steps: reach is plain distance, not a walkable route. The case
// names become part of the test names, where gtest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThrowReach,
    ::testing::Values(
        // Row 0, column 0: the other two squares at distance 1 are off the board.
        ReachCase{"OneInTheCorner", 4, 6, {0, 0}, 1, {}, {{0, 1}, {1, 0}}, false},
        ReachCase{"ThreeInTheMiddle", 7, 7, {3, 3}, 3, {}, {}, true},
        // A wall of obstacles: they stay dark, the square behind them is lit.
        ReachCase{"BehindObstacles",
                  4,
                  6,
                  {1, 1},
                  2,
                  {{0, 2}, {1, 2}, {2, 2}},
                  {{0, 0}, {0, 1}, {1, 0}, {1, 3}, {2, 0}, {2, 1}, {3, 1}},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// With a throw of 2 from (0, 0), the trees at (0, 2) and (1, 1) are both at distance 2, and the
// one at (3, 5) is at distance 8.
TEST(LitTiles, TreesInReachShowWhetherTheirWeaponIsOwned) {
    Headless h;
    BoardScene b;
    TreeParts axeTree, rock;
    h.load([&](eng::Scene& s) {
        b.build(s, BoardPlan{});
        axeTree = b.addTree(s, {0, 2}, 6, game::WeaponName::Axe);   // owned
        rock = b.addTree(s, {1, 1}, 6, game::WeaponName::PickAxe);  // not owned
        b.addTree(s, {3, 5}, 6, game::WeaponName::Axe);             // out of reach
    });
    b.settle(h);
    b.throwDice(2);
    // Owning the weapon makes no difference to the tile itself: both are yellow and take a tap.
    // Only the sign over the tree tells them apart.
    for (const Square s : {Square{0, 2}, Square{1, 1}}) {
        EXPECT_EQ(materialOf(b, s), b.yellow) << s;
        EXPECT_TRUE(b.tile(s).isClickable) << s;
    }
    // The canvas is on for both trees in reach; the text and the cross on it exclude each other,
    // text for the owned weapon and cross for the missing one.
    EXPECT_TRUE(axeTree.tree->CanvasObj->activeSelf());
    EXPECT_TRUE(axeTree.tree->textObj->activeSelf());
    EXPECT_FALSE(axeTree.tree->crossObj->activeSelf());
    EXPECT_TRUE(rock.tree->CanvasObj->activeSelf());
    EXPECT_FALSE(rock.tree->textObj->activeSelf());
    EXPECT_TRUE(rock.tree->crossObj->activeSelf());
    // Its weapon is owned, so only the distance can keep this sign hidden.
    EXPECT_FALSE(b.tile(3, 5).tree->CanvasObj->activeSelf());
    EXPECT_EQ(materialOf(b, {3, 5}), b.land);
}

TEST(LitTiles, APlayerOnASpecialTileKeepsItYellowAndCanTapItToStay) {
    Headless h;
    BoardScene b;
    BoardPlan plan;
    plan.player = {1, 1};
    h.load([&](eng::Scene& s) {
        b.build(s, plan);
        // The flag can be set only after build has created the tile, and it is set before the
        // board settles and the throw is read.
        b.tile(1, 1).isSpecial = true;  // a building stands here
    });
    b.settle(h);
    b.throwDice(2);
    game::Node& own = b.tile(1, 1);
    EXPECT_EQ(materialOf(b, {1, 1}), b.yellow);
    ASSERT_TRUE(own.isClickable);

    // Taken before the tap, so that the time measured below covers the whole bounce.
    const double tapped = h.scene.time().time;
    own.OnNodeClick();
    EXPECT_TRUE(own.openMenu) << "no tree here: the building opens its menu";
    // The route runs from the player's tile to the tapped tile, and here they are the same, so the
    // square appears twice instead of the route being empty.
    EXPECT_EQ(squaresOf(b, b.walker->waypoints), (std::vector<Square>{{1, 1}, {1, 1}}));
    EXPECT_EQ(clickable(b), std::vector<Square>{}) << "the tap ends the lit state";

    // One bounce of the body, then the walk (to where he stands) starts.
    float highest = 0.0f;
    int bounces = 0;
    bool wasUp = false;
    // The condition doubles as the probe: whenever it is asked, it samples the height of the
    // tile's body before it reports whether the walk has begun. A bounce is counted when the
    // height rises through 0.5, so staying up over several samples still counts once.
    const bool started = h.runUntil(
        [&] {
            const float y = own.child->transform().localPosition().y;
            highest = std::max(highest, y);
            const bool up = y > 0.5f;
            if (up && !wasUp) ++bounces;
            wasUp = up;
            return b.walker->StartMoving;
        },
        60);
    ASSERT_TRUE(started);
    // The height is only sampled, so the highest sample may fall a little short of the true peak;
    // the margin allows for that.
    EXPECT_NEAR(highest, 2.0f, 0.05f);
    EXPECT_EQ(bounces, 1);
    EXPECT_NEAR(h.scene.time().time - tapped, 0.2, 0.04) << "0.1 s up and 0.1 s down";
    EXPECT_EQ(b.walker->transform().parent(), &b.walkers->transform());
}

TEST(LitTiles, TapOnALitTileDimsTheRestButKeepsTargetAndOwnTileAndLockedLooks) {
    Headless h;
    BoardScene b;
    // The test makes this material itself, so finding the same pointer on the tile later proves
    // that nothing repainted it.
    const eng::MaterialPtr locked = eng::makeMaterial("locked", eng::vec4(0.5f));
    BoardPlan plan;
    plan.obstacles = {{0, 2}};  // a locked area's tile
    h.load([&](eng::Scene& s) {
        b.build(s, plan);
        b.tile(0, 2).isLocked = true;
        b.tile(0, 2).meshR->material = locked;
    });
    b.settle(h);
    // No throw has been read yet, so the tile is unlit and the tap must not produce a route.
    b.tile(3, 5).OnNodeClick();
    EXPECT_TRUE(b.walker->waypoints.empty()) << "a dark tile ignores taps";

    b.throwDice(2);
    b.tile(1, 1).OnNodeClick();
    EXPECT_EQ(b.walker->targetNode.get(), &b.tile(1, 1));
    EXPECT_EQ(clickable(b), std::vector<Square>{});
    EXPECT_EQ(materialOf(b, {1, 1}), b.green) << "the target stays lit";
    EXPECT_EQ(materialOf(b, {0, 0}), b.red) << "the player's tile stays red";
    // The locked tile is within distance 2, so a dimming step that painted the whole reach with
    // the land material would wipe out its look.
    EXPECT_EQ(materialOf(b, {0, 2}), locked);
    // Two steps from the corner cover five squares: (1, 1) is the target and (0, 2) is locked,
    // which leaves these three to go dark.
    for (const Square s : {Square{0, 1}, Square{1, 0}, Square{2, 0}})
        EXPECT_EQ(materialOf(b, s), b.land) << s;
    // The target is two steps away, but no step has been walked yet, so the counter still shows
    // the full throw.
    EXPECT_EQ(b.movesText->text(), "2") << "the steps counter shows what is left";
    EXPECT_TRUE(b.movesText->gameObject().activeSelf());
}

struct TapFeedbackCase {
    const char* name;
    Square tapped;  // the player stands on (0,0); a tree stands on (0,2)
};

class TapFeedback : public ::testing::TestWithParam<TapFeedbackCase> {};

// Runs for a bare tile and for a tree tile, so that both kinds of tap are held to the same
// feedback.
TEST_P(TapFeedback, ARippleAtThePlayersHeightOnTheTileAndTheNormalViewBack) {
    const TapFeedbackCase& p = GetParam();
    Headless h;
    BoardScene b;
    h.load([&](eng::Scene& s) {
        b.build(s, BoardPlan{});
        b.addTree(s, {0, 2}, 6, game::WeaponName::Axe);
        // The game manager refers to the ripple by its template name, so the name registered here
        // and the one in ripplePar must match. The object it creates is called Ripple with a
        // capital, which is what the search below looks for.
        s.addTemplate("ripple",
                      [](eng::Scene& sc) -> eng::GameObject& { return sc.createObject("Ripple"); });
        b.gm->ripplePar = "ripple";
    });
    b.settle(h);
    b.throwDice(2);
    // Checked before the tap, so that finding the overview off afterwards can only mean that it
    // was switched off since.
    ASSERT_TRUE(b.overview->gameObject().activeSelf());
    game::Node& tile = b.tile(p.tapped);
    tile.OnNodeClick();

    EXPECT_FALSE(b.overview->gameObject().activeSelf()) << "the overview gives way";
    const eng::Transform* ripple = tile.child->transform().find("Ripple");
    ASSERT_NE(ripple, nullptr) << "the ripple rides on the tile's body";
    const eng::vec3 at = ripple->position();
    EXPECT_FLOAT_EQ(at.x, tile.transform().position().x);
    EXPECT_FLOAT_EQ(at.z, tile.transform().position().z);
    // Position across the ground comes from the tile, but height comes from the player.
    EXPECT_FLOAT_EQ(at.y, b.player->transform().position().y);
}

INSTANTIATE_TEST_SUITE_P(Cases, TapFeedback,
                         ::testing::Values(TapFeedbackCase{"BareTile", {1, 0}},
                                           TapFeedbackCase{"TreeTile", {0, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TapObjectiveCase {
    const char* name;
    bool rollDoneBefore;  // else "Roll" is the current objective, then "Cut Wood"
    bool onTree;          // tap the tree on (0,2), else the bare (1,0)
    bool barShown;        // the cut-wood progress bar replaces the objective text
};

class TapObjectives : public ::testing::TestWithParam<TapObjectiveCase> {};

// A tap is the "Roll" objective; a tap on a tree during "Cut Wood" swaps the
// objective text for the progress bar.
TEST_P(TapObjectives, ATapCompletesRollAndATreeTapBringsTheCutWoodBar) {
    const TapObjectiveCase& p = GetParam();
    Headless h;
    BoardScene b;
    Objectives o;
    h.load([&](eng::Scene& s) {
        // The finished objective has to be in the store before the objectives are added, so that
        // they start at Cut Wood.
        if (p.rollDoneBefore) s.system<eng::KeyValueStore>().setString("Roll", "isDone");
        b.build(s, BoardPlan{});
        b.addTree(s, {0, 2}, 6, game::WeaponName::Axe);
        o = addObjectives(s, b, {"Roll", "Cut Wood", "Sell wood"});
        // Index 1 is Cut Wood, following the order of the names passed in the line above.
        o.tm->tutorial[1].TotalCount = 5;
    });
    b.settle(h);
    ASSERT_EQ(o.tm->currentStep(), p.rollDoneBefore ? "Cut Wood" : "Roll");
    // Both are set by hand to the look before a tap, so a bar seen at the end was brought by the
    // throw and tap below.
    o.txt->gameObject().setActive(true);
    o.txtBar->gameObject().setActive(false);
    b.throwDice(2);
    b.tile(p.onTree ? Square{0, 2} : Square{1, 0}).OnNodeClick();

    EXPECT_EQ(h.scene.system<eng::KeyValueStore>().getString("Roll"), "isDone");
    EXPECT_TRUE(o.tm->tutorial[0].isDone);
    EXPECT_FALSE(o.tm->tutorial[1].isDone) << "a tap is no harvest";
    // Exactly one of the two may show: the bar takes the place of the text, never a place beside
    // it.
    EXPECT_EQ(o.txtBar->gameObject().activeSelf(), p.barShown);
    EXPECT_EQ(o.txt->gameObject().activeSelf(), !p.barShown);
}

// A tree tapped while Roll is current completes Roll but brings no bar; the bar needs Cut Wood to
// be current already when the tap comes.
INSTANTIATE_TEST_SUITE_P(Cases, TapObjectives,
                         ::testing::Values(TapObjectiveCase{"RollOnABareTile", false, false, false},
                                           TapObjectiveCase{"RollOnATree", false, true, false},
                                           TapObjectiveCase{"CutWoodOnATree", true, true, true},
                                           TapObjectiveCase{"CutWoodOnABareTile", true, false,
                                                            false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Standing at a tree when a throw is read during "Cut Wood": the objective
// text comes back with the hint to tap the same tile.
TEST(LitTiles, AThrowReadAtATreeDuringCutWoodAsksForATapOnTheSameTile) {
    Headless h;
    BoardScene b;
    Objectives o;
    BoardPlan plan;
    plan.player = {1, 2};
    h.load([&](eng::Scene& s) {
        s.system<eng::KeyValueStore>().setString("Roll", "isDone");
        b.build(s, plan);
        b.addTree(s, {1, 2}, 6, game::WeaponName::Axe);
        o = addObjectives(s, b, {"Roll", "Cut Wood", "Sell wood"});
        o.tm->tutorial[1].TotalCount = 5;
    });
    b.settle(h);
    ASSERT_EQ(o.tm->currentStep(), "Cut Wood");
    // The hint depends on the player's own tile having a tree, so the test stops here if the link
    // from tile to tree is missing.
    ASSERT_TRUE(b.tile(1, 2).tree);
    // Set to the opposite of what is expected, so the checks pass only if something swaps the two
    // back.
    o.txt->gameObject().setActive(false);
    o.txtBar->gameObject().setActive(true);
    // No tile is tapped in this test; reading the throw is enough to bring the hint.
    b.throwDice(2);
    EXPECT_TRUE(o.txt->gameObject().activeSelf());
    EXPECT_FALSE(o.txtBar->gameObject().activeSelf());
    EXPECT_EQ(o.txt->text(), "Tap on same tile to continue cutting");
}

}  // namespace
