// An enemy's turn: who takes one, the roll, the walk toward the player's tile,
// the stop in striking range, and its health bar and death.

#include <gtest/gtest.h>

#include <set>

#include "tests/combat/combat_fixture.h"

using namespace testing_support;
using game::CharacterPose;

namespace {

using EnemyTurn = CombatBoard;

TEST_F(EnemyTurn, StartsOnItsTileAndIsListed) {
    build();
    game::EnemyBehaviour& e = addEnemy({2, 3});
    ASSERT_EQ(b.gm->Enemies.size(), 1u);
    EXPECT_EQ(b.gm->Enemies[0].get(), &e);
    EXPECT_EQ(e.playerScript.get(), b.walker);
    EXPECT_EQ(squareOfEnemy(e), (Square{2, 3}));
    EXPECT_EQ(b.tile(2, 3).enemy.get(), &e) << "the tile knows who stands on it";
}

TEST_F(EnemyTurn, OnlyAnEnemyWithinItsRadiusTakesTheTurn) {
    build();
    game::EnemyBehaviour& near = addEnemy({0, 3});  // 18 from the player
    game::EnemyBehaviour& far = addEnemy({3, 5});   // about 35 away
    near.radius = far.radius = 20.0f;
    const eng::vec3 farAt = far.transform().position();
    target({0, 0});
    for (game::EnemyBehaviour* e : {&near, &far}) e->offerTurn();
    EXPECT_TRUE(near.turn);
    EXPECT_TRUE(near.startMoving);
    EXPECT_FALSE(far.canThrow);
    EXPECT_FALSE(far.turn);
    h.frames(60);
    EXPECT_EQ(far.transform().position(), farAt) << "out of range it stays where it is";
}

TEST_F(EnemyTurn, RollsAreOneToFive) {
    build();
    game::EnemyBehaviour& e = addEnemy({3, 5});
    target({0, 0});
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        e.ThrowDice();
        seen.insert(e.moves);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5}));
}

struct CutCase {
    const char* name;
    int moves;
    size_t waypoints;  // own tile included
};

class PathCut : public CombatBoard, public ::testing::WithParamInterface<CutCase> {};

// From (0,5) to the player's tile (0,0): the own tile and five more.
TEST_P(PathCut, KeepsTheOwnTileAndAtMostTheRoll) {
    build();
    game::EnemyBehaviour& e = addEnemy({0, 5});
    target({0, 0});
    e.moves = GetParam().moves;
    e.moveToPlayer();
    ASSERT_EQ(e.waypoints.size(), GetParam().waypoints);
    for (size_t k = 0; k < e.waypoints.size(); ++k)
        EXPECT_EQ(squareOf(b, e.waypoints[k].get()), (Square{0, 5 - static_cast<int>(k)}));
}

INSTANTIATE_TEST_SUITE_P(Cases, PathCut,
                         ::testing::Values(CutCase{"RollOne", 1, 2}, CutCase{"RollThree", 3, 4},
                                           CutCase{"RollPastThePlayer", 9, 6},
                                           CutCase{"RollSpent", -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTurn, AShortRollWalksItsTilesAndDoesNotStrikeFromAfar) {
    BoardPlan plan;
    plan.cols = 8;
    build(plan);
    game::EnemyBehaviour& e = addEnemy({0, 7});  // six tiles past its own to the player
    target({0, 0});
    e.turn = true;
    e.moves = 3;
    e.moveToPlayer();
    EXPECT_EQ(e.playerState(), CharacterPose::Idle);
    const double setOff = h.scene.time().time;
    h.frame();
    EXPECT_EQ(e.playerState(), CharacterPose::Walk) << "walking";
    runTurn(e);
    // Three tiles of 6 units at 10 units a second, give or take a frame for
    // each point reached and one for the walk's end.
    EXPECT_NEAR(h.scene.time().time - setOff, 3 * plan.pitch / 10.0, 6.0 / 60.0);
    EXPECT_EQ(squareOfEnemy(e), (Square{0, 4})) << "three tiles";
    const eng::vec3 at = e.transform().position();
    EXPECT_NEAR(at.x, b.top(0, 4).x, 1e-4f);
    EXPECT_NEAR(at.y, b.top(0, 4).y, 1e-4f);
    EXPECT_EQ(e.moves, -1) << "the own tile's point costs a point too";
    EXPECT_TRUE(e.waypoints.empty());
    h.advance(2.0);
    EXPECT_FALSE(e.canFight);
    EXPECT_EQ(e.playerState(), CharacterPose::Idle);
    EXPECT_FLOAT_EQ(b.walker->health, 100.0f);
}

// A walk that ends on a tree's tile stands where the player would work it,
// not inside the trunk.
TEST_F(EnemyTurn, AWalkEndingOnATreesTileStandsAtItsWorkSpot) {
    BoardPlan plan;
    plan.cols = 8;
    TreeParts tree;
    build(plan, [&](eng::Scene& s) { tree = b.addTree(s, {0, 4}, 6, game::WeaponName::Axe); });
    game::EnemyBehaviour& e = addEnemy({0, 7});
    target({0, 0});
    e.turn = true;
    e.moves = 3;
    e.moveToPlayer();
    runTurn(e);
    ASSERT_EQ(squareOfEnemy(e), (Square{0, 4}));
    const eng::vec3 at = e.transform().position();
    const eng::vec3 spot = tree.workSpot->transform().position();
    EXPECT_NEAR(at.x, spot.x, 1e-4f);
    EXPECT_NEAR(at.z, spot.z, 1e-4f) << "it stands inside the tree";
    EXPECT_NEAR(at.y, b.top(0, 4).y, 1e-4f);
}

TEST_F(EnemyTurn, AWalkEndsBeforeATileAnotherEnemyHolds) {
    build();
    game::EnemyBehaviour& blocker = addEnemy({0, 2});
    game::EnemyBehaviour& e = addEnemy({0, 4});
    blocker.radius = 0.0f;
    target({0, 0});
    e.turn = true;
    e.moves = 5;
    e.moveToPlayer();
    runTurn(e);
    EXPECT_EQ(squareOfEnemy(e), (Square{0, 3}));
    EXPECT_NEAR(e.transform().position().x, b.top(0, 3).x, 1e-4f) << "it stops on the tile before";
    EXPECT_EQ(e.moves, 3);
    EXPECT_EQ(e.playerState(), CharacterPose::Idle);
}

// From (0,2) to the player on (0,0): the own tile's point and (0,1) cost two
// points, and on the way into (0,0) the player is within reach.
TEST_F(EnemyTurn, StoppedNearThePlayerItStrikesOncePerPointLeftPlusOne) {
    build();
    game::EnemyBehaviour& e = addEnemy({0, 2});
    e.damage = 12.0f;
    target({0, 0});
    e.turn = true;
    e.moves = 4;
    e.moveToPlayer();
    bool panelHidden = false;
    std::vector<float> health{b.walker->health};
    for (int i = 0; i < 1200 && (e.busy() || e.turn); ++i) {
        h.frame();
        if (e.canFight && !b.diceButton->activeSelf()) panelHidden = true;
        if (b.walker->health != health.back()) health.push_back(b.walker->health);
    }
    EXPECT_EQ(health, (std::vector<float>{100.0f, 88.0f, 76.0f, 64.0f})) << "three strikes";
    EXPECT_LT(eng::distance(e.transform().position(), b.player->transform().position()), 5.0f);
    EXPECT_GT(e.transform().position().x, b.top(0, 0).x + 0.5f) << "it stopped short of the tile";
    EXPECT_EQ(e.moves, -1);
    EXPECT_FALSE(e.turn);
    EXPECT_TRUE(panelHidden) << "the dice go away while it strikes";
    h.frame();
    EXPECT_TRUE(b.diceButton->activeSelf()) << "and come back when its turn is over";
    EXPECT_EQ(e.playerState(), CharacterPose::Idle);

    // The stop left its walk unfinished; the next walk starts afresh from its tile.
    e.moves = 2;
    e.moveToPlayer();
    ASSERT_FALSE(e.waypoints.empty());
    EXPECT_EQ(squareOf(b, e.waypoints.front().get()), squareOfEnemy(e));
    EXPECT_EQ(e.moveIndex, 0);
}

TEST_F(EnemyTurn, StrikesThrowAwayTheDiceInPlayAndDarkenTheTiles) {
    build();
    game::EnemyBehaviour& e = addEnemy({0, 1});
    b.throwDice(3);
    ASSERT_FALSE(clickable(b).empty());
    eng::GameObject& die = h.scene.createObject("Die");
    b.dice->dropDiceList.push_back(&die.addComponent<game::DiceDrop>());
    const eng::Ref<eng::GameObject> dieRef(&die);
    target({0, 0});
    e.turn = true;
    e.moves = 1;  // the own tile's point, then in reach on the way to (0,0)
    e.moveToPlayer();
    h.frames(30);
    EXPECT_TRUE(b.dice->dropDiceList.empty());
    EXPECT_FALSE(dieRef) << "the die is gone";
    EXPECT_TRUE(clickable(b).empty());
    runTurn(e);
    h.frame();
    EXPECT_TRUE(b.diceButton->activeSelf());
    EXPECT_EQ(b.walker->RemainMoves, 0) << "the broken-off throw is dropped";
    EXPECT_FALSE(b.mover->enabled()) << "and so is the board view of the choice";
}

// The player's jump over an enemy leaves it ducking ("Player" 8); only its
// next turn check lets it go back to idle.
TEST_F(EnemyTurn, AJumpedOverEnemyKeepsItsPoseUntilItsNextTurnCheck) {
    build();
    game::EnemyBehaviour& e = addEnemy({3, 5});
    e.isFlipped = true;
    e.setPlayerState(CharacterPose::JumpedOver);
    h.frames(10);
    EXPECT_EQ(e.playerState(), CharacterPose::JumpedOver);
    e.radius = 0.0f;  // out of range: the check alone, no walk
    e.CheckForPlayer();
    EXPECT_FALSE(e.isFlipped);
    h.frame();
    EXPECT_EQ(e.playerState(), CharacterPose::Idle);
}

struct StrikeCase {
    const char* name;
    int moves;        // left when the strikes begin
    int playerSteps;  // left of the player's throw
    int strikes;
    bool movesTextShown;  // after the last strike
};

class EnemyStrikes : public CombatBoard, public ::testing::WithParamInterface<StrikeCase> {};

// Strike events straight on the enemy: each costs the player the enemy's
// damage and the enemy a point; the one that takes it below zero ends its turn,
// and with no steps left the player's step count goes away with it.
TEST_P(EnemyStrikes, EachCostsAPointAndTheLastEndsTheTurn) {
    const StrikeCase& p = GetParam();
    build();
    game::EnemyBehaviour& e = addEnemy({3, 5});
    e.damage = 7.0f;
    b.movesText->gameObject().setActive(true);
    b.walker->RemainMoves = p.playerSteps;
    e.turn = true;
    e.moves = p.moves;
    game::Hit& strike = *e.getComponent<game::Hit>();
    for (int k = 1; k <= p.strikes; ++k) {
        ASSERT_TRUE(e.turn) << "strike " << k;
        strike.fight();
    }
    EXPECT_FALSE(e.turn);
    EXPECT_EQ(e.moves, -1);
    EXPECT_EQ(e.playerState(), CharacterPose::Idle);
    EXPECT_FLOAT_EQ(b.walker->health, 100.0f - 7.0f * static_cast<float>(p.strikes));
    EXPECT_EQ(b.movesText->gameObject().activeSelf(), p.movesTextShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyStrikes,
                         ::testing::Values(StrikeCase{"NothingLeftStrikesOnce", 0, 0, 1, false},
                                           StrikeCase{"TwoLeftStrikeThrice", 2, 0, 3, false},
                                           StrikeCase{"PlayerStillHasSteps", 1, 2, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BarCase {
    const char* name;
    float health;
    bool shown;
};

class HealthBar : public CombatBoard, public ::testing::WithParamInterface<BarCase> {};

TEST_P(HealthBar, ShowsOnlyFromOneToSeventyFour) {
    build();
    game::EnemyBehaviour& e = addEnemy({3, 5}, GetParam().health);
    h.frame();
    EXPECT_EQ(e.healthBarGo->activeSelf(), GetParam().shown);
    if (GetParam().shown) {
        EXPECT_FLOAT_EQ(e.fillbAR->fillAmount, GetParam().health / 100.0f);
    }
    EXPECT_TRUE(e.enabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, HealthBar,
                         ::testing::Values(BarCase{"Healthy", 80.0f, false},
                                           BarCase{"Hurt", 74.0f, true},
                                           BarCase{"AlmostDead", 1.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTurn, BelowOneHealthItDiesDropsItsCoinsAndVanishes) {
    build();
    game::EnemyBehaviour& e = addEnemy({3, 5}, 40.0f);
    e.RewardCoin = 7;
    e.health = 0.5f;
    h.frame();
    EXPECT_FALSE(e.enabled());
    EXPECT_TRUE(b.gm->Enemies.empty());
    EXPECT_FALSE(e.healthBarGo->activeSelf());
    EXPECT_EQ(e.playerState(), CharacterPose::Defeated);
    EXPECT_EQ(coinsMade, 0);
    h.advance(1.4);
    EXPECT_TRUE(e.gameObject().activeSelf()) << "it lies there a moment";
    h.advance(1.0);
    EXPECT_FALSE(e.gameObject().activeSelf());
    EXPECT_EQ(coinsMade, 7);
    EXPECT_EQ(b.tile(3, 5).enemy.get(), nullptr) << "its tile is free again";
}

}  // namespace
