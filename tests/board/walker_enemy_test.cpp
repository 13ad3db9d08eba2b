// The walker and the enemies around him: the jump over an enemy he passes, and
// a throw read while an enemy is still his opponent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/combat/combat_fixture.h"

using namespace testing_support;
using game::CharacterPose;

namespace {

using WalkerAndEnemy = CombatBoard;

// The player on (0,0) walks to (0,4); an enemy stands on (0,2), in his way but
// not his target, and too far-sighted to take a turn afterwards.
TEST_F(WalkerAndEnemy, APassedEnemyIsJumpedOnceAndTheJumpCostsTheTilesItPasses) {
    build();
    game::EnemyBehaviour& e = addEnemy({0, 2});
    e.radius = 1.0f;
    // More steps than tiles, so that the arrival's reset to zero does not hide
    // a step the jump failed to count.
    b.throwDice(6);
    b.tapTile(h, {0, 4});
    ASSERT_EQ(b.walker->waypoints.size(), 5u);

    const eng::vec3 passed = b.top(0, 2);
    std::vector<int> remaining{b.walker->RemainMoves};
    int jumps = 0, jumpFrames = 0;
    CharacterPose prevState = CharacterPose::Idle;
    bool enemyMarked = false;
    float closestOnFoot = 1e9f;
    eng::vec3 landedAt{0.0f};
    for (int i = 0; i < 900 && (b.walker->StartMoving || !b.walker->waypoints.empty()); ++i) {
        h.frame();
        const CharacterPose state = b.walker->playerState();
        if (state == CharacterPose::JumpOver) {
            ++jumpFrames;
            if (prevState != CharacterPose::JumpOver) ++jumps;
            if (e.playerState() == CharacterPose::JumpedOver && e.isFlipped) enemyMarked = true;
        } else if (prevState == CharacterPose::JumpOver) {
            landedAt = b.player->transform().position();
        }
        prevState = state;
        const eng::vec3 at = b.player->transform().position();
        if (at.y < passed.y + 0.3f)
            closestOnFoot = std::min(closestOnFoot, std::abs(at.x - passed.x));
        if (b.walker->RemainMoves != remaining.back()) remaining.push_back(b.walker->RemainMoves);
    }
    EXPECT_EQ(jumps, 1) << "the same enemy is not jumped twice";
    EXPECT_NEAR(jumpFrames / 60.0, 0.8, 3.0 / 60.0) << "one jump of 0.8 s";
    EXPECT_TRUE(enemyMarked) << "the enemy shows that it is jumped over";
    EXPECT_NEAR(landedAt.x, b.top(0, 3).x, 1e-3f) << "he lands on the tile after the enemy's";
    EXPECT_NEAR(landedAt.z, b.top(0, 3).z, 1e-3f);
    EXPECT_GT(closestOnFoot, 2.0f) << "he never sets foot on the enemy's tile";
    EXPECT_EQ(remaining, (std::vector<int>{6, 5, 4, 3, 2, 0})) << "one step per tile passed";
    EXPECT_EQ(b.gm->PSnode.get(), &b.tile(0, 4));
    EXPECT_FALSE(b.walker->isFighting);
    EXPECT_TRUE(b.diceButton->activeSelf());
}

struct OpponentCase {
    const char* name;
    bool onTarget;  // the enemy stands on the tile the player last chose
};

class ThrowWithAnOpponent : public CombatBoard,
                            public ::testing::WithParamInterface<OpponentCase> {};

TEST_P(ThrowWithAnOpponent, FightsItOnTheTargetOrLetsItGoAndLightsTheTiles) {
    const OpponentCase& p = GetParam();
    build();
    game::EnemyBehaviour& e = addEnemy({0, 1});
    e.radius = 1.0f;
    e.canFight = true;
    b.walker->enemy = &e;
    target(p.onTarget ? Square{0, 1} : Square{2, 3});
    b.throwDice(3);

    if (p.onTarget) {
        EXPECT_TRUE(b.walker->isFighting);
        EXPECT_EQ(b.walker->enemy.get(), &e);
        EXPECT_EQ(b.walker->playerState(), CharacterPose::Strike);
        const eng::vec3 toEnemy = e.transform().position() - b.player->transform().position();
        EXPECT_GT(glm::dot(b.player->transform().forward(),
                           glm::normalize(eng::vec3(toEnemy.x, 0.0f, toEnemy.z))),
                  0.99f)
            << "he faces the enemy";
        for (const game::WeaponStats& w : b.smith->weaponsStat)
            EXPECT_EQ(w.weaponObj->activeSelf(), w.type == game::WeaponName::Sword);
        EXPECT_TRUE(clickable(b).empty()) << "no tiles are lit for a fight";
        EXPECT_FALSE(b.mover->enabled());
    } else {
        EXPECT_FALSE(b.walker->isFighting);
        EXPECT_EQ(b.walker->enemy.get(), nullptr);
        EXPECT_FALSE(e.canFight);
        EXPECT_EQ(clickable(b).size(), 9u) << "the diamond of 3 from the corner";
        EXPECT_TRUE(b.mover->enabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ThrowWithAnOpponent,
                         ::testing::Values(OpponentCase{"OnTheTarget", true},
                                           OpponentCase{"Elsewhere", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
