// The chain as the island builds it: records from the island data, the panel
// on the persistent screen, and a look at the panel drawn offscreen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/motion/animation.h"
#include "engine/platform/offscreen_context.h"
#include "engine/platform/offscreen_renderer.h"
#include "engine/platform/pixel_image.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_gather.h"
#include "engine/view/render_gather.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/board/turn.h"
#include "game/combat/enemy_behaviour.h"
#include "game/combat/enemy_tutorial.h"
#include "game/dice/dice_shop.h"
#include "game/objectives/tutorial_manager.h"
#include "tests/testing/headless.h"
#include "tests/testing/island_board.h"

namespace {

using testing_support::Headless;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Loads the real island data anew for each test. A test that needs saved progress writes it to the
// key-value store before calling load(), because the chain picks its current objective while the
// scene starts.
class IslandChain : public ::testing::Test {
  protected:
    testing_support::Headless h;
    content::IslandData data = content::loadIslandFile(STEPSTONE_CONTENT_DIR "/island.json");

    game::TutorialManager& load() {
        // The screen size is set before the scene loads, and one frame is run afterwards so that
        // the manager and its chain exist when they are read below.
        h.scene.input().setScreenSize(eng::vec2(kWidth, kHeight));
        h.load(content::islandScene(data));
        h.frame();
        game::GameManager* gm = game::GameManager::Instance;
        // This throws because a gtest ASSERT can only be used in a function that returns void. The
        // exception still fails the test, and no null manager is dereferenced.
        if (!gm || !gm->tutManager) throw std::runtime_error("the island has no objective chain");
        return *gm->tutManager;
    }
};

TEST_F(IslandChain, RecordsFollowTheIslandData) {
    game::TutorialManager& tm = load();
    ASSERT_EQ(tm.tutorial.size(), data.objectives.size());
    for (size_t i = 0; i < data.objectives.size(); ++i) {
        const content::ObjectiveData& plan = data.objectives[i];
        const game::Tutorial& t = tm.tutorial[i];
        SCOPED_TRACE(plan.step);
        EXPECT_EQ(t.stepName, plan.step);
        EXPECT_EQ(t.stepNo, static_cast<int>(i));
        EXPECT_EQ(static_cast<bool>(t.txtBar), plan.bar);
        EXPECT_EQ(static_cast<bool>(t.txtNorm), !plan.bar);
        EXPECT_EQ(static_cast<bool>(t.showObj), plan.pointer.has_value());
        EXPECT_EQ(static_cast<bool>(t.showCam), plan.view.has_value());
        EXPECT_EQ(t.notShowStart, !plan.viewAtStart);
        if (plan.bar) {
            EXPECT_EQ(t.TotalCount, plan.total);
            EXPECT_EQ(t.isSell, plan.sell);
        }
    }
    EXPECT_EQ(tm.currentStep(), "Roll");
    EXPECT_TRUE(tm.bg->activeInHierarchy());
    EXPECT_EQ(tm.txt->text(), "Roll the dice");
}

TEST_F(IslandChain, SavedProgressResumesMidChain) {
    // Two done and a sale half made: the panel comes up on the sale bar.
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    // A finished objective is saved under its own step name with the value "isDone". A partial
    // count goes under "Tutorial_step_" followed by the step name.
    kv.setString("Roll", "isDone");
    kv.setString("Cut Wood", "isDone");
    kv.setInt("Tutorial_step_Sell wood", 3);
    game::TutorialManager& tm = load();
    EXPECT_EQ(tm.currentStep(), "Sell wood");
    EXPECT_TRUE(tm.txtBar->gameObject().activeInHierarchy());
    EXPECT_FALSE(tm.txt->gameObject().activeInHierarchy());
    EXPECT_EQ(tm.currTxt->text(), "3");
    EXPECT_EQ(tm.totalTxt->text(), "5");
    // 3 sold of 5 gives a fill of 0.6.
    EXPECT_FLOAT_EQ(tm.fillImg->fillAmount, 0.6f);
    EXPECT_NE(tm.sourceImg->sprite, nullptr);
    EXPECT_TRUE(tm.magni->gameObject().activeInHierarchy());
    // Only one frame has run since the load, so the pointer and the place view of the resumed
    // objective are still showing.
    EXPECT_TRUE(tm.currTutorial().showObj->activeSelf());
    EXPECT_TRUE(tm.currTutorial().showCam->activeSelf());
}

// A shop menu opened in the pause after an objective is reached: closing it
// must not bring the reached objective back, and a menu still up when the
// pause ends keeps the panel away until it closes.
TEST_F(IslandChain, AMenuClosedInThePauseAfterAnObjectiveShowsTheCurrentState) {
    struct Case {
        const char* what;
        double closeAfter;  // seconds after the objective is reached
    };
    for (const Case c : {Case{"closed in the pause", 0.4}, Case{"closed after the pause", 1.6}}) {
        SCOPED_TRACE(c.what);
        eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
        kv.clear();
        for (const char* done : {"Roll", "Cut Wood", "Sell wood"}) kv.setString(done, "isDone");
        game::TutorialManager& tm = load();
        h.advance(0.5);
        ASSERT_EQ(tm.currentStep(), "SideUp");
        game::DiceShop* shop = h.scene.findObjectOfType<game::DiceShop>();
        ASSERT_NE(shop, nullptr);

        game::GameManager::Instance->StepComplete("SideUp", tm.nextStepTime);
        h.advance(0.2);
        game::showObjectivePanel(false);  // the shop's menu comes up
        h.advance(c.closeAfter - 0.2);
        EXPECT_FALSE(tm.bg->activeSelf()) << "the panel shows over the menu";
        shop->closeMenu();
        h.frame();
        const bool paused = c.closeAfter < tm.nextStepTime;
        EXPECT_EQ(tm.bg->activeSelf(), !paused) << "the reached objective is back on the panel";
        h.advance(tm.nextStepTime);
        EXPECT_TRUE(tm.bg->activeSelf());
        EXPECT_EQ(tm.currentStep(), "Unlock North Island");
        EXPECT_EQ(tm.txt->text(), "Open the north island");
    }
}

// While the reach of a throw is lit and the camera pulls back, a panel that
// would lie over a lit tile steps aside, and it comes back with the same text
// once the walk is over. A short throw leaves it where it is.
TEST_F(IslandChain, ThePanelStepsAsideFromTheLitReachWhileATileIsChosen) {
    struct Case {
        int steps;
        bool away;  // whether the panel has to step aside for this reach
    };
    for (const Case c : {Case{1, false}, Case{3, true}, Case{12, true}}) {
        SCOPED_TRACE("a throw of " + std::to_string(c.steps));
        // A fresh island each time: the walk of one case must not shape the next.
        Headless h;
        h.scene.input().setScreenSize(eng::vec2(kWidth, kHeight));
        // On the north island, open from an earlier run, where the reach
        // lies all around the player and up under the panel.
        eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
        kv.setString("Roll", "isDone");
        kv.setInt(data.areas.at(0).name, 1);
        h.load(content::islandScene(data));
        h.advance(2.0);
        ASSERT_NE(game::GameManager::Instance, nullptr);
        game::GameManager& gm = *game::GameManager::Instance;
        game::TutorialManager& tm = *gm.tutManager;
        ASSERT_EQ(tm.currentStep(), "Cut Wood");
        ASSERT_TRUE(tm.bg->activeInHierarchy());
        const std::string text = tm.txt->text(), barText = tm.txtBar->text();
        game::Follower& walker = *gm.playerScript;
        const content::GridPos spot = data.areas.at(0).spawn;
        testing_support::placeOn(gm, testing_support::tileAt(gm, spot));
        h.advance(1.0);
        gm.stepsTomove = c.steps;
        walker.RemainMoves = c.steps;
        walker.checkAvability();
        const game::Turn* turn = game::Turn::current();
        ASSERT_TRUE(turn && turn->choosing());

        // Through the pull-back and a while after it, frame by frame.
        bool wentAway = false;
        for (int i = 0; i < 240; ++i) {
            h.frame();
            const bool shown = tm.bg->activeInHierarchy();
            wentAway = wentAway || !shown;
            if (shown) {
                ASSERT_FALSE(tm.panelCoversLitTile())
                    << "the panel lies over a lit tile " << i << " frames into the choice";
            }
        }
        EXPECT_EQ(wentAway, c.away);

        // A plain lit tile: the walk ends there and the dice come back.
        game::Node* target = nullptr;
        for (const eng::Ref<game::Node>& r : gm.nodes) {
            game::Node* n = r.get();
            if (n && n->isClickable && !n->isSpecial && !n->isObstacle && n != gm.PSnode.get())
                target = n;
        }
        ASSERT_NE(target, nullptr);
        target->OnNodeClick();
        h.frame();
        EXPECT_TRUE(tm.bg->activeInHierarchy()) << "back as soon as the tile is chosen";
        ASSERT_TRUE(h.runUntil([&] { return turn->rolling(); }, 60 * 20)) << "the walk ends";
        EXPECT_TRUE(tm.bg->activeInHierarchy());
        EXPECT_EQ(tm.currentStep(), "Cut Wood");
        EXPECT_EQ(tm.txt->text(), text);
        EXPECT_EQ(tm.txtBar->text(), barText);
    }
}

// The sawmill's site waits, hidden, until the chain comes to it; once it is
// built the building is there at every start.
TEST_F(IslandChain, AnObjectiveRevealsTheSiteItLeadsTo) {
    const auto reveal =
        std::find_if(data.objectives.begin(), data.objectives.end(),
                     [](const content::ObjectiveData& o) { return o.reveals == "Sawmill"; });
    ASSERT_NE(reveal, data.objectives.end()) << "the island reveals the sawmill with an objective";
    ASSERT_NE(reveal, data.objectives.begin());
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    for (auto o = data.objectives.begin(); o + 1 != reveal; ++o) kv.setString(o->step, "isDone");
    game::TutorialManager& tm = load();
    h.advance(0.5);
    const std::string before = (reveal - 1)->step;
    ASSERT_EQ(tm.currentStep(), before);
    eng::GameObject* site = h.scene.find("Sawmill Site", true);
    ASSERT_NE(site, nullptr);
    EXPECT_FALSE(site->activeSelf()) << "shown before the chain leads there";

    game::GameManager::Instance->StepComplete(before, tm.nextStepTime);
    h.advance(tm.nextStepTime + 0.2);
    ASSERT_EQ(tm.currentStep(), reveal->step);
    EXPECT_TRUE(site->activeSelf()) << "the objective does not bring up its site";

    // Built in an earlier run: the building stands at the next start.
    Headless again;
    eng::KeyValueStore& saved = again.scene.system<eng::KeyValueStore>();
    for (const content::ObjectiveData& o : data.objectives) {
        saved.setString(o.step, "isDone");
        if (&o == &*reveal) break;
    }
    for (const content::AreaData& a : data.areas) saved.setInt(a.name, 1);
    saved.setInt("Sawmill Unlock", 1);
    again.load(content::islandScene(data));
    again.advance(0.5);
    eng::GameObject* mill = again.scene.find("Sawmill", true);
    ASSERT_NE(mill, nullptr);
    EXPECT_TRUE(mill->activeSelf()) << "the built sawmill is gone after a restart";
}

// The spawner reads the current objective when it starts: the chain must have
// picked it by then, or the prepared enemy never comes.
TEST_F(IslandChain, TheEnemyObjectiveBringsItsPreparedEnemy) {
    ASSERT_TRUE(data.enemySpawner.has_value());
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    bool found = false;
    for (const content::ObjectiveData& o : data.objectives) {
        if (o.step == "Enemy") {
            found = true;
            break;
        }
        kv.setString(o.step, "isDone");
    }
    ASSERT_TRUE(found) << "the island's chain has an enemy objective";
    game::TutorialManager& tm = load();
    EXPECT_EQ(tm.currentStep(), "Enemy");
    game::EnemyTutorial* spawner = game::EnemyTutorial::Instance;
    ASSERT_NE(spawner, nullptr);
    EXPECT_FALSE(spawner->startSpawn);
    ASSERT_TRUE(spawner->objectiveEnemy);
    EXPECT_FLOAT_EQ(spawner->objectiveEnemy->health, 40.0f);
    EXPECT_EQ(game::GameManager::Instance->Enemies.size(), 1u);
}

TEST_F(IslandChain, PanelIsDrawnInBothLayouts) {
    const std::string why = eng::OffscreenContext::unavailableReason();
    // A machine that cannot draw offscreen skips the test instead of failing it.
    if (!why.empty()) GTEST_SKIP() << "no offscreen OpenGL on this machine: " << why;
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    kv.setString("Roll", "isDone");
    kv.setString("Cut Wood", "isDone");
    kv.setInt("Tutorial_step_Sell wood", 3);
    game::TutorialManager& tm = load();
    h.advance(2.5);  // the place view has come and gone

    eng::OffscreenRenderer offscreen;
    // Gathers the scene and the UI into one new frame and draws it, so each call shows the state
    // at that moment. The picture is written to disk only when the environment variable names a
    // directory; the checks use the returned copy.
    auto shot = [&](const char* name) {
        eng::RenderFrame frame;
        eng::gatherScene(h.scene, frame);
        eng::gatherUi(h.scene, frame);
        eng::PixelImage picture = offscreen.render(frame);
        if (const char* dir = std::getenv("STEPSTONE_SHOT_DIR"))
            eng::writePng(std::string(dir) + "/" + name, picture);
        return picture;
    };
    const eng::PixelImage bar = shot("objective_bar.png");
    // Two sales bring the saved count from 3 to the total of 5 and complete the objective.
    tm.CheckSellItems(game::Item::Wood);
    tm.CheckSellItems(game::Item::Wood);
    // The chain waits nextStepTime before it moves on; the extra 0.2 seconds carry the test past
    // that moment.
    h.advance(tm.nextStepTime + 0.2);
    ASSERT_EQ(tm.currentStep(), "SideUp");
    const eng::PixelImage plain = shot("objective_text.png");

    // Along the bar, 3 of 5 filled: green at a fifth of its length, dark near its end.
    const eng::RectTransform* fillRect = tm.fillImg->getComponent<eng::RectTransform>();
    ASSERT_NE(fillRect, nullptr);
    // The rectangle is read after the panel has switched to plain text but is used on both
    // pictures, so the bar must keep its place while hidden.
    const eng::UiRect r = fillRect->screenRect();
    const int y = static_cast<int>((r.min.y + r.max.y) * 0.5f);
    // With the bar 60 percent full, a point at 20 percent lies well inside the fill and one at 90
    // percent well outside it.
    const int x20 = static_cast<int>(r.min.x + (r.max.x - r.min.x) * 0.2f);
    const int x90 = static_cast<int>(r.min.x + (r.max.x - r.min.x) * 0.9f);
    const eng::vec4 filled = bar.atScreen(x20, y);
    const eng::vec4 rest = bar.atScreen(x90, y);
    // Red and blue are capped as well, so white text or a pale plate, which is also high in green,
    // does not pass as the bar.
    auto barGreen = [](eng::vec4 c) { return c.g > 0.6f && c.r < 0.6f && c.b < 0.5f; };
    EXPECT_TRUE(barGreen(filled)) << "the bar's filled part is green";
    EXPECT_LT(rest.g, 0.3f) << "the rest of the bar is dark";
    // The plain layout has no bar: plate or text where it was.
    EXPECT_FALSE(barGreen(plain.atScreen(x20, y)));
}

}  // namespace
