/*
 * Drives the dice manager through a full tap, throw and reset cycle, then covers the side effects
 * around it: analytics, saved counts, vibration, sound, objective hints, the idle hand, coins,
 * regrowing trees and the spark burst. A tap only arms a throw; the dice appear on the next
 * pointer release during Play, and ResetDice hands the button back. Tests therefore either call
 * OnTap directly, to look at the armed state, or send a pointer tap, which does both steps.
 * Time-based rules are checked just before and just after their limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/services/audio_clip.h"
#include "engine/services/audio_source.h"
#include "engine/services/audio_system.h"
#include "game/board/camera_movement.h"
#include "game/board/node.h"
#include "game/dice/dice_tap_burst.h"
#include "game/economy/coin_obj.h"
#include "game/economy/tree.h"
#include "tests/dice/dice_fixture.h"

namespace {

using dice_testing::DiceWorld;

std::vector<game::DiceDrop*> diceOnBoard(eng::Scene& s) {
    return s.findObjectsOfType<game::DiceDrop>();
}

// Names come back in the order they were recorded, so a plain vector comparison checks order and
// count together.
std::vector<std::string> eventNames(eng::Scene& s) {
    std::vector<std::string> names;
    for (const eng::AnalyticsEvent& e : s.system<eng::Analytics>().events())
        names.push_back(e.name);
    return names;
}

TEST(DiceTap, ReportsTheFirstFiveTapsAndThenEveryFifth) {
    DiceWorld w;
    // Drops whatever was recorded while the world was starting, so the list holds tap events
    // alone.
    w.scene().system<eng::Analytics>().clearEvents();
    for (int i = 0; i < 20; ++i) w.dm->OnTap();
    const std::vector<std::string> expected = {"DiceRoll_1",  "DiceRoll_2", "DiceRoll_3",
                                               "DiceRoll_4",  "DiceRoll_5", "DiceRoll_10",
                                               "DiceRoll_15", "DiceRoll_20"};
    // Taps 1 to 5 report, then 10, 15 and 20, while the stored count rises on all 20.
    EXPECT_EQ(eventNames(w.scene()), expected);
    EXPECT_EQ(w.store().getInt(game::DiceManager::kDicePressKey), 20);
}

TEST(DiceTap, CountsOnFromTheSavedTaps) {
    DiceWorld w(0, 1.0f / 60.0f,
                [](eng::Scene& s) { s.system<eng::KeyValueStore>().setInt("DicePress", 9); });
    EXPECT_EQ(w.dm->DiceTap, 9);
    w.scene().system<eng::Analytics>().clearEvents();
    w.dm->OnTap();
    // The saved 9 becomes 10, a multiple of five, so this tap reports. Counting afresh from zero
    // would have given DiceRoll_1.
    EXPECT_EQ(eventNames(w.scene()), std::vector<std::string>{"DiceRoll_10"});
}

TEST(DiceThrow, EveryDieLeavesOnTheReleaseStackedAboveTheSpawnPoint) {
    DiceWorld w(0, 1.0f / 60.0f,
                [](eng::Scene& s) { s.system<eng::KeyValueStore>().setInt("TotalDice", 3); });
    // A stored "TotalDice" of 3 yields four dice, so the saved number counts those beyond the
    // first.
    ASSERT_EQ(w.dm->totalDice.size(), 4u);
    w.dm->OnTap();
    EXPECT_TRUE(w.dm->isTap);
    EXPECT_FALSE(w.panel->activeSelf());
    w.h.frames(3);
    EXPECT_TRUE(diceOnBoard(w.scene()).empty()) << "the dice wait for the pointer to be released";

    // Press and release go in separate frames, and the point need not be on the button: any
    // release in Play sets off an armed throw.
    w.h.press({10.0f, 10.0f});
    w.h.frame();
    w.h.release({10.0f, 10.0f});
    w.h.frame();
    std::vector<float> heights;
    for (game::DiceDrop* d : diceOnBoard(w.scene())) {
        const eng::vec3 p = d->transform().position();
        EXPECT_FLOAT_EQ(p.x, 0.0f);
        EXPECT_FLOAT_EQ(p.z, 0.0f);
        heights.push_back(p.y);
    }
    // The spawn point is at height 5 and each further die starts 3.5 higher. These values are
    // exact in binary, so plain equality works; the order is that in which the scene lists the
    // dice.
    EXPECT_EQ(heights, (std::vector<float>{5.0f, 8.5f, 12.0f, 15.5f}));
    EXPECT_FALSE(w.dm->isTap);

    // A second press and release without a new tap finds isTap already cleared, so no more dice
    // may appear.
    w.h.press({10.0f, 10.0f});
    w.h.frame();
    w.h.release({10.0f, 10.0f});
    w.h.frame();
    EXPECT_EQ(diceOnBoard(w.scene()).size(), 4u) << "one tap throws once";
}

TEST(DiceThrow, ATapOutsidePlayThrowsAtTheFirstReleaseInPlay) {
    DiceWorld w;
    w.ui->setStateOfGame(game::GameState::BeforePlay);
    w.dm->OnTap();
    // This release comes before Play, so it throws nothing, yet the tap stays armed.
    w.h.tap({10.0f, 10.0f});
    EXPECT_TRUE(diceOnBoard(w.scene()).empty());
    w.ui->setStateOfGame(game::GameState::Play);
    // Entering Play is not enough by itself; the armed tap still waits for a release.
    w.h.frames(2);
    EXPECT_TRUE(diceOnBoard(w.scene()).empty());
    w.h.tap({10.0f, 10.0f});
    EXPECT_EQ(diceOnBoard(w.scene()).size(), 1u);
}

TEST(DiceThrow, TheButtonCannotBeTappedAgainWhileTheDiceRoll) {
    DiceWorld w;
    const eng::vec2 at = w.buttonPoint();
    // A real pointer tap runs the button's handler and also supplies the release, so a single call
    // both arms and throws.
    w.h.tap(at);
    EXPECT_EQ(w.dm->DiceTap, 1);
    ASSERT_EQ(diceOnBoard(w.scene()).size(), 1u) << "the tap's own release throws";

    // A rolling die keeps the panel hidden, even against someone showing it.
    w.panel->setActive(true);
    // The manager hides the panel again during its frame update, so the change shows only after a
    // frame has run.
    w.h.frame();
    EXPECT_FALSE(w.panel->activeSelf());
    w.h.tap(at);
    w.h.frames(10);
    EXPECT_EQ(w.dm->DiceTap, 1);
    EXPECT_EQ(diceOnBoard(w.scene()).size(), 1u);
}

TEST(DiceReset, GivesTheButtonBack) {
    DiceWorld w;
    w.dm->OnTap();
    // The tap switches the button's animation off; checking it here gives the later check that it
    // is back on some meaning.
    EXPECT_FALSE(w.beat->enabled());
    // Leftover state is set up on purpose, so that each reset shows as a change.
    w.gm->stepsTomove = 5;
    w.dm->ShowMovesText->gameObject().setActive(true);
    // The tap vibrates as well, so the log is emptied to leave just the reset's own pulse.
    w.scene().system<eng::Vibration>().clearCalls();

    eng::GameObject& recentre = w.scene().createObject("Recentre");
    game::CameraMovement& cam =
        w.scene().createObject("Camera").addComponent<game::CameraMovement>();
    cam.setEnabled(false);
    cam.resetButton = &recentre;
    w.gm->camMoveScript = &cam;

    // No frame runs between this call and the checks, so everything below is done by the reset
    // itself and not by a later update.
    w.dm->ResetDice();
    EXPECT_FALSE(recentre.activeSelf()) << "the board camera's recentre button goes";
    EXPECT_EQ(w.gm->stepsTomove, 0);
    EXPECT_FALSE(w.dm->isTap);
    EXPECT_TRUE(w.panel->activeSelf());
    EXPECT_TRUE(w.beat->enabled());
    EXPECT_FALSE(w.dm->ShowMovesText->gameObject().activeSelf());
    ASSERT_EQ(w.vibrations().size(), 1u);
    EXPECT_EQ(w.vibrations()[0].milliseconds, 10);
}

TEST(DiceReset, TheMovesCounterHidesOnceNoStepsAreLeft) {
    DiceWorld w;
    w.walker->RemainMoves = 2;
    w.dm->ShowMovesText->gameObject().setActive(true);
    // The counter is judged once a frame from the walker's remaining moves: with 2 left it stays,
    // with 0 it goes.
    w.h.frame();
    EXPECT_TRUE(w.dm->ShowMovesText->gameObject().activeSelf());
    w.walker->RemainMoves = 0;
    w.h.frame();
    EXPECT_FALSE(w.dm->ShowMovesText->gameObject().activeSelf());
}

// A tap is felt and heard. During the "Roll" objective it also puts the
// objective panel away for three seconds; the panel comes back with the next
// objective's pointer, and the text moves on only if the player is still on
// "Roll" by then.
struct RollTapCase {
    const char* name;
    bool stillRolling;  // else the chain moved on to "Cut Wood" during the wait
    const char* text;
};

class RollObjectiveTap : public ::testing::TestWithParam<RollTapCase> {};

TEST_P(RollObjectiveTap, HidesThePanelForThreeSecondsThenPointsAtTheTile) {
    DiceWorld w;
    eng::GameObject& panel = w.scene().createObject("ObjectivePanel");
    eng::GameObject& pointer = w.scene().createObject("TreePointer");
    pointer.setActive(false);
    eng::Text& text = w.scene().createObject("Quote").addComponent<eng::Text>("Roll the dice");
    w.tut->bg = &panel;
    w.tut->txt = &text;
    game::Tutorial roll, cut;
    roll.stepName = "Roll";
    cut.stepName = "Cut Wood";
    cut.showObj = &pointer;
    // The list takes copies of both steps, so their names and pointer have to be filled in before
    // this line.
    w.tut->tutorial = {roll, cut};
    w.tut->currIndex = 0;
    eng::AudioSource& click = w.scene().createObject("Click").addComponent<eng::AudioSource>();
    auto sound = std::make_shared<eng::AudioClip>();
    sound->name = "dice-button";
    // Gives the clip some samples, so the source has real sound to play.
    sound->samples.assign(eng::AudioClip::kSampleRate / 10, 0.25f);
    click.clip = sound;
    game::AudioManager::Instance->DiceButton = &click;
    w.scene().system<eng::Vibration>().clearCalls();

    w.dm->OnTap();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(w.vibrations().size(), 1u) << "a tap is felt";
    ASSERT_EQ(w.scene().system<eng::AudioSystem>().played().size(), 1u) << "and heard";
    EXPECT_EQ(w.scene().system<eng::AudioSystem>().played()[0].clip, "dice-button");
    // Moves the chain on while the three-second wait is pending, so the text check has to use the
    // step current at the end of the wait.
    if (!GetParam().stillRolling) w.tut->currIndex = 1;
    // 2.9 s and then 0.2 s more put the checks on either side of the three-second mark.
    w.h.advance(2.9);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(pointer.activeSelf());
    w.h.advance(0.2);
    EXPECT_TRUE(panel.activeSelf());
    // Both cases expect the "Cut Wood" pointer, even when currIndex had already moved to that step
    // during the wait.
    EXPECT_TRUE(pointer.activeSelf());
    EXPECT_EQ(text.text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Chain, RollObjectiveTap,
                         ::testing::Values(RollTapCase{"StillOnRoll", true,
                                                       "Select tile and go to tree"},
                                           RollTapCase{"MovedOn", false, "Roll the dice"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RollObjectiveTap, LeavesThePanelAloneOnOtherObjectives) {
    DiceWorld w;
    eng::GameObject& panel = w.scene().createObject("ObjectivePanel");
    w.tut->bg = &panel;
    game::Tutorial sell;
    sell.stepName = "Sell wood";
    w.tut->tutorial = {sell};
    w.tut->currIndex = 0;
    // The current step is not "Roll", so the same tap must leave the panel showing.
    w.dm->OnTap();
    EXPECT_TRUE(panel.activeSelf());
}

// The cases 7 and 8 sit on either side of the cut-off: the hand still appears with 7 steps done
// and no longer with 8.
struct HandCase {
    int stepsDone;
    bool shown;
};

class IdleHand : public ::testing::TestWithParam<HandCase> {};

TEST_P(IdleHand, ShowsAfterFiveIdleSecondsEarlyInTheObjectives) {
    DiceWorld w;
    w.tut->TutCount = GetParam().stepsDone;
    // Late in the objectives even a hand left from before goes at once.
    if (!GetParam().shown) w.hand->setActive(true);
    // The reset starts the idle count and hides the hand, including one that was left showing.
    w.dm->ResetDice();
    EXPECT_FALSE(w.hand->activeSelf());
    // 4.9 s and then 5.2 s in total fall just short of and just past the five idle seconds.
    w.h.advance(4.9);
    EXPECT_FALSE(w.hand->activeSelf());
    w.h.advance(0.3);
    EXPECT_EQ(w.hand->activeSelf(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Steps, IdleHand,
                         ::testing::Values(HandCase{0, true}, HandCase{7, true}, HandCase{8, false},
                                           HandCase{12, false}));

TEST(IdleHandTimer, ATapStopsIt) {
    DiceWorld w;
    w.dm->ResetDice();
    w.h.advance(3.0);
    w.dm->OnTap();
    // Together with the 3 s before the tap this makes 7 s, well past the limit, so a count that
    // had kept running would have shown the hand.
    w.h.advance(4.0);
    EXPECT_FALSE(w.hand->activeSelf());
    EXPECT_EQ(w.dm->timer, 0);
}

TEST(CoinFlight, CoinsLeaveAFiftiethOfASecondApartAndOnlyTheLastIsMarked) {
    DiceWorld w;
    w.scene().addTemplate("coin", [](eng::Scene& s) -> eng::GameObject& {
        eng::GameObject& o = s.createObject("Coin");
        o.addComponent<game::CoinObj>();
        return o;
    });
    const eng::vec3 from{3.0f, 2.0f, -4.0f};
    w.dm->addCoins("coin", from, 3);
    std::vector<double> born;
    std::vector<game::CoinObj*> coins;
    // Looks for new coins before each frame and notes the time each is first seen, so both lists
    // are in order of birth. Thirty frames at 1/60 cover half a second, ample for three coins.
    for (int i = 0; i < 30; ++i) {
        for (game::CoinObj* c : w.scene().findObjectsOfType<game::CoinObj>()) {
            if (std::find(coins.begin(), coins.end(), c) == coins.end()) {
                coins.push_back(c);
                born.push_back(w.scene().time().time);
            }
        }
        w.h.frame();
    }
    ASSERT_EQ(coins.size(), 3u);
    const double frame = w.h.frameTime;
    for (size_t k = 1; k < born.size(); ++k) {
        // The gap may not fall below 0.05 s, apart from rounding, and must stay under one extra
        // frame, because a coin can only appear on a frame.
        EXPECT_GE(born[k] - born[k - 1], 0.05 - 1e-6);
        EXPECT_LT(born[k] - born[k - 1], 0.05 + frame);
    }
    EXPECT_FALSE(coins[0]->isLast);
    EXPECT_FALSE(coins[1]->isLast);
    EXPECT_TRUE(coins[2]->isLast);
    for (game::CoinObj* c : coins) {
        // Landing points lie on the ground, within 8 units of the source on x and on z.
        EXPECT_EQ(c->target.y, 0.0f);
        EXPECT_LE(std::abs(c->target.x - from.x), 8.0f);
        EXPECT_LE(std::abs(c->target.z - from.z), 8.0f);
    }

    // A count of zero adds nothing, so the three earlier coins remain the total.
    w.dm->addCoins("coin", from, 0);
    w.h.frames(5);
    EXPECT_EQ(w.scene().findObjectsOfType<game::CoinObj>().size(), 3u);
}

TEST(CoinPickup, HopsOutThenChasesThePlayerAndAddsOneCoin) {
    DiceWorld w(4);
    eng::GameObject& o = w.scene().createObject("Coin");
    o.transform().setPosition({0.0f, 1.0f, 0.0f});
    game::CoinObj& coin = o.addComponent<game::CoinObj>();
    coin.target = {6.0f, 0.0f, 0.0f};
    coin.isLast = true;
    w.walker->transform().setPosition({6.0f, 0.0f, 30.0f});

    // Half a second covers the hop to the target; the extra frame and a half lets the chase begin
    // without carrying the coin far.
    w.h.advance(0.5 + 1.5 / 60.0);
    EXPECT_TRUE(coin.move);
    EXPECT_TRUE(w.tut->isCheck);
    EXPECT_NEAR(o.transform().position().x, 6.0f, 0.4f);
    // The player walks off; the coin follows where he is now, at 20 a second.
    w.walker->transform().setPosition({-10.0f, 0.0f, 30.0f});
    // The player is now about 34 units from the landing point, some 1.7 s at speed 20. Half a
    // second is too short to reach him, and the 1.5 s that follow are enough.
    w.h.advance(0.5);
    EXPECT_TRUE(o.activeSelf());
    EXPECT_EQ(w.gm->MainResource[0].TotalItems, 4);
    w.h.advance(1.5);
    EXPECT_EQ(w.gm->MainResource[0].TotalItems, 5);
    // Pickup also writes the new balance to the store, not just to the list in memory.
    EXPECT_EQ(w.store().getInt("Coin"), 5);
}

TEST(RegrowthSweep, ATreeThatGrewBackLeavesTheListAndAGrowingOneStays) {
    DiceWorld w;
    // Links node and tree in both directions and puts the tree on the regrowth list, which is what
    // the sweep goes through.
    auto tile = [&](float regenTime) {
        eng::GameObject& t = w.scene().createObject("Tile");
        game::Node& n = t.addComponent<game::Node>();
        n.regenTime = regenTime;
        eng::GameObject& stump = w.scene().createObject("Tree", &t);
        game::Tree& tree = stump.addComponent<game::Tree>();
        tree.node = &n;
        n.storeTree = &tree;
        w.gm->regenTrees.push_back(&tree);
        return &tree;
    };
    game::Tree* regrows = tile(1.0f);
    game::Tree* growing = tile(3.0f);
    w.h.frame();
    // The tap itself triggers the sweep. The regrown tree leaves the list and becomes its node's
    // tree again, the other one stays, and the helper list ends up empty.
    w.dm->OnTap();
    ASSERT_EQ(w.gm->regenTrees.size(), 1u);
    EXPECT_EQ(w.gm->regenTrees[0].get(), growing);
    EXPECT_EQ(regrows->node->tree.get(), regrows);
    EXPECT_TRUE(w.dm->tempTrees.empty());
}

}  // namespace

namespace {

TEST(TapBurst, SparksOverTheDiceButtonThatFadeAndGo) {
    dice_testing::DiceWorld w;
    w.scene().addTemplate("burst", [](eng::Scene& s) -> eng::GameObject& {
        eng::GameObject& o = s.createObject("Burst");
        o.addComponent<eng::RectTransform>();
        o.addComponent<game::DiceTapBurst>();
        return o;
    });
    w.dm->diceParUI = "burst";
    // Taken before the tap, since the tap hides the panel.
    const eng::vec2 button = w.panel->getComponent<eng::RectTransform>()->canvasPosition();
    w.dm->OnTap();
    // No frame has passed since the tap, so the burst must be created inside OnTap.
    std::vector<game::DiceTapBurst*> bursts = w.scene().findObjectsOfType<game::DiceTapBurst>();
    ASSERT_EQ(bursts.size(), 1u);
    game::DiceTapBurst& burst = *bursts[0];
    // Being a sibling of the panel and not its child, the burst stays visible when the tap hides
    // the panel.
    EXPECT_EQ(burst.gameObject().parentObject(), w.panel->parentObject())
        << "on the button's screen";
    const eng::vec2 at = burst.getComponent<eng::RectTransform>()->canvasPosition();
    EXPECT_NEAR(at.x, button.x, 0.01f);
    EXPECT_NEAR(at.y, button.y, 0.01f);

    w.h.frames(10);
    ASSERT_EQ(burst.sparkCount(), static_cast<size_t>(burst.count));
    const eng::GameObject& spark = burst.transform().child(0)->gameObject();
    const eng::vec2 out = spark.getComponent<eng::RectTransform>()->anchoredPosition;
    EXPECT_GT(glm::length(out), 0.0f) << "thrown out from the centre";
    EXPECT_LT(spark.getComponent<eng::Image>()->color().a, burst.color.a) << "fading";
    // This reference turns false once its object is destroyed. The plain reference above must not
    // be used after the advance, as the burst is gone by then.
    const eng::Ref<game::DiceTapBurst> ref(&burst);
    w.h.advance(burst.lifetime);
    EXPECT_FALSE(ref) << "gone after its lifetime";
}

}  // namespace
