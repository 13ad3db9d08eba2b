// Fights: the player's strikes against the enemy on his target tile, the end
// of a fight by death or by running out of steps, and the enemy's strike that
// defeats the player.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/ui/text.h"
#include "game/board/turn.h"
#include "game/combat/fight_feedback.h"
#include "tests/combat/combat_fixture.h"

using namespace testing_support;
using game::CharacterPose;
using Phase = game::TurnPhase;

namespace {

// Every tile dark and none to be tapped: the board between two turns.
void expectBoardAtRest(const BoardScene& b, const char* when) {
    for (int r = 0; r < b.plan.rows; ++r) {
        for (int c = 0; c < b.plan.cols; ++c) {
            EXPECT_EQ(materialOf(b, {r, c}), b.land)
                << when << ": tile " << Square{r, c} << " is still lit";
            EXPECT_FALSE(b.tile(r, c).isClickable) << when << ": tile " << Square{r, c};
        }
    }
}

struct FightCase {
    const char* name;
    int steps;
    float playerDamage;
    float enemyHealth;
    float enemyRadius;
    int strikes;
    float healthAfter;
    bool dies;
    bool walksOn;     // a step was left when the opponent died
    Phase afterWork;  // where the turn goes when the fight is over
};

class PlayerFight : public CombatBoard, public ::testing::WithParamInterface<FightCase> {
  protected:
    // The player on (0,0) taps the enemy's tile (0,1) and engages on the way.
    game::EnemyBehaviour& engage(const FightCase& p) {
        build();
        game::EnemyBehaviour& e = addEnemy({0, 1}, p.enemyHealth);
        e.radius = p.enemyRadius;
        // The player strikes with the smith's sword.
        for (game::WeaponStats& w : b.smith->weaponsStat) {
            if (w.type == game::WeaponName::Sword) w.damage = static_cast<int>(p.playerDamage);
        }
        b.gm->turn.setListener([this](game::TurnEvent, game::TurnPhase from, game::TurnPhase to) {
            if (from != to) phases.push_back(to);
        });
        b.throwDice(p.steps);
        b.tapTile(h, {0, 1});
        EXPECT_TRUE(h.runUntil([&] { return b.walker->isFighting; }, 300));
        return e;
    }

    // Strike events of the player's clip until the fight is over.
    int strikeUntilOver() {
        int strikes = 0;
        for (; strikes < 10 && b.walker->isFighting; ++strikes) {
            b.walker->animScript->onMessage("hit");
            EXPECT_EQ(b.movesText->text(), std::to_string(b.walker->RemainMoves))
                << "each strike shows the steps left";
            h.frames(20);
        }
        return strikes;
    }

    // The first phase after the fight's, once the turn has left it.
    std::optional<game::TurnPhase> afterWork() const {
        const auto work = std::find(phases.begin(), phases.end(), game::TurnPhase::Work);
        if (work == phases.end() || work + 1 == phases.end()) return std::nullopt;
        return *(work + 1);
    }

    std::vector<game::TurnPhase> phases;
};

TEST_P(PlayerFight, IsARaceOfStrikesAndHealth) {
    const FightCase& p = GetParam();
    game::EnemyBehaviour& e = engage(p);
    EXPECT_EQ(b.walker->enemy.get(), &e);
    EXPECT_EQ(b.walker->RemainMoves, p.steps) << "the walk into reach cost nothing";
    EXPECT_FALSE(b.diceButton->activeSelf());
    ASSERT_NE(materialOf(b, {0, 1}), b.land) << "the target tile is marked";

    EXPECT_EQ(strikeUntilOver(), p.strikes);
    EXPECT_FLOAT_EQ(e.health, p.healthAfter);
    EXPECT_EQ(b.walker->RemainMoves, p.steps - p.strikes) << "one step a strike";
    EXPECT_EQ(b.walker->enemy.get(), nullptr);

    if (p.dies) {
        EXPECT_FALSE(e.enabled());
        EXPECT_TRUE(b.gm->Enemies.empty());
        ASSERT_TRUE(
            h.runUntil([&] { return !b.walker->StartMoving && b.walker->waypoints.empty(); }, 600));
        EXPECT_EQ(b.gm->PSnode.get() == &b.tile(0, 1), p.walksOn)
            << "with a step left the player walks on to the tile it stood on";
        h.advance(2.0);
        EXPECT_EQ(coinsMade, e.RewardCoin);
    } else {
        EXPECT_TRUE(e.enabled());
        EXPECT_TRUE(b.walker->waypoints.empty());
        EXPECT_EQ(b.walker->index, 0);
        EXPECT_EQ(materialOf(b, {0, 1}), b.land) << "the target tile rests again";
        EXPECT_EQ(b.walker->playerState(), CharacterPose::Idle);
        EXPECT_FALSE(b.movesText->gameObject().activeSelf());
        // The enemies in range take their turns; this one strikes back.
        const bool inRange = p.enemyRadius > 5.0f;
        h.runUntil([&] { return !e.busy() && !e.turn; }, 1200);
        EXPECT_EQ(b.walker->health < 100.0f, inRange);
    }
    h.frame();
    EXPECT_TRUE(b.diceButton->activeSelf()) << "the dice come back once the turns are over";
    EXPECT_FALSE(b.walker->isFighting);
    // The enemies' part of the turn (in range or not) begins once the fight
    // has taken the last step; a step left is walked first.
    ASSERT_TRUE(afterWork().has_value()) << "the turn never left the fight";
    EXPECT_STREQ(game::phaseName(*afterWork()), game::phaseName(p.afterWork));
    // The tile the throw began on included, however the fight ended.
    expectBoardAtRest(b, "after the fight");
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerFight,
                         ::testing::Values(
                             // -5 after the third strike: the fourth step is not spent on it.
                             FightCase{"WonWithAStepToSpare", 4, 15.0f, 40.0f, 30.0f, 3, -5.0f,
                                       true, true, Phase::Walk},
                             FightCase{"StepsRunOut", 2, 10.0f, 40.0f, 30.0f, 2, 20.0f, false,
                                       false, Phase::EnemiesTurn},
                             FightCase{"StepsRunOutNobodyInRange", 2, 10.0f, 40.0f, 4.0f, 2, 20.0f,
                                       false, false, Phase::EnemiesTurn},
                             FightCase{"LastStepFinishesIt", 3, 15.0f, 40.0f, 30.0f, 3, -5.0f, true,
                                       false, Phase::EnemiesTurn}),
                         [](const auto& info) { return std::string(info.param.name); });

using EnemyStrike = CombatBoard;

TEST_F(EnemyStrike, OneThatLeavesThePlayerAtZeroDefeatsHim) {
    build();
    game::EnemyBehaviour& e = addEnemy({0, 1});
    const eng::Ref<game::EnemyBehaviour> enemyRef(&e);
    b.walker->health = 10.0f;
    target({0, 0});
    e.turn = true;
    e.moves = 1;  // the own tile's point, then in reach with nothing left: one strike
    e.moveToPlayer();
    ASSERT_TRUE(h.runUntil([&] { return !e.turn; }, 600));
    EXPECT_FLOAT_EQ(b.walker->health, 0.0f);
    h.frame();
    EXPECT_EQ(b.walker->p, 1) << "the defeat has begun";
    EXPECT_EQ(b.walker->playerState(), CharacterPose::Defeated);
    EXPECT_EQ(e.playerState(), CharacterPose::Idle);
    h.advance(2.5);
    EXPECT_FLOAT_EQ(b.walker->health, 100.0f) << "revived";
    EXPECT_TRUE(b.gm->Enemies.empty());
    EXPECT_FALSE(enemyRef) << "the enemies are cleared off the board";
    EXPECT_TRUE(b.diceButton->activeSelf());
}

// Struck down in a fight the throw began: the tile he threw from was red, and
// the revival moves him away from it.
TEST_F(EnemyStrike, ADefeatInAFightLeavesTheBoardAtRest) {
    build();
    game::EnemyBehaviour& e = addEnemy({0, 1});
    e.radius = 30.0f;
    e.damage = 200.0f;
    b.walker->damage = 1.0f;
    b.throwDice(2);
    b.tapTile(h, {0, 1});
    ASSERT_TRUE(h.runUntil([&] { return b.walker->isFighting; }, 300));
    ASSERT_EQ(materialOf(b, {0, 0}), b.red) << "the case needs the own tile lit";
    // The steps run out on two strikes; the enemy's turn then strikes back.
    for (int i = 0; i < 2 && b.walker->isFighting; ++i) {
        b.walker->animScript->onMessage("hit");
        h.frames(20);
    }
    h.runUntil([&] { return b.walker->p == 1; }, 1200);
    ASSERT_EQ(b.walker->p, 1) << "the enemy wins";
    h.advance(2.5);
    ASSERT_FLOAT_EQ(b.walker->health, 100.0f) << "revived";
    EXPECT_TRUE(b.diceButton->activeSelf());
    expectBoardAtRest(b, "after the revival");
}

TEST_F(EnemyStrike, AStrikeEventOnThePlayerOutsideAFightDoesNothing) {
    build();
    game::EnemyBehaviour& e = addEnemy({0, 1}, 50.0f);
    b.walker->enemy = &e;
    b.walker->RemainMoves = 3;
    b.walker->animScript->fight();
    EXPECT_FLOAT_EQ(e.health, 50.0f);
    EXPECT_EQ(b.walker->RemainMoves, 3);
}

}  // namespace

namespace {

// The board with the fight's feedback: numbers made from a small template
// (counted, with their text kept), and a knock-out notice.
class FightShown : public CombatBoard {
  protected:
    void buildShown() {
        build({}, [this](eng::Scene& s) {
            feedback = &b.gm->gameObject().addComponent<game::FightFeedback>();
            s.addTemplate("number", [this](eng::Scene& sc) -> eng::GameObject& {
                eng::GameObject& o = sc.createObject("Number");
                numbers.push_back(&sc.createObject("Label", &o).addComponent<eng::Text>());
                return o;
            });
            feedback->hitNumber = "number";
            notice = &s.createObject("KnockOut");
            notice->setActive(false);
            feedback->knockOutPanel = notice;
        });
    }

    game::FightFeedback* feedback = nullptr;
    eng::GameObject* notice = nullptr;
    std::vector<eng::Ref<eng::Text>> numbers;
};

TEST_F(FightShown, EachStrikeShowsItsDamageOverWhoTookIt) {
    buildShown();
    game::EnemyBehaviour& e = addEnemy({0, 1}, 100.0f);
    for (game::WeaponStats& w : b.smith->weaponsStat) {
        if (w.type == game::WeaponName::Sword) w.damage = 15;
    }
    b.throwDice(2);
    b.tapTile(h, {0, 1});
    ASSERT_TRUE(h.runUntil([&] { return b.walker->isFighting; }, 300));
    b.walker->animScript->onMessage("fight");
    ASSERT_EQ(numbers.size(), 1u) << "the player's strike";
    EXPECT_EQ(numbers[0]->text(), "-15");
    EXPECT_EQ(numbers[0]->color(), game::FightFeedback::kEnemyHurt);
    const eng::vec3 at = numbers[0]->transform().position();
    EXPECT_NEAR(at.x, e.transform().position().x, 0.01f) << "over the enemy";
    EXPECT_GT(at.y, e.transform().position().y + 1.0f);
    h.advance(0.5);
    ASSERT_TRUE(numbers[0]);
    EXPECT_GT(numbers[0]->transform().position().y, at.y) << "it rises";
    h.advance(0.6);
    EXPECT_FALSE(numbers[0]) << "and goes";

    // The enemy's strike on the player shows in the player's colour.
    e.damage = 12.0f;
    e.getComponent<game::Hit>()->onMessage("fight");
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[1]->text(), "-12");
    EXPECT_EQ(numbers[1]->color(), game::FightFeedback::kPlayerHurt);
    EXPECT_NEAR(numbers[1]->transform().position().x, b.player->transform().position().x, 0.01f);
}

TEST_F(FightShown, AKnockOutIsShownUntilThePlayerIsBackOnHisFeet) {
    buildShown();
    game::EnemyBehaviour& e = addEnemy({0, 1});
    b.walker->health = 10.0f;
    target({0, 0});
    e.turn = true;
    e.moves = 1;
    e.moveToPlayer();
    ASSERT_TRUE(h.runUntil([&] { return b.walker->p == 1; }, 600));
    EXPECT_TRUE(notice->activeSelf()) << "shown at the knock-out";
    h.advance(2.5);
    EXPECT_FLOAT_EQ(b.walker->health, 100.0f);
    EXPECT_TRUE(notice->activeSelf()) << "still there as play goes on";
    h.advance(1.2);
    EXPECT_FALSE(notice->activeSelf()) << "and gone a moment later";
}

// An enemy whose turn comes while a shop's panel is up waits where it is, and
// walks and strikes once the panel closes, holding the dice back as it goes.
TEST_F(EnemyStrike, AnEnemysTurnWaitsWhileAShopPanelIsUp) {
    build();
    eng::GameObject& panel = h.scene.createObject("StoreMenu");
    b.dice->StoreMenu = &panel;
    game::EnemyBehaviour& e = addEnemy({0, 2});
    e.damage = 12.0f;
    target({0, 0});
    e.turn = true;
    e.moves = 4;
    e.moveToPlayer();
    const eng::vec3 from = e.transform().position();
    h.frames(120);
    EXPECT_EQ(e.transform().position(), from) << "no step while the panel is up";
    EXPECT_FLOAT_EQ(b.walker->health, 100.0f);

    panel.setActive(false);
    h.frame();
    EXPECT_FALSE(b.diceButton->activeSelf()) << "no throw while the enemies walk";
    ASSERT_TRUE(h.runUntil([&] { return !e.busy() && !e.turn; }, 1200));
    EXPECT_NE(e.transform().position(), from);
    EXPECT_FLOAT_EQ(b.walker->health, 64.0f) << "its three strikes, after the panel";
    h.frame();
    EXPECT_TRUE(b.diceButton->activeSelf());
}

}  // namespace
