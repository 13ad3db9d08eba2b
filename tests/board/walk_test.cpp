// Paths on the tile graph, the ripple along a chosen path, and the walker's
// steps and health on the way.

#include <gtest/gtest.h>

#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/motion/animator.h"
#include "engine/motion/animator_controller.h"
#include "engine/motion/tween_system.h"
#include "engine/ui/image.h"
#include "tests/board/board_checks.h"

using namespace testing_support;
using game::CharacterPose;

namespace {

class BoardPaths : public ::testing::Test {
  protected:
    void build(BoardPlan plan = {}) {
        h.load([&](eng::Scene& s) { b.build(s, plan); });
        b.settle(h);
    }
    std::vector<Square> path(Square from, Square to) {
        return squaresOf(b, b.gm->GetShortestPath(&b.tile(from), &b.tile(to)).nodes());
    }

    Headless h;
    BoardScene b;
};

TEST_F(BoardPaths, EquallyShortRoutesAreSettledByRegistrationOrder) {
    build();
    // Two routes of two steps from (0,0) to (1,1): over (0,1) or over (1,0).
    // The tile that registered first is taken first and keeps the end.
    EXPECT_EQ(path({0, 0}, {1, 1}), (std::vector<Square>{{0, 0}, {0, 1}, {1, 1}}));
    // Only the order of registration changes; the links stay as they are. So the switch from (0,1)
    // to (1,0) can come from nothing but the tie-break.
    std::reverse(b.gm->nodes.begin(), b.gm->nodes.end());
    EXPECT_EQ(path({0, 0}, {1, 1}), (std::vector<Square>{{0, 0}, {1, 0}, {1, 1}}));
}

TEST_F(BoardPaths, StraightPathHasTheLengthOfItsLinks) {
    build();
    const game::FindPath p = b.gm->GetShortestPath(&b.tile(0, 0), &b.tile(0, 3));
    EXPECT_EQ(squaresOf(b, p.nodes()), (std::vector<Square>{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
    // 3 * 6 = 18. If each link were counted from both of its ends, this would be 36.
    EXPECT_FLOAT_EQ(p.length(), 18.0f) << "three links of 6, each counted once";
    EXPECT_EQ(p.ToString(), "Nodes: Tile 0,0, Tile 0,1, Tile 0,2, Tile 0,3\nLength: 18");
}

TEST_F(BoardPaths, AMissingEndIsACallerError) {
    build();
    // Each end is tested alone, so a check on just one of the two does not pass.
    EXPECT_THROW(b.gm->GetShortestPath(nullptr, &b.tile(0, 1)), std::invalid_argument);
    EXPECT_THROW(b.gm->GetShortestPath(&b.tile(0, 1), nullptr), std::invalid_argument);
}

// steps is the throw as the path code sees it, and waypoints is the list the walker would be
// given.
struct OneTileCase {
    const char* name;
    Square end;  // the player stands on (0,0)
    int steps;
    std::vector<Square> waypoints;
};

class OneTilePath : public BoardPaths, public ::testing::WithParamInterface<OneTileCase> {};

// A one-tile result (his own tile, or an end no route reaches) is walked twice
// unless the throw was a single step.
TEST_P(OneTilePath, StandsTwiceInTheWaypointsUnlessTheThrowWasOne) {
    const OneTileCase& p = GetParam();
    BoardPlan plan;
    plan.obstacles = {{0, 4}, {1, 5}};  // (0,5) is walled in
    build(plan);
    b.gm->stepsTomove = p.steps;
    std::vector<eng::Ref<game::Node>> waypoints;
    b.gm->ShortestPath(&b.tile(0, 0), &b.tile(p.end), waypoints);
    EXPECT_EQ(squaresOf(b, waypoints), p.waypoints);
    EXPECT_EQ(squaresOf(b, b.gm->path.nodes()), std::vector<Square>{p.end})
        << "the last path found";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneTilePath,
    ::testing::Values(OneTileCase{"OwnTileThrowThree", {0, 0}, 3, {{0, 0}, {0, 0}}},
                      OneTileCase{"OwnTileThrowOne", {0, 0}, 1, {{0, 0}}},
                      OneTileCase{"UnreachableThrowThree", {0, 5}, 3, {{0, 5}, {0, 5}}},
                      OneTileCase{"UnreachableThrowOne", {0, 5}, 1, {{0, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the ripple and the walk -------------------------------------------------

using BoardWalk = BoardPaths;

TEST_F(BoardWalk, TilesOfThePathPopOneAfterAnotherAndTheWalkStartsAfterTheLast) {
    build();
    b.throwDice(3);
    const double tapped = h.scene.time().time;
    // Clicks the tile directly, so no frame passes between reading the clock and the tap, and all
    // times below count from the tap.
    b.tile(0, 3).OnNodeClick();
    // The player's own tile comes first, then the three tiles he enters. The indices 0 to 3 below
    // rely on this.
    ASSERT_EQ(b.walker->waypoints.size(), 4u);

    // A pop starts when its tile's body gets its tweens. The last one hardly
    // shows: the reset of every body, made in the same frame, holds it down.
    const eng::TweenSystem& tweens = h.scene.system<eng::TweenSystem>();
    // -1 means "not seen yet". Measured times are never negative, so only the first sighting is
    // kept.
    std::vector<double> popAt(4, -1.0);
    double walkAt = -1.0;
    float playerHighest = 0.0f;
    const float playerStart = b.player->transform().position().y;
    std::vector<bool> rose(4, false);
    // Sixty frames are one second: long enough for the last pop to end at about 0.4 s, and short
    // enough that the walk is still going on. Arrival empties the waypoints, which the loop body
    // reads by index.
    for (int i = 0; i < 60; ++i) {
        h.frame();
        const double t = h.scene.time().time - tapped;
        for (size_t k = 0; k < 4; ++k) {
            eng::GameObject& body = *b.walker->waypoints[k]->child;
            if (popAt[k] < 0.0 && tweens.isTweening(body)) popAt[k] = t;
            if (body.transform().localPosition().y > 1.0f) rose[k] = true;
        }
        if (b.walker->StartMoving && walkAt < 0.0) walkAt = t;
        // The height counts only until the walk starts, so the rise can come only from the tile
        // beneath him.
        if (walkAt < 0.0)
            playerHighest =
                std::max(playerHighest, b.player->transform().position().y - playerStart);
    }
    const double frame = 1.0 / 60.0;
    // Pop k is due 0.1 * k seconds after the tap and may be seen up to one frame late: tile 2
    // between 0.2 and about 0.217 s. The 1e-6 allows for rounding.
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_GE(popAt[k], 0.1 * static_cast<double>(k) - 1e-6) << "pop of tile " << k;
        EXPECT_LE(popAt[k], 0.1 * static_cast<double>(k) + frame + 1e-6) << "pop of tile " << k;
    }
    for (size_t k = 0; k < 3; ++k) EXPECT_TRUE(rose[k]) << "tile " << k << " rises";
    // Four pops of 0.1 s each make 0.4 s.
    EXPECT_NEAR(walkAt, 0.4, 2.0 * frame + 1e-6) << "the walk starts when the last pop has ended";
    EXPECT_GT(playerHighest, 1.0f) << "the player rides the pop of his own tile";
    EXPECT_EQ(b.walker->transform().parent(), &b.walkers->transform());
}

// pathTiles includes the tile the player starts on, so it is one more than the moves he makes.
// remaining lists each value the counter takes, beginning with the throw.
struct WalkCase {
    const char* name;
    std::vector<Square> obstacles;
    int steps;
    Square target;
    size_t pathTiles;
    std::vector<int> remaining;  // the course of the steps left, arrival included
};

class WalkSteps : public BoardWalk, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkSteps, EachTileEnteredCostsAStepAndArrivalEndsTheTurn) {
    const WalkCase& p = GetParam();
    BoardPlan plan;
    plan.obstacles = p.obstacles;
    build(plan);
    b.throwDice(p.steps);
    b.tapTile(h, p.target);
    ASSERT_EQ(b.walker->waypoints.size(), p.pathTiles);
    EXPECT_FALSE(b.mover->enabled()) << "a valid tap hands the input back";
    const std::vector<int> course = courseOf<int>(
        h, [&] { return b.walker->RemainMoves; },
        [&] { return b.walker->waypoints.empty() && !b.walker->StartMoving; });
    EXPECT_EQ(course, p.remaining);

    EXPECT_EQ(b.gm->PSnode.get(), &b.tile(p.target));
    const eng::vec3 at = b.player->transform().position();
    EXPECT_NEAR(at.x, b.top(p.target.row, p.target.col).x, 1e-4f);
    EXPECT_NEAR(at.z, b.top(p.target.row, p.target.col).z, 1e-4f);
    EXPECT_EQ(b.walker->playerState(), CharacterPose::Idle);
    EXPECT_EQ(materialOf(b, p.target), b.land) << "the target rests again";
    EXPECT_EQ(materialOf(b, {0, 0}), b.land) << "so does the tile he left";
    EXPECT_TRUE(b.diceButton->activeSelf()) << "the dice button is back";
    EXPECT_EQ(b.gm->stepsTomove, 0);
    EXPECT_FALSE(b.movesText->gameObject().activeSelf());
}

// The player's tile follows his walk even when no tile's trigger hears him on
// the way (seen on the island after a stop at the market: the player reached
// the dice shop while his tile stayed the market's, and the next walk started
// from the wrong place). Each stand spot reached is his tile.
TEST_F(BoardWalk, HisTileIsTheLastStandSpotReachedEvenWithoutContacts) {
    build();
    b.player->getComponent<eng::CapsuleCollider>()->setEnabled(false);
    b.throwDice(3);
    b.tapTile(h, {0, 3});
    const std::vector<Square> course = courseOf<Square>(
        h, [&] { return squareOf(b, b.gm->PSnode.get()); },
        [&] { return b.walker->waypoints.empty() && !b.walker->StartMoving; });
    EXPECT_EQ(course, (std::vector<Square>{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
    EXPECT_EQ(b.gm->PSnode.get(), &b.tile(0, 3));
}

// The detour runs (0,0), (1,0), (1,1), (1,2), (1,3), (0,3): six tiles, five moves. Its target is
// three squares away in a straight line, so a throw of 3 allows the tap, though the way round
// costs 5. The counter therefore goes from 3 down to -2 and is not stopped at 0; only the arrival
// sets it to 0. On the straight way it is already 0 by then, so the reset does not show.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalkSteps,
    ::testing::Values(
        WalkCase{"StraightThree", {}, 3, {0, 3}, 4, {3, 2, 1, 0}},
        // (0,1) and (0,2) block the straight line: five tiles round.
        WalkCase{"DetourOfFiveForThree", {{0, 1}, {0, 2}}, 3, {0, 3}, 6, {3, 2, 1, 0, -1, -2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardWalk, EveryPathEntryHealsTwentyAndTheBarShowsBetweenOneAndNinetyNine) {
    build();
    // Health is set directly, and the bar follows only in the next frame, hence the frame before
    // the checks.
    b.walker->health = 30.0f;
    h.frame();
    EXPECT_TRUE(b.walker->healthBarGO->activeSelf());
    EXPECT_FLOAT_EQ(b.walker->Fillbar->fillAmount, 0.3f);

    b.throwDice(2);
    b.tapTile(h, {0, 2});
    ASSERT_EQ(b.walker->waypoints.size(), 3u);
    std::vector<float> health{b.walker->health};
    std::vector<int> remaining{b.walker->RemainMoves};
    // Waits for the waypoints to run out as well as for the movement to stop, and gives up after
    // 600 frames, so a walk that never ends fails the comparisons below instead of hanging.
    for (int i = 0; i < 600 && (b.walker->StartMoving || !b.walker->waypoints.empty()); ++i) {
        h.frame();
        // The bar is compared in the very frame the health changes, so it may not lag behind.
        if (b.walker->health != health.back()) {
            health.push_back(b.walker->health);
            EXPECT_TRUE(b.walker->healthBarGO->activeSelf()) << "at health " << b.walker->health;
            EXPECT_FLOAT_EQ(b.walker->Fillbar->fillAmount, b.walker->health / 100.0f);
        }
        if (b.walker->RemainMoves != remaining.back()) remaining.push_back(b.walker->RemainMoves);
    }
    // Three entries heal 20 each: 30, 50, 70, 90. The first is the player's own tile, which is why
    // there are three gains for only two steps.
    EXPECT_EQ(health, (std::vector<float>{30.0f, 50.0f, 70.0f, 90.0f}));
    EXPECT_EQ(remaining, (std::vector<int>{2, 1, 0})) << "the own tile costs no step";

    b.walker->health = 100.0f;
    h.frame();
    EXPECT_FALSE(b.walker->healthBarGO->activeSelf()) << "hidden at full health";
}

// ---- arrival at a tree ---------------------------------------------------------

struct WorkCase {
    const char* name;
    game::WeaponName weapon;  // what the tree needs
    bool owned;
    bool fruitTree;
    CharacterPose state;  // once he stands at the tree
    bool panel, pickaxePart, shakerPart;
};

class ArrivalAtATree : public BoardWalk, public ::testing::WithParamInterface<WorkCase> {
  protected:
    eng::Animator* diceLook = nullptr;
};

// The player on (0,0) throws 4 and taps the tree on (0,2): two steps are left
// when he gets there. Every other weapon is owned, so a scan that shows the
// wrong record's model or damage gives itself away.
TEST_P(ArrivalAtATree, WorksWithTheOwnedWeaponOrGivesTheRestOfTheThrowUp) {
    const WorkCase& p = GetParam();
    BoardPlan plan;
    plan.weapons.clear();
    for (const game::WeaponName w : {game::WeaponName::Axe, game::WeaponName::PickAxe,
                                     game::WeaponName::Sword, game::WeaponName::Vacuum})
        plan.weapons.emplace_back(w, w == p.weapon ? int(p.owned) : 1);
    TreeParts t;
    h.load([&](eng::Scene& s) {
        b.build(s, plan);
        t = b.addTree(s, {0, 2}, 6, p.weapon);
        t.tree->isAppleTree = p.fruitTree;
        for (game::WeaponStats& w : b.smith->weaponsStat) w.damage = 10 + static_cast<int>(w.type);
        // A die's idle animation, which the dice tap stops for the throw.
        eng::GameObject& die = s.createObject("DieLook");
        diceLook = &die.addComponent<eng::Animator>(eng::ControllerBuilder("die").build());
        b.dice->anim.push_back(diceLook);
    });
    b.settle(h);
    diceLook->setEnabled(false);
    b.throwDice(4);
    b.tapTile(h, {0, 2});
    ASSERT_FALSE(b.walker->waypoints.empty());
    ASSERT_TRUE(
        h.runUntil([&] { return !b.walker->StartMoving && b.walker->waypoints.empty(); }, 600));
    h.frame();

    EXPECT_EQ(b.gm->PSnode.get(), &b.tile(0, 2));
    EXPECT_EQ(b.walker->animScript->tree.get(), t.tree) << "the tree is the work target";
    const eng::vec3 toTree = t.tree->transform().position() - b.player->transform().position();
    const eng::vec3 flat = glm::normalize(eng::vec3(toTree.x, 0.0f, toTree.z));
    EXPECT_GT(glm::dot(b.player->transform().forward(), flat), 0.99f) << "he faces the tree";
    EXPECT_EQ(b.walker->playerState(), p.state);
    EXPECT_EQ(b.walker->weapCanva->activeSelf(), p.panel);
    if (p.panel) {
        EXPECT_EQ(b.walker->pickXc->activeSelf(), p.pickaxePart);
        EXPECT_EQ(b.walker->appleC->activeSelf(), p.shakerPart);
    }
    for (const game::WeaponStats& w : b.smith->weaponsStat) {
        EXPECT_EQ(w.weaponObj->activeSelf(), p.owned && w.type == p.weapon)
            << "model of weapon " << static_cast<int>(w.type);
    }
    if (p.owned) {
        EXPECT_EQ(b.walker->activeWeapon_Damage, 10 + static_cast<int>(p.weapon));
        EXPECT_EQ(b.walker->RemainMoves, 2) << "the steps left go into the blows";
        EXPECT_EQ(b.gm->stepsTomove, 4);
        EXPECT_FALSE(b.diceButton->activeSelf()) << "no new throw while he works";
        EXPECT_FALSE(diceLook->enabled()) << "the dice rest while he works";
    } else {
        EXPECT_EQ(b.gm->stepsTomove, 0) << "the rest of the throw is given up";
        EXPECT_FALSE(b.movesText->gameObject().activeSelf());
        EXPECT_TRUE(b.diceButton->activeSelf()) << "the turn is over";
        EXPECT_TRUE(diceLook->enabled()) << "the dice come back with their own reset";
    }

    if (p.panel) {
        // Stepping off the tile puts the panel away.
        b.player->transform().setPosition(b.top(3, 5));
        h.frames(3);
        EXPECT_FALSE(b.walker->weapCanva->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrivalAtATree,
    ::testing::Values(
        WorkCase{"AxeOwned", game::WeaponName::Axe, true, false, CharacterPose::Strike, false, false, false},
        WorkCase{"ShakerOwnedAtAFruitTree", game::WeaponName::Vacuum, true, true, CharacterPose::Shake, false, false,
                 false},
        WorkCase{"PickaxeMissing", game::WeaponName::PickAxe, false, false, CharacterPose::Idle, true, true, false},
        WorkCase{"ShakerMissing", game::WeaponName::Vacuum, false, true, CharacterPose::Idle, true, false, true},
        // The axe has no part of its own on the panel: the panel stays away.
        WorkCase{"AxeMissing", game::WeaponName::Axe, false, false, CharacterPose::Idle, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
