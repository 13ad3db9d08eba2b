/*
 * Checks how a chain of objectives starts, advances, counts and ends, in a headless scene. A
 * fixture turns a list of records into a board, a panel and an objective manager, and keeps
 * pointers to their parts. A test writes any saved progress, builds the scene, then reports
 * completions through the game manager and steps time forward. Results are read back from the
 * manager's records, the panel widgets, the key-value store and the analytics events. Saved keys
 * must be in place before the build, because the manager picks its current objective from them at
 * its start.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/motion/animation.h"
#include "engine/services/analytics.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/board/game_manager.h"
#include "game/board/supplies.h"
#include "game/feedback/game_analytics_manager.h"
#include "game/objectives/tutorial_manager.h"
#include "tests/testing/headless.h"

using game::GameManager;
using game::Item;
using game::Supplies;
using game::Tutorial;
using game::TutorialManager;

namespace {

// One objective of a fixture chain.
struct Rec {
    // The name is also the save key, the end of the quote and part of the helper objects' names,
    // so it has to be unique within a chain.
    std::string name;
    // Decides which text object the record points at: Plain sets txtNorm, Bar sets txtBar, and
    // None sets neither.
    enum Layout { Plain, Bar, None } layout = Plain;
    Item item = Item::Wood;
    int total = 0;
    bool sell = false;
};

// The tests address these by position, so the order matters: index 1 is the one counted objective,
// with a target of 5 wood, and index 3 is the one reached early.
const std::vector<Rec> kFiveSteps = {
    {"Roll"}, {"Cut Wood", Rec::Bar, Item::Wood, 5}, {"SideUp"}, {"Land2"}, {"Enemy"}};

// A chain on a bare board: a game manager with a small stock, the analytics
// sender, and the objective manager with its panel under its own object.
class ChainTest : public ::testing::Test {
  public:
    std::unique_ptr<testing_support::Headless> hp = std::make_unique<testing_support::Headless>();
    testing_support::Headless* hq = hp.get();
    GameManager* gm = nullptr;
    TutorialManager* tm = nullptr;
    eng::GameObject* bg = nullptr;
    eng::Text* txt = nullptr;
    eng::Text* txtBar = nullptr;
    eng::Text* currTxt = nullptr;
    eng::Text* totalTxt = nullptr;
    eng::Image* fill = nullptr;
    eng::Image* icon = nullptr;
    eng::GameObject* magni = nullptr;
    std::vector<eng::GameObject*> pointers;  // showObj of each record
    std::vector<eng::GameObject*> reveals;   // unlockObj of each record
    std::shared_ptr<eng::Sprite> woodIcon = std::make_shared<eng::Sprite>();

    // A fresh scene, for tests that try several starts.
    void reset() {
        // The raw pointers of the fixture dangle from here until build fills them again. The
        // key-value store is reached through the scene, so saves for the next start go in after
        // this call and before build.
        hp = std::make_unique<testing_support::Headless>();
        hq = hp.get();
    }
    testing_support::Headless& hs() { return *hq; }

    eng::KeyValueStore& kv() { return hs().scene.system<eng::KeyValueStore>(); }

    void saveDone(const std::string& name) { kv().setString(name, "isDone"); }

    void build(const std::vector<Rec>& recs, int wood = 0, float nextStepTime = 1.0f) {
        woodIcon->name = "wood";
        // The arguments are captured by value because a loader can run again on a scene reload,
        // after they have gone out of scope.
        hs().load([&, recs, wood, nextStepTime](eng::Scene& s) {
            eng::GameObject& managers = s.createObject("Managers");
            gm = &managers.addComponent<GameManager>();
            managers.addComponent<game::GameAnalyticsManager>();
            Supplies coins;
            coins.itemName = Item::Coin;
            Supplies woodRec;
            woodRec.itemName = Item::Wood;
            woodRec.TotalItems = wood;
            woodRec.UiImg = woodIcon;
            Supplies stone;
            stone.itemName = Item::Stone;
            gm->MainResource = {coins, woodRec, stone};

            eng::GameObject& root = s.createObject("Objectives");
            tm = &root.addComponent<TutorialManager>();
            gm->tutManager = tm;
            tm->nextStepTime = nextStepTime;
            // The panel hangs under the manager's object, so switching the manager off hides the
            // panel too without touching the panel's own flag.
            bg = &s.createObject("Panel", &root);
            tm->bg = bg;
            auto text = [&](const char* name) -> eng::Text& {
                return s.createObject(name, bg).addComponent<eng::Text>();
            };
            txt = &text("Text");
            txtBar = &text("BarText");
            currTxt = &text("Current");
            totalTxt = &text("Total");
            fill = &s.createObject("Fill", bg).addComponent<eng::Image>();
            icon = &s.createObject("Icon", bg).addComponent<eng::Image>();
            eng::GameObject& mag = s.createObject("Magnifier", bg);
            magni = &mag;
            tm->magni = &mag.addComponent<eng::Animation>();
            tm->txt = txt;
            tm->txtBar = txtBar;
            tm->currTxt = currTxt;
            tm->totalTxt = totalTxt;
            tm->fillImg = fill;
            tm->sourceImg = icon;
            pointers.clear();
            reveals.clear();
            for (const Rec& r : recs) {
                Tutorial t;
                t.stepName = r.name;
                t.quote = "Do " + r.name;
                if (r.layout == Rec::Plain) t.txtNorm = &txt->gameObject();
                if (r.layout == Rec::Bar) t.txtBar = &txtBar->gameObject();
                t.itemName = r.item;
                t.TotalCount = r.total;
                t.isSell = r.sell;
                eng::GameObject& p = s.createObject("Pointer " + r.name);
                // Off at first, so that finding it active later proves the manager switched it on.
                // The same holds for the reveal object below.
                p.setActive(false);
                t.showObj = &p;
                pointers.push_back(&p);
                eng::GameObject& u = s.createObject("Reveal " + r.name);
                u.setActive(false);
                t.unlockObj = &u;
                reveals.push_back(&u);
                tm->tutorial.push_back(t);
            }
        });
        // One frame lets the manager start, so a current objective is already picked when build
        // returns.
        hs().frame();
    }

    // Turns each analytics event into one comparable string, in the order they were sent. A status
    // other than Start comes out as "Complete:".
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const eng::AnalyticsEvent& e : hq->scene.system<eng::Analytics>().events()) {
            const char* status = e.status == eng::ProgressionStatus::Start ? "Start:" : "Complete:";
            out.push_back(status + e.name);
        }
        return out;
    }
    void clearEvents() { hs().scene.system<eng::Analytics>().clearEvents(); }

    // Reports the current objective and waits out the pause after it.
    void completeCurrent() {
        gm->StepComplete(tm->currentStep(), tm->nextStepTime);
        // The extra 0.1 s carries time past the end of the pause: with build's default of 1.0 s it
        // advances 1.1 s, enough for the next objective to be picked but not for a second pause.
        hs().advance(tm->nextStepTime + 0.1);
    }

    // Dereferences the lookup directly, so the item has to be one that build put in stock: Coin,
    // Wood or Stone.
    Supplies& stock(Item item) { return *gm->AssginResource(item); }
};

using Strings = std::vector<std::string>;

TEST_F(ChainTest, StartPicksFirstOpenObjectiveFromSavedProgress) {
    struct Case {
        int savedDone;
        std::string current;
        Strings events;
    };
    const std::vector<Case> cases = {
        {0, "Roll", {"Start:Tutorial_Start_0"}},
        {4, "Enemy", {"Start:Tutorial_Start_4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("saved done: " + std::to_string(c.savedDone));
        reset();
        for (int i = 0; i < c.savedDone; ++i) saveDone(kFiveSteps[static_cast<size_t>(i)].name);
        build(kFiveSteps);
        EXPECT_EQ(tm->currentStep(), c.current);
        EXPECT_EQ(tm->TutCount, c.savedDone);
        EXPECT_EQ(tm->currIndex, c.savedDone);
        EXPECT_EQ(txt->text(), "Do " + c.current);
        EXPECT_TRUE(pointers[static_cast<size_t>(c.savedDone)]->activeSelf());
        EXPECT_EQ(events(), c.events);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(tm->tutorial[static_cast<size_t>(i)].stepNo, i);
    }
}

TEST_F(ChainTest, FinishedChainSwitchesItselfOffAtStartAndIgnoresCompletions) {
    for (const Rec& r : kFiveSteps) saveDone(r.name);
    build(kFiveSteps);
    EXPECT_EQ(events(),
              (Strings{"Complete:All_Tutorial_Steps_Complete", "Start:Tutorial_Start_5"}));
    EXPECT_FALSE(tm->gameObject().activeSelf());
    EXPECT_EQ(tm->TutCount, 5);
    // The manager's object is off by now, so a late report must add no event to the two sent at
    // the start.
    gm->StepComplete("Roll", 0.0f);
    hs().advance(0.5);
    EXPECT_EQ(events().size(), 2u);
}

TEST_F(ChainTest, CompletionHidesPanelForThePauseThenMovesOn) {
    build(kFiveSteps, 0, 1.0f);
    clearEvents();
    // The done flag and the save happen at the report itself, while the events and the change of
    // current objective wait for the pause. Until then currentStep still gives the finished
    // objective.
    gm->StepComplete("Roll", tm->nextStepTime);
    EXPECT_TRUE(tm->tutorial[0].isDone);
    EXPECT_EQ(kv().getString("Roll"), "isDone");
    EXPECT_FALSE(bg->activeSelf());
    EXPECT_FALSE(pointers[0]->activeSelf());
    // 0.8 s falls short of the 1.0 s pause; the further 0.3 s below brings the total to 1.1 s,
    // just past it.
    hs().advance(0.8);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(tm->currentStep(), "Roll");
    hs().advance(0.3);
    EXPECT_TRUE(bg->activeSelf());
    EXPECT_EQ(events(), (Strings{"Complete:Tutorial_Complete_0", "Start:Tutorial_Start_1"}));
    EXPECT_EQ(tm->currentStep(), "Cut Wood");
    EXPECT_TRUE(pointers[1]->activeSelf());
}

TEST_F(ChainTest, RepeatedReportDuringThePauseCompletesOnce) {
    build(kFiveSteps);
    clearEvents();
    gm->StepComplete("Roll", tm->nextStepTime);
    hs().frames(10);
    gm->StepComplete("Roll", tm->nextStepTime);
    // Long enough for two pauses in a row, so a second completion started by the repeated report
    // would show up in the events.
    hs().advance(2.5);
    EXPECT_EQ(events(), (Strings{"Complete:Tutorial_Complete_0", "Start:Tutorial_Start_1"}));
    EXPECT_EQ(tm->currentStep(), "Cut Wood");
}

TEST_F(ChainTest, CompletionThatMustChangeNothing) {
    struct Case {
        const char* what;
        const char* name;
        std::function<void(ChainTest&)> setup;
    };
    const std::vector<Case> cases = {
        {"unknown name", "Fly", [](ChainTest&) {}},
        {"finish switch set", "Roll", [](ChainTest& t) { t.tm->isFinish = true; }},
        {"manager switched off", "Roll", [](ChainTest& t) { t.tm->gameObject().setActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        build(kFiveSteps);
        clearEvents();
        c.setup(*this);
        gm->StepComplete(c.name, 0.0f);
        hs().advance(0.5);
        EXPECT_TRUE(events().empty());
        EXPECT_FALSE(tm->tutorial[0].isDone);
        EXPECT_FALSE(kv().hasKey(c.name));
        EXPECT_EQ(tm->currentStep(), "Roll");
    }
}

TEST_F(ChainTest, ObjectiveReachedAheadOfItsTurnIsSavedAndSkipped) {
    build(kFiveSteps);
    // "Land2" is index 3 while index 0 is current: the record is marked and saved at once, but the
    // panel and the current objective stay as they are.
    gm->StepComplete("Land2", tm->nextStepTime);
    EXPECT_TRUE(tm->tutorial[3].isDone);
    EXPECT_EQ(kv().getString("Land2"), "isDone");
    EXPECT_EQ(tm->currentStep(), "Roll");
    EXPECT_TRUE(bg->activeSelf());
    hs().advance(1.5);
    EXPECT_EQ(tm->currentStep(), "Roll");

    completeCurrent();                 // Roll
    stock(Item::Wood).TotalItems = 9;  // Cut Wood is then met on the spot
    completeCurrent();                 // SideUp becomes current
    ASSERT_EQ(tm->currentStep(), "SideUp");
    // Dropping the earlier events leaves just those of the move from index 2 to index 4; index 3
    // is passed over with no events of its own.
    clearEvents();
    completeCurrent();
    EXPECT_EQ(tm->currentStep(), "Enemy");
    EXPECT_EQ(events(), (Strings{"Complete:Tutorial_Complete_2", "Start:Tutorial_Start_4"}));
}

TEST_F(ChainTest, WhatAnObjectiveRevealsStaysShownOnceItIsDone) {
    saveDone("Roll");
    saveDone("SideUp");  // reached ahead of its turn in an earlier run
    build(kFiveSteps);
    ASSERT_EQ(tm->currentStep(), "Cut Wood");
    std::vector<bool> shown;
    for (const eng::GameObject* u : reveals) shown.push_back(u->activeSelf());
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false, false}))
        << "the done ones and the current one";
    completeCurrent();
    EXPECT_EQ(tm->currentStep(), "Land2");
    EXPECT_TRUE(reveals[3]->activeSelf());
    EXPECT_FALSE(reveals[4]->activeSelf());
}

// Arrivals count only for a progress-bar "Cut Wood", sales only for the named
// sale objectives, and each only for the objective's own resource.
TEST_F(ChainTest, OnlyTheNamedObjectivesCountArrivalsOrSales) {
    struct Case {
        const char* step;
        Rec::Layout layout;
        bool countsArrivals;
        bool countsSales;
    };
    const std::vector<Case> cases = {
        {"Cut Wood", Rec::Bar, true, false},   {"Cut Wood", Rec::Plain, false, false},
        {"Sell wood", Rec::Bar, false, true},  {"30sell", Rec::Bar, false, true},
        {"50coins", Rec::Bar, false, true},    {"Sell40wood", Rec::Bar, false, true},
        {"sell100", Rec::Bar, false, true},    {"20stone", Rec::Bar, false, true},
        {"30iron", Rec::Bar, false, true},     {"20apple", Rec::Bar, false, true},
        {"Sell Wood", Rec::Bar, false, false}, {"Land2", Rec::Bar, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.layout == Rec::Bar ? " (bar)" : " (plain)"));
        reset();
        // A target of 5 keeps a single unit or sale from completing the objective, which would
        // remove the progress key being checked. The last field ties the sale flag to the expected
        // result.
        build({{c.step, c.layout, Item::Wood, 5, c.countsSales}, {"Roll"}});
        ASSERT_EQ(tm->currentStep(), c.step);
        const std::string key = "Tutorial_step_" + std::string(c.step);

        tm->CheckSellItems(Item::Stone);
        tm->checkBarSteps(stock(Item::Wood), Item::Stone, false);
        EXPECT_FALSE(kv().hasKey(key)) << "another resource counts for nothing";

        tm->checkBarSteps(stock(Item::Wood), tm->currTutorial().itemName, false);
        EXPECT_EQ(kv().getInt(key, 0), c.countsArrivals ? 1 : 0) << "an arriving unit";
        // Clears what the arrival left behind, both saved and in memory, so the sale below is
        // counted from zero. Without it the progress-bar "Cut Wood" case would still read 1 where
        // 0 is expected.
        kv().deleteKey(key);
        tm->currTutorial().currCount = 0;
        tm->CheckSellItems(Item::Wood);
        EXPECT_EQ(kv().getInt(key, 0), c.countsSales ? 1 : 0) << "a sold item";
    }
}

TEST_F(ChainTest, CutWoodEnteredWithEnoughStockCompletesAtOnce) {
    // Seven in stock against a target of 5: the objective is done the moment it is picked, so the
    // panel goes off again and a second pause runs before SideUp.
    build(kFiveSteps, 7);
    completeCurrent();  // Roll; Cut Wood is picked and met at once
    const Tutorial& cut = tm->tutorial[1];
    EXPECT_TRUE(cut.isDone);
    EXPECT_EQ(kv().getString("Cut Wood"), "isDone");
    EXPECT_FALSE(kv().hasKey("Tutorial_step_Cut Wood"));
    EXPECT_FALSE(pointers[1]->activeSelf());
    EXPECT_FALSE(bg->activeSelf());
    hs().advance(tm->nextStepTime + 0.1);
    EXPECT_EQ(tm->currentStep(), "SideUp");
}

TEST_F(ChainTest, CutWoodCountsArrivingUnitsOfItsResourceOnly) {
    build(kFiveSteps, 2);
    completeCurrent();
    ASSERT_EQ(tm->currentStep(), "Cut Wood");
    EXPECT_FALSE(txt->gameObject().activeSelf());
    EXPECT_TRUE(txtBar->gameObject().activeSelf());
    EXPECT_EQ(txtBar->text(), "Do Cut Wood");
    EXPECT_EQ(icon->sprite, woodIcon);
    EXPECT_EQ(currTxt->text(), "2");
    EXPECT_EQ(totalTxt->text(), "5");
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.4f);

    tm->checkBarSteps(stock(Item::Stone), tm->currTutorial().itemName, false);
    EXPECT_EQ(tm->currTutorial().currCount, 2);
    // Counting began at the stock of 2, and each matching call adds one unit: 3 of 5 gives 0.6,
    // the next call makes 4, and the one after reaches 5 and completes.
    tm->checkBarSteps(stock(Item::Wood), tm->currTutorial().itemName, false);
    EXPECT_EQ(kv().getInt("Tutorial_step_Cut Wood"), 3);
    EXPECT_EQ(currTxt->text(), "3");
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.6f);
    tm->checkBarSteps(stock(Item::Wood), tm->currTutorial().itemName, false);
    EXPECT_FALSE(tm->currTutorial().isDone);
    tm->checkBarSteps(stock(Item::Wood), tm->currTutorial().itemName, false);
    EXPECT_TRUE(tm->currTutorial().isDone);
    EXPECT_FALSE(kv().hasKey("Tutorial_step_Cut Wood"));
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);
}

TEST_F(ChainTest, SaleObjectiveCompletesAtItsCountAndDropsItsProgress) {
    const std::vector<Rec> recs = {{"Sell wood", Rec::Bar, Item::Wood, 20, true}, {"SideUp"}};
    // The stock of 30 is above the target of 20, which would complete a "Cut Wood" at once; a sale
    // objective has to ignore it.
    build(recs, 30);
    EXPECT_EQ(tm->currTutorial().currCount, 0);  // sales do not start from the stock
    clearEvents();
    tm->CheckSellItems(Item::Stone);
    for (int i = 0; i < 19; ++i) tm->CheckSellItems(Item::Wood);
    EXPECT_FALSE(tm->tutorial[0].isDone);
    EXPECT_EQ(kv().getInt("Tutorial_step_Sell wood"), 19);
    tm->CheckSellItems(Item::Wood);
    EXPECT_TRUE(tm->tutorial[0].isDone);
    EXPECT_FALSE(kv().hasKey("Tutorial_step_Sell wood"));
    // The rest of the sale lands during the pause and counts for nothing.
    for (int i = 0; i < 10; ++i) tm->CheckSellItems(Item::Wood);
    EXPECT_FALSE(kv().hasKey("Tutorial_step_Sell wood"));
    hs().advance(tm->nextStepTime + 0.1);
    EXPECT_EQ(events(), (Strings{"Complete:Tutorial_Complete_0", "Start:Tutorial_Start_1"}));
    EXPECT_EQ(tm->currentStep(), "SideUp");
}

TEST_F(ChainTest, CountedProgressResumesFromItsSavedKey) {
    // Saved before build, because the count is restored when the objective is picked at the start:
    // 12 of 20 fills 0.6 of the bar.
    kv().setInt("Tutorial_step_Sell wood", 12);
    build({{"Sell wood", Rec::Bar, Item::Wood, 20, true}});
    EXPECT_EQ(tm->currTutorial().currCount, 12);
    EXPECT_EQ(currTxt->text(), "12");
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.6f);
    tm->CheckSellItems(Item::Wood);
    EXPECT_EQ(kv().getInt("Tutorial_step_Sell wood"), 13);
}

TEST_F(ChainTest, LastCompletionEndsTheChain) {
    build({{"Roll"}, {"SideUp"}});
    completeCurrent();
    clearEvents();
    completeCurrent();
    // Index 1 is the last record, so its completion is followed by the event for the whole chain
    // and then by a start event numbered 2, though no record has that index.
    EXPECT_EQ(events(),
              (Strings{"Complete:Tutorial_Complete_1", "Complete:All_Tutorial_Steps_Complete",
                       "Start:Tutorial_Start_2"}));
    EXPECT_FALSE(tm->gameObject().activeSelf());
    EXPECT_FALSE(bg->activeInHierarchy());
}

TEST_F(ChainTest, QuoteChangesOnlyForTheCurrentObjective) {
    build(kFiveSteps);
    // The last argument picks the label: false writes the plain text, true the bar text, and the
    // other label keeps what it had. A name that is not current changes nothing.
    gm->ChangeQuote("Cut Wood", "not now", false);
    EXPECT_EQ(txt->text(), "Do Roll");
    gm->ChangeQuote("Roll", "Select tile and go to tree", false);
    EXPECT_EQ(txt->text(), "Select tile and go to tree");
    gm->ChangeQuote("Roll", "bar text", true);
    EXPECT_EQ(txtBar->text(), "bar text");
    EXPECT_EQ(txt->text(), "Select tile and go to tree");
}

TEST_F(ChainTest, BeatenEnemyEndsTheEnemyObjectiveAfterTwoTexts) {
    for (int i = 0; i < 4; ++i) saveDone(kFiveSteps[static_cast<size_t>(i)].name);
    build(kFiveSteps);
    ASSERT_EQ(tm->currentStep(), "Enemy");
    // The first text appears at once, the second is up by 2.6 s, and the objective completes by
    // 5.1 s in total. As it is the last one, the chain switches off after the usual pause.
    tm->enemyExtraSteps();
    EXPECT_EQ(txt->text(), "Win to get reward");
    hs().advance(2.6);
    EXPECT_EQ(txt->text(), "On Loss your resource will be stolen by Enemy");
    EXPECT_FALSE(tm->tutorial[4].isDone);
    hs().advance(2.5);
    EXPECT_TRUE(tm->tutorial[4].isDone);
    hs().advance(tm->nextStepTime + 0.1);
    EXPECT_FALSE(tm->gameObject().activeSelf());
}

TEST_F(ChainTest, EnemyEndingIsIgnoredForOtherObjectives) {
    build(kFiveSteps);
    tm->enemyExtraSteps();
    // Longer than the 5.1 s within which the Enemy case has shown both texts and completed, so
    // nothing can merely be pending.
    hs().advance(6.0);
    EXPECT_EQ(txt->text(), "Do Roll");
    EXPECT_FALSE(tm->tutorial[4].isDone);
}

TEST_F(ChainTest, PlaceViewShowsBrieflyWithTheMagnifier) {
    eng::GameObject* view = nullptr;
    eng::GameObject* quietView = nullptr;
    // Sets up its own small scene instead of calling build. There is no panel, label or analytics
    // sender here, so the manager has to work with those left unset.
    hs().load([&](eng::Scene& s) {
        eng::GameObject& managers = s.createObject("Managers");
        gm = &managers.addComponent<GameManager>();
        eng::GameObject& root = s.createObject("Objectives");
        tm = &root.addComponent<TutorialManager>();
        gm->tutManager = tm;
        eng::GameObject& mag = s.createObject("Magnifier", &root);
        magni = &mag;
        tm->magni = &mag.addComponent<eng::Animation>();
        view = &s.createObject("View");
        view->setActive(false);
        quietView = &s.createObject("QuietView");
        quietView->setActive(false);
        Tutorial a;
        a.stepName = "Land2";
        a.showCam = view;
        Tutorial b;
        b.stepName = "Land3";
        b.showCam = quietView;
        // Keeps the view from opening by itself when the objective is picked; the magnifier still
        // appears, and showPlace opens the view on request.
        b.notShowStart = true;
        Tutorial c;
        c.stepName = "Roll";
        tm->tutorial = {a, b, c};
    });
    hs().frame();
    EXPECT_TRUE(magni->activeSelf());
    EXPECT_TRUE(view->activeSelf());
    hs().advance(2.2);
    EXPECT_FALSE(view->activeSelf());

    completeCurrent();
    ASSERT_EQ(tm->currentStep(), "Land3");
    EXPECT_TRUE(magni->activeSelf());
    EXPECT_FALSE(quietView->activeSelf());
    tm->showPlace();
    EXPECT_TRUE(quietView->activeSelf());
    // The view is still up after 2.0 s and gone by 2.5 s; the first objective's check puts its end
    // at about 2.2 s at the latest.
    hs().advance(2.0);
    EXPECT_TRUE(quietView->activeSelf());
    hs().advance(0.5);
    EXPECT_FALSE(quietView->activeSelf());

    completeCurrent();
    EXPECT_FALSE(magni->activeSelf());
}

}  // namespace
