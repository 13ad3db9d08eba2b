/*
 * Drives the analytics sender, the dice button and the game manager's minute counter in a headless
 * scene and compares what reaches the Analytics log. The log is reduced to status and name pairs
 * by events(), so a test checks content and order in one comparison. Sender loads a scene with a
 * lone sender component, while Minutes lets a test put a saved count in the store before its scene
 * loads. Time moves only as the tests run frames, so minutes pass without waiting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/analytics.h"
#include "engine/services/key_value_store.h"
#include "game/board/game_manager.h"
#include "game/dice/dice_manager.h"
#include "game/feedback/game_analytics_manager.h"
#include "tests/testing/headless.h"

using game::GameAnalyticsManager;
using namespace eng;

namespace {

using Event = std::pair<ProgressionStatus, std::string>;
constexpr ProgressionStatus Start = ProgressionStatus::Start;
constexpr ProgressionStatus Complete = ProgressionStatus::Complete;
constexpr ProgressionStatus Fail = ProgressionStatus::Fail;

// Copies the whole log since the last clear, in the order recorded. Comparing the result with a
// full vector therefore catches an extra or misplaced event as well as a missing one.
std::vector<Event> events(Scene& s) {
    std::vector<Event> out;
    for (const AnalyticsEvent& e : s.system<Analytics>().events())
        out.emplace_back(e.status, e.name);
    return out;
}

struct Sender : ::testing::Test {
    testing_support::Headless h;
    // Points at a component that lives in the scene held by h; null until SetUp has loaded that
    // scene.
    GameAnalyticsManager* sender = nullptr;
    void SetUp() override {
        h.load([&](Scene& s) {
            sender = &s.createObject("Analytics").addComponent<GameAnalyticsManager>();
        });
        h.frame();
    }
};

}  // namespace

TEST_F(Sender, EachOperationSendsOneEventWithTheExactName) {
    struct Case {
        std::function<void(GameAnalyticsManager&)> send;
        Event expected;
    };
    const std::vector<Case> cases = {
        {[](auto& a) { a.SendLevelStartEvent(); }, {Start, "GameStart"}},
        {[](auto& a) { a.SendMinuteStartEvent(1); }, {Start, "Minute_1"}},
        {[](auto& a) { a.SendMinuteCompleteEvent(12); }, {Complete, "Minute_12"}},
        {[](auto& a) { a.SendMinuteFailEvent(7); }, {Fail, "Minute_7"}},
        {[](auto& a) { a.SendDiceTapEvent(15); }, {Complete, "DiceRoll_15"}},
        {[](auto& a) { a.SendTutorialStartEvent(0); }, {Start, "Tutorial_Start_0"}},
        {[](auto& a) { a.SendTutorialStepCompleteEvent(3); }, {Complete, "Tutorial_Complete_3"}},
        {[](auto& a) { a.SendTutorialsCompleteEvent(); },
         {Complete, "All_Tutorial_Steps_Complete"}},
    };
    for (const Case& c : cases) {
        // The log outlives each case, so without this clear the one-element comparison below would
        // also see the events of earlier cases.
        h.scene.system<Analytics>().clearEvents();
        c.send(*sender);
        EXPECT_EQ(events(h.scene), std::vector<Event>{c.expected}) << c.expected.second;
    }
}

TEST_F(Sender, LevelReportsSendNothing) {
    // Both calls go through the same sender that logs the other operations, yet the log must stay
    // empty.
    sender->SendLevelCompleteEvent(3);
    sender->SendLevelFailEvent(3);
    EXPECT_TRUE(events(h.scene).empty());
}

TEST_F(Sender, TheFirstSenderKeepsTheInstance) {
    GameAnalyticsManager& second =
        h.scene.createObject("Second").addComponent<GameAnalyticsManager>();
    // A later component must neither take over the instance when it is created nor clear it when
    // it is destroyed. The second check comes after a frame, so clean-up done during that frame is
    // covered too.
    EXPECT_EQ(GameAnalyticsManager::Instance, sender);
    h.scene.destroy(second.gameObject());
    h.frame();
    EXPECT_EQ(GameAnalyticsManager::Instance, sender);
}

// The dice button reports its tap count, which it saves, only for the first
// five taps and every fifth after that.
TEST(DiceTapEvents, SentForTheFirstFiveAndEveryFifthTap) {
    testing_support::Headless h;
    game::DiceManager* dice = nullptr;
    h.load([&](Scene& s) {
        GameObject& m = s.createObject("Managers");
        m.addComponent<GameAnalyticsManager>();
        dice = &m.addComponent<game::DiceManager>();
    });
    h.frame();
    // Twenty taps without a frame in between: 1 to 5 report, then 10, 15 and 20, which makes eight
    // events.
    for (int i = 0; i < 20; ++i) dice->OnTap();
    std::vector<Event> expected;
    for (int n : {1, 2, 3, 4, 5, 10, 15, 20}) {
        expected.emplace_back(Complete, "DiceRoll_" + std::to_string(n));
    }
    EXPECT_EQ(events(h.scene), expected);
    // The saved count includes the twelve taps that sent no event.
    EXPECT_EQ(h.scene.system<KeyValueStore>().getInt("DicePress"), 20);
}

// The game manager's minute counter and quit report.
namespace {
struct Minutes : ::testing::Test {
    testing_support::Headless h;
    // A negative count leaves the key unset, as on a first run. The value has to be stored before
    // the load so that the manager finds it when the scene starts.
    void start(int savedMinutes = -1) {
        if (savedMinutes >= 0) h.scene.system<KeyValueStore>().setInt("MinutePlayed", savedMinutes);
        h.load([](Scene& s) {
            GameObject& m = s.createObject("Managers");
            m.addComponent<GameAnalyticsManager>();
            m.addComponent<game::GameManager>();
        });
    }
    // Runs to `seconds` of game time since the scene started.
    void runTo(double seconds) {
        while (h.scene.time().time < seconds) h.frame();
    }
};
}  // namespace

TEST_F(Minutes, AFirstRunSendsStartAtEachMinuteAndCompleteFromTheSecond) {
    start();
    // The checks sit half a second either side of the minute, far more than a frame, so rounding
    // of the frame times cannot change the result.
    runTo(59.5);
    EXPECT_TRUE(events(h.scene).empty());
    runTo(60.5);
    EXPECT_EQ(events(h.scene), (std::vector<Event>{{Start, "Minute_1"}}));
    EXPECT_EQ(h.scene.system<KeyValueStore>().getInt("MinutePlayed"), 1);
    runTo(119.5);
    EXPECT_EQ(events(h.scene).size(), 1u);
    runTo(120.5);
    // At 120 s the new minute's start is sent before the completion of the one before it. Minute 1
    // had no such completion, as the count was 0 until then.
    EXPECT_EQ(
        events(h.scene),
        (std::vector<Event>{{Start, "Minute_1"}, {Start, "Minute_2"}, {Complete, "Minute_1"}}));
    runTo(130.0);
    // Quitting at 130 s reports the two minutes reached; the ten seconds of the third are not
    // counted, and the stored total stays 2.
    h.scene.quit();
    EXPECT_EQ(events(h.scene).back(), (Event{Fail, "Minute_2"}));
    EXPECT_EQ(h.scene.system<KeyValueStore>().getInt("MinutePlayed"), 2);
}

TEST_F(Minutes, ARunAfterSevenSavedMinutesCountsOnFromThem) {
    start(7);
    runTo(60.5);
    // With 7 saved, the first minute of this run is number 8, and it also completes minute 7 at
    // once, unlike the first minute of a first run.
    EXPECT_EQ(events(h.scene), (std::vector<Event>{{Start, "Minute_8"}, {Complete, "Minute_7"}}));
    EXPECT_EQ(h.scene.system<KeyValueStore>().getInt("MinutePlayed"), 8);
}

TEST_F(Minutes, QuittingBeforeTheFirstMinuteReportsTheSavedTotal) {
    start(7);
    runTo(45.0);
    h.scene.quit();
    // At 45 s no minute has passed, so the failure is the sole event and carries the saved 7
    // unchanged.
    EXPECT_EQ(events(h.scene), (std::vector<Event>{{Fail, "Minute_7"}}));
}
