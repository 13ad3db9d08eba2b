// The spawner: the objective's prepared enemy, and the random enemies that
// keep the board populated afterwards.

#include <gtest/gtest.h>

#include "engine/view/virtual_camera.h"
#include "game/economy/chest.h"
#include "game/objectives/tutorial_manager.h"
#include "tests/combat/combat_fixture.h"

using namespace testing_support;

namespace {

// Adds an enemy spawner to the combat board. buildSpawner sets tm, spawner and cam while the scene
// is being built, so they are null before that call, and tm stays null when no objective is asked
// for.
class Spawner : public CombatBoard {
  protected:
    static constexpr const char* kArrow = "arrow";

    // A spawner on `at`; with `objective` a chain whose current step is the
    // enemy objective comes first.
    void buildSpawner(Square at, bool objective, BoardPlan plan = {},
                      std::function<void(eng::Scene&)> board = {}) {
        build(plan, [this, at, objective, board](eng::Scene& s) {
            // The caller's own changes come first, so special tiles and chests are in place before
            // the spawner component exists.
            if (board) board(s);
            if (objective) {
                eng::GameObject& chain = s.createObject("Objectives");
                tm = &chain.addComponent<game::TutorialManager>();
                tm->nextStepTime = 0.5f;
                // Two steps, so that finishing "Enemy", the current one at the start, leaves the
                // chain a step to move on to.
                for (const char* name : {"Enemy", "After"}) {
                    game::Tutorial t;
                    t.stepName = name;
                    tm->tutorial.push_back(t);
                }
                b.gm->tutManager = tm;
            }
            // The arrow is made inactive. The objective test expects the copy under the enemy to
            // be active, so it also proves that something switched it on.
            s.addTemplate(kArrow, [](eng::Scene& sc) -> eng::GameObject& {
                eng::GameObject& o = sc.createObject("Arrow");
                o.setActive(false);
                return o;
            });
            eng::GameObject& view = s.createObject("EnemyView");
            cam = &view.addComponent<eng::VirtualCamera>();
            eng::GameObject& o = s.createObject("EnemySpawner");
            o.transform().setPosition(b.top(at.row, at.col));
            spawner = &o.addComponent<game::EnemyTutorial>();
            spawner->enemy = kEnemy;
            spawner->arrow = kArrow;
            spawner->showCam = cam;
            spawner->tGap = 1.0f;
        });
    }

    // Counts only entries that still hold an enemy. The list may be longer than the number alive,
    // so its size is no substitute.
    int liveEnemies() const {
        int n = 0;
        for (const auto& e : b.gm->Enemies) n += e ? 1 : 0;
        return n;
    }

    game::TutorialManager* tm = nullptr;
    game::EnemyTutorial* spawner = nullptr;
    eng::VirtualCamera* cam = nullptr;
};

TEST_F(Spawner, PublishesItselfAndSpawnsAtRandomOutsideTheObjective) {
    buildSpawner({3, 5}, false);
    EXPECT_EQ(game::EnemyTutorial::Instance, spawner);
    EXPECT_TRUE(spawner->startSpawn);
    EXPECT_FALSE(spawner->objectiveEnemy);
}

TEST_F(Spawner, RandomEnemiesAvoidTakenTilesStopAtSevenAndWaitTheGap) {
    BoardPlan plan;
    plan.obstacles = {{1, 1}, {1, 2}, {2, 4}};
    buildSpawner({3, 5}, false, plan, [this](eng::Scene& s) {
        b.tile(0, 3).isSpecial = true;  // a tree or a building stands there
        b.tile(2, 2).chest = &s.createObject("Chest").addComponent<game::Chest>();
    });
    // With this gap seven enemies need about 1.4 s. The limit of 1200 frames, 20 s at 60 frames a
    // second, leaves ample room for draws that hit a taken tile.
    spawner->tGap = 0.2f;

    ASSERT_TRUE(h.runUntil([&] { return liveEnemies() == 7; }, 1200));
    h.advance(0.05);  // the last one finds its tile
    for (const auto& ref : b.gm->Enemies) {
        const Square at = squareOfEnemy(*ref);
        const game::Node& n = b.tile(at);
        EXPECT_FALSE(n.isObstacle) << at;
        EXPECT_FALSE(n.isSpecial) << at;
        EXPECT_FALSE(n.chest) << at;
        EXPECT_NE(at, (Square{0, 0})) << "never on the player's tile";
        EXPECT_NEAR(ref->transform().position().y, b.player->transform().position().y, 1e-4f);
    }
    // Two seconds are ten gaps of 0.2 s, long enough for an eighth enemy to show up if the limit
    // did not hold.
    h.advance(2.0);
    EXPECT_EQ(liveEnemies(), 7) << "seven at most";

    // The gap is lengthened before the kill, so that the wait measured below stands well clear of
    // the few frames needed to remove one enemy and place another.
    spawner->tGap = 1.0f;
    b.gm->Enemies.front()->health = 0.0f;
    ASSERT_TRUE(h.runUntil([&] { return liveEnemies() == 6; }, 10));
    // Read on the first frame that counts six, so the measured wait starts at the removal and not
    // at the moment the health was set to zero.
    const double died = h.scene.time().time;
    ASSERT_TRUE(h.runUntil([&] { return liveEnemies() == 7; }, 600));
    // The gap, then a frame or a few for drawing a free tile.
    const double waited = h.scene.time().time - died;
    EXPECT_GE(waited, 1.0) << "the next one waits for the gap";
    // The quarter second above the gap amounts to 15 frames.
    EXPECT_LT(waited, 1.25);
}

TEST_F(Spawner, PlacesThePreparedEnemyOfTheObjective) {
    buildSpawner({3, 5}, true);
    ASSERT_EQ(tm->currentStep(), "Enemy");
    EXPECT_FALSE(spawner->startSpawn);
    // A plain pointer taken from the handle: it may be used only while this enemy lives, so
    // nothing below reads it once the enemy has been beaten.
    game::EnemyBehaviour* e = spawner->objectiveEnemy.get();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(liveEnemies(), 1);
    EXPECT_EQ(squareOfEnemy(*e), (Square{3, 5}));
    EXPECT_FLOAT_EQ(e->health, 40.0f);
    EXPECT_FLOAT_EQ(e->damage, 10.0f);
    EXPECT_TRUE(e->healthBarGo->activeSelf()) << "hurt from the start, so its bar shows";
    EXPECT_EQ(cam->follow.get(), &e->gameObject());
    eng::Transform* arrow = nullptr;
    // Searched by object name, since the template gives its object the name "Arrow" while kArrow
    // is only the key it is registered under.
    for (int k = 0; k < e->transform().childCount(); ++k) {
        eng::Transform* c = e->transform().child(k);
        if (c->gameObject().name() == "Arrow") arrow = c;
    }
    ASSERT_NE(arrow, nullptr) << "the arrow hangs under the enemy";
    EXPECT_TRUE(arrow->gameObject().activeSelf());
    EXPECT_NEAR(arrow->position().y - e->transform().position().y, 12.0f, 1e-4f);

    // Nothing else comes while it lives.
    h.advance(3.0);
    EXPECT_EQ(liveEnemies(), 1);

    // Beaten: the objective is reached and random spawning starts for good.
    e->health = 0.0f;
    // Up to 8 s, which has to cover the enemy's death as well as the chain's own step time of 0.5
    // s.
    ASSERT_TRUE(h.runUntil([&] { return spawner->startSpawn; }, 60 * 8));
    EXPECT_TRUE(tm->tutorial[0].isDone);
    ASSERT_TRUE(h.runUntil([&] { return liveEnemies() == 1; }, 60 * 3));
}

TEST_F(Spawner, ADefeatDuringTheObjectivePutsItsEnemyBackAtTheSpawner) {
    buildSpawner({3, 5}, true);
    game::EnemyBehaviour* e = spawner->objectiveEnemy.get();
    ASSERT_NE(e, nullptr);
    // Moved off its square first, otherwise finding it at the spawner afterwards would prove
    // nothing.
    e->transform().setPosition(b.top(1, 1));
    b.walker->health = 0.0f;
    // This advance and the one of 0.8 s below bracket the moment of release: the enemy is back but
    // still off at 2.2 s, and on again by 3.0 s.
    h.advance(2.2);
    EXPECT_FALSE(e->enabled()) << "held still for a moment";
    const eng::vec3 at = e->transform().position();
    EXPECT_NEAR(at.x, b.top(3, 5).x, 1e-4f);
    EXPECT_NEAR(at.z, b.top(3, 5).z, 1e-4f);
    h.advance(0.8);
    EXPECT_TRUE(e->enabled());
    // Switched on is not the same as ready to fight: the returned enemy runs again but may not
    // attack yet.
    EXPECT_FALSE(e->canFight);
    EXPECT_EQ(liveEnemies(), 1);
    EXPECT_FLOAT_EQ(b.walker->health, 100.0f);
}

}  // namespace
