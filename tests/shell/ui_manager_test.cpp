/*
 * Checks the UiManager through its public calls: game states and their events, the start of play
 * with and without a countdown, win and loss, levels, coins, slow motion, retries and the first
 * drag, plus the random draw that skips the stored level. Most tests build a ShellScene, set its
 * fields or the store, load it, run one frame so the manager starts, then call the manager and
 * read back the store, texts, counters and raised events. What the start depends on, such as
 * levels, waitToStart or a pending RestartGame, has to be set before load(). Waits are measured on
 * the scene's own clock, so tests advance frames instead of sleeping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/util/extensions.h"
#include "game/util/input/simulate_touch_with_mouse.h"
#include "shell_fixture.h"

using game::GameState;
using game::LevelManager;
using game::UiManager;
using shell_test::ShellScene;
using namespace eng;

// The coins are stored before load() because the first frame copies them into the text. The splash
// handler is attached before that frame and still counts zero, so the manager is in Splash after
// starting without this frame raising the event.
TEST(UiManagerStart, MarksTheFirstGameShowsTheCoinTotalAndWaitsInSplash) {
    ShellScene s;
    s.store().setInt("Coins", 250);
    s.load();
    int splashes = 0;
    s.ui->splash.add([&] { ++splashes; });
    s.h.frame();
    EXPECT_EQ(UiManager::Instance, s.ui);
    EXPECT_EQ(s.store().getInt("Times"), 1);
    EXPECT_EQ(s.coinText->text(), "250");
    EXPECT_EQ(s.ui->StateOfGame(), GameState::Splash);
    EXPECT_EQ(splashes, 0);
    EXPECT_TRUE(s.events().empty());

    s.store().setInt("Times", 5);  // a later launch leaves the mark alone
    s.ui->HomeScreenLoad();
    EXPECT_EQ(s.store().getInt("Times"), 5);
}

TEST(UiManagerStates, QueriesFollowTheState) {
    ShellScene s;
    s.load();
    struct Case {
        GameState state;
        bool playing, closed, notPlayAndClosed;
    };
    // NotPlayAndClosed is not simply the opposite of the other two queries: BeforePlay answers
    // false to all three, while Splash, Win and Loss answer true only to the last.
    const Case cases[] = {
        {GameState::Splash, false, false, true}, {GameState::BeforePlay, false, false, false},
        {GameState::Play, true, false, false},   {GameState::Closed, false, true, false},
        {GameState::Win, false, false, true},    {GameState::Loss, false, false, true},
    };
    for (const Case& c : cases) {
        s.ui->setStateOfGame(c.state);
        EXPECT_EQ(UiManager::IsPlaying(), c.playing) << static_cast<int>(c.state);
        EXPECT_EQ(UiManager::ClosedGamePlay(), c.closed) << static_cast<int>(c.state);
        EXPECT_EQ(UiManager::NotPlayAndClosed(), c.notPlayAndClosed) << static_cast<int>(c.state);
    }
}

// The state is stored before its event is looked up, so a caller that catches the exception for 9
// is left with state 9, in which IsPlaying() is false. Closed is accepted but raises none of the
// three events listened to here.
TEST(UiManagerStates, SettingAStateRaisesItsEventAndAnUnknownOneThrowsAfterStoring) {
    ShellScene s;
    s.load();
    std::vector<std::string> raised;
    s.ui->splash.add([&] { raised.push_back("splash"); });
    s.ui->beforePlay.add([&] { raised.push_back("beforePlay"); });
    s.ui->play.add([&] { raised.push_back("play"); });
    s.ui->setStateOfGame(GameState::Splash);
    s.ui->setStateOfGame(GameState::BeforePlay);
    s.ui->setStateOfGame(GameState::Play);
    s.ui->setStateOfGame(GameState::Closed);
    EXPECT_EQ(raised, (std::vector<std::string>{"splash", "beforePlay", "play"}));
    EXPECT_THROW(s.ui->setStateOfGame(static_cast<GameState>(9)), std::out_of_range);
    EXPECT_EQ(static_cast<int>(s.ui->StateOfGame()), 9);
    EXPECT_FALSE(UiManager::IsPlaying());
}

TEST(UiManagerPlay, WithoutCountdownPlayStartsInTheSameCallEveryTime) {
    ShellScene s;
    s.load();
    s.h.frame();
    std::vector<std::string> order;
    s.ui->beforePlay.add([&] { order.push_back("beforePlay"); });
    s.ui->onBeforePlayStartExtraCalls.add([&] { order.push_back("beforeExtra"); });
    s.ui->play.add([&] { order.push_back("play"); });
    s.ui->levelStartExtraCalls.add([&] { order.push_back("levelStart"); });

    s.ui->Play();
    EXPECT_TRUE(UiManager::IsPlaying());
    // The list also pins an absence: levelStartExtraCalls has a handler but is not raised on this
    // path. Only the countdown test below sees it raised.
    EXPECT_EQ(order, (std::vector<std::string>{"beforePlay", "beforeExtra", "play"}));
    EXPECT_EQ(s.events(),
              (std::vector<shell_test::Event>{{ProgressionStatus::Start, "GameStart"}}));
    // Calling Play() while already playing is not ignored; it sends a second start event.
    s.ui->Play();
    EXPECT_EQ(s.gameStarts(), 2);
}

TEST(UiManagerPlay, TheCountdownShowsThreeTwoOneAndPlayStartsAfterThreeSeconds) {
    ShellScene s;
    s.waitToStart = true;
    s.load();
    s.h.frame();
    int levelStarts = 0;
    s.ui->levelStartExtraCalls.add([&] { ++levelStarts; });
    const double began = s.scene().time().time;
    s.ui->Play();
    EXPECT_EQ(s.ui->StateOfGame(), GameState::BeforePlay);

    // A number is shown each time the popping text has finished its clip.
    std::vector<std::string> shown;
    bool wasPlaying = false;
    // The five second limit keeps the loop from running forever if play does not start; the check
    // of the state after the loop then fails.
    while (!UiManager::IsPlaying() && s.scene().time().time - began < 5.0) {
        s.h.frame();
        // Only the change from idle to playing is recorded, so a clip that lasts many frames adds
        // its number once.
        if (s.popAnim->isPlaying() && !wasPlaying) shown.push_back(s.popText->text());
        wasPlaying = s.popAnim->isPlaying();
        // The check stops at 2.95 seconds, a little before the end, so that rounding of frame
        // times cannot make the last frames of the countdown fail.
        if (s.scene().time().time - began < 2.95) {
            EXPECT_EQ(s.ui->StateOfGame(), GameState::BeforePlay);
        }
    }
    const double took = s.scene().time().time - began;
    EXPECT_TRUE(UiManager::IsPlaying());
    EXPECT_GE(took, 3.0 - 1e-6);
    EXPECT_LT(took, 3.1);
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(levelStarts, 1);
    EXPECT_EQ(s.gameStarts(), 1);
}

// The fixture's own animations are replaced by one whose clip lasts a millisecond, shorter than a
// frame. It is free again at each update, so a zero shown even for one frame near the end would
// land in the set.
TEST(UiManagerPlay, ShowWaitTimerNeverShowsZeroAndRunsItsCallbackOnce) {
    ShellScene s;
    s.load();
    s.h.frame();
    // With the popping text never busy every update asks to show its number.
    s.play->scaleTxtAnims.clear();
    std::set<std::string> asked;
    GameObject& probe = s.scene().createObject("Probe", &s.play->gameObject());
    // Nothing hands this text to the manager; it is found as a child of the animated object, so it
    // has to be created under the probe.
    Text& t = s.scene().createObject("Text", &probe).addComponent<Text>();
    Animation& instant = probe.addComponent<Animation>(std::vector<AnimationClipPtr>{
        ClipBuilder("none", 0.001f).scale("", {{0.0f, vec3(1.0f)}}).build()});
    s.play->scaleTxtAnims.push_back(&instant);
    int done = 0;
    s.ui->ShowWaitTimerTxt(2.0f, [&] { ++done; });
    // The frames run well past the two seconds, which would expose a callback that fires again
    // after the wait is over.
    for (int i = 0; i < 200; ++i) {
        s.h.frame();
        if (!t.text().empty()) asked.insert(t.text());
    }
    EXPECT_EQ(asked, (std::set<std::string>{"1", "2"}));
    EXPECT_EQ(done, 1);
}

TEST(UiManagerPlay, APendingRestartIsClearedAndPlaysOnePhysicsStepAndAMomentLater) {
    ShellScene s;
    s.store().setInt("RestartGame", 1);
    s.load();
    double playedAt = -1.0;
    long stepsAtPlay = -1;
    s.ui->play.add([&] {
        playedAt = s.scene().time().time;
        stepsAtPlay = s.scene().time().fixedStepCount;
    });
    s.h.frame();
    // The default of -1 tells a stored 0 from a missing key. The mark is already cleared on the
    // first frame, while play starts only later.
    EXPECT_EQ(s.store().getInt("RestartGame", -1), 0);
    EXPECT_FALSE(UiManager::IsPlaying());
    const long stepsAtStart = s.scene().time().fixedStepCount;
    const double startedAt = s.scene().time().time;
    s.h.frames(10);
    EXPECT_EQ(s.gameStarts(), 1);
    EXPECT_GE(stepsAtPlay, stepsAtStart + 1);
    EXPECT_GE(playedAt - startedAt, 0.02);
    // The upper bound is one physics step of 0.02, the wait of 0.02 and two frames of slack, about
    // 0.073 seconds together.
    EXPECT_LT(playedAt - startedAt, 0.02 + 0.02 + 2.0 / 60.0);
}

TEST(UiManagerPlay, RestartGameReloadsAndPlaysAgain) {
    ShellScene s;
    s.load();
    s.h.frame();
    s.ui->Play();
    s.h.frame();
    s.ui->RestartGame();  // outside a frame the reload is at once
    EXPECT_EQ(s.reloads(), 1);
    // The reload builds the scene again, and s.ui has to name the current manager before the test
    // can go on through it. The state is Splash at this point; play follows in the next frames
    // from the stored restart mark.
    EXPECT_EQ(UiManager::Instance, s.ui);
    EXPECT_EQ(s.ui->StateOfGame(), GameState::Splash);
    s.h.frames(10);
    EXPECT_TRUE(UiManager::IsPlaying());
    EXPECT_EQ(s.store().getInt("RestartGame", -1), 0);
}

TEST(UiManagerEnd, SuccessAndGameOverRaiseTheirEventsAfterTheWaitAndSendNothing) {
    struct Case {
        GameState state;
        float timer;
    };
    // The zero timer matters: even then the event must not be raised inside setStateOfGame(), only
    // in a later frame.
    for (const Case c : {Case{GameState::Win, 1.0f}, Case{GameState::Loss, 1.0f},
                         Case{GameState::Win, 0.0f}, Case{GameState::Loss, 0.4f}}) {
        ShellScene s;
        s.load();
        s.h.frame();
        int wins = 0, fails = 0;
        s.ui->win.add([&] { ++wins; });
        s.ui->fail.add([&] { ++fails; });
        s.ui->setTimer(c.timer);
        const double began = s.scene().time().time;
        s.ui->setStateOfGame(c.state);
        EXPECT_EQ(wins + fails, 0);
        double at = -1.0;
        // If no event comes within 200 frames, at stays -1 and the lower bound below fails.
        for (int i = 0; i < 200 && at < 0.0; ++i) {
            s.h.frame();
            if (wins + fails > 0) at = s.scene().time().time - began;
        }
        const bool win = c.state == GameState::Win;
        EXPECT_EQ(wins, win ? 1 : 0);
        EXPECT_EQ(fails, win ? 0 : 1);
        EXPECT_GE(at, c.timer - 1e-6);
        EXPECT_LT(at, c.timer + 0.1);
        EXPECT_TRUE(s.events().empty());
    }
}

namespace {
// The level counters after a change, read back from the store.
struct Counters {
    int index, shown;
};
Counters counters(ShellScene& s) {
    return {LevelManager::LevelIndex(s.scene()), LevelManager::LevelDisplay(s.scene())};
}
}  // namespace

// With five levels, 1 to 3 are stored as they are, so 2 gives index 2 and shows 3. From 4 on, and
// for -1, the index is drawn from 0 to 4 without the stored one, while the shown number is still
// the argument plus one: 9 shows 10 and -1 shows 0.
TEST(UiManagerLevels, IncrementLevelWithFiveLevelsWalksTheListThenDrawsOthers) {
    ShellScene s;
    s.levels = 5;
    s.load();
    s.h.frame();
    s.store().setInt("Tries", 3);
    for (int d : {1, 2, 3}) {
        s.ui->IncrementLevel(d);
        EXPECT_EQ(counters(s).index, d);
        EXPECT_EQ(counters(s).shown, d + 1);
        EXPECT_EQ(s.store().getInt("Tries", -1), 0);
    }
    // Past the list: the shown number keeps counting, the index is any other.
    std::set<int> drawn;
    for (int d : {4, 4, 4, 9, 9, 9, 9, -1, -1, -1, -1, 4, 4, 4, 4, 4}) {
        const int stored = counters(s).index;
        s.ui->IncrementLevel(d);
        EXPECT_NE(counters(s).index, stored);
        EXPECT_GE(counters(s).index, 0);
        EXPECT_LT(counters(s).index, 5);
        EXPECT_EQ(counters(s).shown, d + 1);
        drawn.insert(counters(s).index);
    }
    // Since each draw differs from the one before, two values would appear even if the draw only
    // swapped between a pair; three rule that out.
    EXPECT_GE(drawn.size(), 3u);
}

// With no other level to go to, nothing is written for the level, so the counters read their
// defaults of index 0 and shown 1. The tries are cleared all the same.
TEST(UiManagerLevels, IncrementLevelWithOneLevelOrNoneOnlyClearsTheTries) {
    for (int levels : {0, 1}) {
        ShellScene s;
        s.levels = levels;
        s.load();
        s.h.frame();
        s.store().setInt("Tries", 2);
        s.ui->IncrementLevel(1);
        s.ui->IncrementLevel(7);
        EXPECT_EQ(counters(s).index, 0);
        EXPECT_EQ(counters(s).shown, 1);
        EXPECT_EQ(s.store().getInt("Tries", -1), 0);
        EXPECT_FALSE(s.store().hasKey("Level"));
    }
}

TEST(UiManagerLevels, SetLevelJumpsToATypedLevelAndReloads) {
    struct Case {
        int levels;
        std::string typed;
        int shown;
        int index;  // -1: any index but the stored one
    };
    // The typed number is shown as it is and the index is one less, so "3" gives index 2. Spaces
    // around it and a leading sign are accepted. Numbers outside the list, such as "6" or "-2"
    // with five levels, draw another index; with one level or none the index stays 0.
    const Case cases[] = {
        {5, "3", 3, 2},    {5, " 5 ", 5, 4},    {5, "1", 1, 0}, {5, "+2", 2, 1}, {5, "6", 6, -1},
        {5, "-2", -2, -1}, {5, "120", 120, -1}, {0, "4", 4, 0}, {1, "1", 1, 0},  {1, "3", 3, 0},
    };
    for (const Case& c : cases) {
        ShellScene s;
        s.levels = c.levels;
        s.load();
        s.h.frame();
        // This stores index 1 for five levels and 0 for one or none; the max avoids a division by
        // zero when there are no levels.
        s.store().setInt("Level", 1 % std::max(1, c.levels));
        s.store().setInt("Tries", 4);
        const int before = counters(s).index;
        s.ui->SetLevel(c.typed);
        EXPECT_EQ(counters(s).shown, c.shown) << c.typed;
        if (c.index >= 0) {
            EXPECT_EQ(counters(s).index, c.index) << c.typed;
        } else {
            EXPECT_NE(counters(s).index, before) << c.typed;
            EXPECT_GE(counters(s).index, 0) << c.typed;
            EXPECT_LT(counters(s).index, c.levels) << c.typed;
        }
        EXPECT_EQ(s.store().getInt("Tries", -1), 0) << c.typed;
        EXPECT_EQ(s.reloads(), 1) << c.typed;
    }
}

// A number too large for an int is reported as invalid text, just like letters, while "0" is a
// proper number and throws out_of_range instead. Both are refused before any write, so the tries
// stay at 4 and no reload happens.
TEST(UiManagerLevels, SetLevelRejectsTextThatIsNotAWholeNumberBeforeStoringAnything) {
    ShellScene s;
    s.levels = 5;
    s.load();
    s.h.frame();
    s.store().setInt("Tries", 4);
    for (const std::string typed : {"", "abc", "3.5", "12abc", "- 3", "+", "99999999999"}) {
        try {
            s.ui->SetLevel(typed);
            ADD_FAILURE() << "accepted \"" << typed << "\"";
        } catch (const std::invalid_argument& e) {
            // The message has to quote the typed text, which is why the exception is caught by
            // hand here.
            EXPECT_NE(std::string(e.what()).find("\"" + typed + "\""), std::string::npos)
                << e.what();
        }
    }
    EXPECT_THROW(s.ui->SetLevel("0"), std::out_of_range);
    EXPECT_FALSE(s.store().hasKey("Level"));
    EXPECT_FALSE(s.store().hasKey("LvlDisplay"));
    EXPECT_EQ(s.store().getInt("Tries"), 4);
    EXPECT_EQ(s.reloads(), 0);
}

TEST(UiManagerCoins, AwardCoinsDrawsTheRewardFromItsRanges) {
    struct Case {
        int bonus, level;
        float multiplier;
    };
    const Case cases[] = {{0, 0, 1.0f}, {50, 0, 3.0f}, {10, 10, 2.5f}, {0, 7, 0.3f}};
    for (const Case& c : cases) {
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            ShellScene s(seed);
            s.load();
            s.h.frame();
            UiManager::setTotalCoins(1000);
            s.success->finalCoins = 5;
            // The copy must be taken right before the award, with no draw in between, and must
            // draw in the same order, because the second range depends on the first result. For
            // level 10 and multiplier 2.5, m is 25 and a lies from 275 to 924.
            Random copy = s.scene().random();  // the same draws, made here
            const int m = static_cast<int>(std::floor(static_cast<float>(c.level) * c.multiplier));
            const int a = copy.range(300 - m, m + 900);
            const int b = copy.range(a + 80, a + 620);
            ASSERT_GE(a, 300 - m);
            ASSERT_LT(a, m + 900);
            ASSERT_GE(b, a + 80);
            ASSERT_LT(b, a + 620);

            s.ui->AwardCoins(c.bonus, c.level, c.multiplier);
            // The award adds to what finalCoins already holds, and the total grows by the whole
            // sum. With a 400, b 600 and a bonus of 50, finalCoins becomes 5 + 400 + 600 + 50 =
            // 1055 and the total 2055.
            ASSERT_EQ(s.success->finalCoins, 5 + a + b + c.bonus) << seed;
            ASSERT_EQ(UiManager::TotalCoins(), 1000 + s.success->finalCoins) << seed;
        }
    }
}

TEST(UiManagerCoins, AwardsTweenTheCoinTextAndPlayACoin) {
    ShellScene s;
    s.load();
    s.h.frame();
    s.ui->AwardCoins(0, 0, 1.0f);
    EXPECT_TRUE(s.coinAnim->isPlaying());
    const std::string total = std::to_string(UiManager::TotalCoins());
    s.h.advance(0.25);
    EXPECT_NE(s.coinText->text(), total);
    s.h.advance(0.3);
    EXPECT_EQ(s.coinText->text(), total);

    // At the pool the reward replaces the last one.
    s.success->finalCoins = 999;
    // The 999 set above must vanish: r lies from 145 to 194, so the reward ends between 177 and
    // 226, and the total grows by that reward alone.
    const int before = UiManager::TotalCoins();
    Random copy = s.scene().random();
    const int m = 25;
    const int r = copy.range(m + 120, m + 170);
    s.ui->AwardCoinsAtPool(7, 2.5f);
    EXPECT_EQ(s.success->finalCoins, 7 + m + r);
    EXPECT_EQ(UiManager::TotalCoins(), before + 7 + m + r);
    s.h.advance(1.05);
    EXPECT_EQ(s.coinText->text(), std::to_string(UiManager::TotalCoins()));
}

// The slowdown begins between 0.25 and 0.4 seconds and lasts 1 / 0.45, about 2.22 real seconds, so
// it ends between roughly 2.47 and 2.62. The checks at 2.3 and 2.8 seconds lie on either side of
// that.
TEST(UiManagerTime, SlowMotionStartsAfterAMomentAndEndsAfterOneGameSecond) {
    ShellScene s;
    s.load();
    s.h.frame();
    s.ui->SlowFastTime(true);
    EXPECT_FLOAT_EQ(s.scene().time().timeScale, 1.0f);
    s.h.advance(0.25);
    EXPECT_FLOAT_EQ(s.scene().time().timeScale, 1.0f);
    s.h.advance(0.15);
    EXPECT_FLOAT_EQ(s.scene().time().timeScale, 0.45f);
    s.h.advance(1.9);  // one game second at 0.45 is about 2.2 real ones
    EXPECT_FLOAT_EQ(s.scene().time().timeScale, 0.45f);
    s.h.advance(0.5);
    EXPECT_FLOAT_EQ(s.scene().time().timeScale, 1.0f);

    // Passing false restores normal speed in the same call, whatever the scale was.
    s.scene().time().timeScale = 0.2f;
    s.ui->SlowFastTime(false);
    EXPECT_FLOAT_EQ(s.scene().time().timeScale, 1.0f);
}

TEST(UiManagerRetries, TriesCountUpAndACheckPressesTheButtonOnce) {
    ShellScene s;
    s.load();
    s.h.frame();
    s.ui->CheckRetries();
    EXPECT_EQ(s.buttonClicks, 0);
    s.ui->SetTries();
    s.ui->SetTries();
    EXPECT_EQ(s.store().getInt("Tries"), 2);
    s.ui->CheckRetries();
    // The check that presses the button also resets the tries, which is why the next one does
    // nothing until SetTries() is called again.
    EXPECT_EQ(s.buttonClicks, 1);
    EXPECT_EQ(s.store().getInt("Tries", -1), 0);
    s.ui->CheckRetries();
    EXPECT_EQ(s.buttonClicks, 1);
    s.ui->SetTries();
    s.ui->ResetTries();
    EXPECT_EQ(s.store().getInt("Tries", -1), 0);
}

TEST(UiManagerMisc, MakeTfTogglesAnObject) {
    ShellScene s;
    s.load();
    s.h.frame();
    GameObject& o = s.scene().createObject("Toggled");
    s.ui->MakeTf(o);
    EXPECT_FALSE(o.activeSelf());
    s.ui->MakeTf(o);
    EXPECT_TRUE(o.activeSelf());
    // Judged by the hierarchy: a child of a hidden parent counts as hidden.
    GameObject& child = s.scene().createObject("Child", &o);
    // The child's own flag is still on here, so toggling by that flag would switch it off. Because
    // it counts as hidden, it is set active and the flag stays true.
    o.setActive(false);
    s.ui->MakeTf(child);
    EXPECT_TRUE(child.activeSelf());
}

TEST(UiManagerMisc, SetCoinTextPlayAreaTweensToTheNumber) {
    ShellScene s;
    s.load();
    s.h.frame();
    s.ui->SetCoinTextPlayArea(4321, 0.5f);
    s.h.advance(0.55);
    EXPECT_EQ(s.coinText->text(), "4321");
}

// On a phone the finger makes the touch; on a desktop the mouse makes it,
// through the input wrapper, and must count the same.
class FirstDrag : public ::testing::TestWithParam<bool> {};

TEST_P(FirstDrag, OnADragAreaPressesThePersistentButtonOnce) {
    const bool touchScreen = GetParam();
    ShellScene s;
    s.load();
    game::SimulateTouchWithMouse::Instance(s.scene()).touchSupported = touchScreen;
    // A screen canvas with two buttons: the left half a drag area, the right not.
    GameObject& canvas = s.scene().createObject("Canvas");
    canvas.addComponent<RectTransform>();
    canvas.addComponent<Canvas>();
    // With a zero sizeDelta each rectangle is exactly its anchored half of the canvas. The halves
    // are built alike, so the tag added below is what sets the drag area apart.
    auto half = [&](const char* name, float x) -> GameObject& {
        GameObject& o = s.scene().createObject(name, &canvas);
        auto& r = o.addComponent<RectTransform>();
        r.setAnchors({x, 0.0f}, {x + 0.5f, 1.0f}, vec2(0.5f));
        r.sizeDelta = vec2(0.0f);
        o.addComponent<Image>();
        o.addComponent<Button>();
        return o;
    };
    half("DragArea", 0.0f).setTag("UiDrag");
    half("Other", 0.5f);
    s.scene().createObject("EventSystem").addComponent<EventSystem>();
    s.h.frame();

    // A frame has to pass after the press so that the input is current when SetForFirstCall()
    // looks at it. The release and the two frames after it end this touch before the next begins.
    auto touchAt = [&](vec2 p) {
        s.scene().input().pushPointerDown(p);
        if (touchScreen) s.scene().input().pushTouch(0, p, TouchPhase::Began);
        s.h.frame();
        s.ui->SetForFirstCall();
        s.scene().input().pushPointerUp(p);
        if (touchScreen) s.scene().input().pushTouch(0, p, TouchPhase::Ended);
        s.h.frame();
        s.h.frame();
    };
    s.ui->SetForFirstCall();    // no touch
    touchAt({800.0f, 900.0f});  // not a drag area
    EXPECT_EQ(s.buttonClicks, 0);
    touchAt({200.0f, 900.0f});
    EXPECT_EQ(s.buttonClicks, 1);
    // A second touch on the same area must not press again; only the first drag counts.
    touchAt({200.0f, 900.0f});
    EXPECT_EQ(s.buttonClicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Input, FirstDrag, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "TouchScreen" : "Mouse"; });

// The upper end is excluded, so 0 to 3 without the stored 1 leaves 0 and 2. A range with nothing
// left to draw throws: 1 to 2 holds only the stored level, and 3 to 3 is empty.
TEST(RandomNum, DrawsFromTheRangeButNeverTheStoredLevel) {
    testing_support::Headless h;
    h.scene.system<KeyValueStore>().setInt("Level", 1);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(game::Extensions::RandomNum(h.scene, 0, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 2}));
    EXPECT_THROW(game::Extensions::RandomNum(h.scene, 1, 2), std::invalid_argument);
    EXPECT_THROW(game::Extensions::RandomNum(h.scene, 3, 3), std::invalid_argument);
    EXPECT_EQ(game::Extensions::RandomNum(h.scene, 2, 3), 2);
}
