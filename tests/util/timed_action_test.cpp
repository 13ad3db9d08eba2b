/*
 * Schedules delayed actions on an owner component in a headless scene and checks when, in what
 * order and whether they run. The fixture creates the owner and runs one frame. Each test then
 * hands that owner to the helper under test, and the tests that wait step the scene by hand, so
 * the moment an action fires can be compared with scene time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/util/extensions.h"
#include "tests/testing/headless.h"

using game::Extensions;
using namespace eng;

namespace {
struct Owner : Component {};

struct TimedAction : ::testing::Test {
    testing_support::Headless h;
    Owner* owner = nullptr;
    void SetUp() override {
        h.load([&](Scene& s) { owner = &s.createObject("owner").addComponent<Owner>(); });
        h.frame();
    }
};
}  // namespace

TEST_F(TimedAction, ZeroDelayRunsAfterOnePhysicsStepNotInTheSameFrame) {
    bool ran = false;
    const long steps = h.scene.time().fixedStepCount;
    Extensions::Wait(*owner, 0.0f, [&] { ran = true; });
    EXPECT_FALSE(ran);
    h.runUntil([&] { return ran; }, 10);
    EXPECT_TRUE(ran);
    // At least one more step, not exactly one, since only running too early is wrong here.
    EXPECT_GE(h.scene.time().fixedStepCount, steps + 1);
}

TEST_F(TimedAction, TheGameTimeScaleStretchesTheDelay) {
    h.scene.time().timeScale = 0.45f;
    bool ran = false;
    const double start = h.scene.time().unscaledTime;
    Extensions::Wait(*owner, 1.0f, [&] { ran = true; });
    h.runUntil([&] { return ran; }, 1000);
    const double took = h.scene.time().unscaledTime - start;
    // 1 s of game time at 0.45 plus the wait for a physics step.
    EXPECT_NEAR(took, 1.0 / 0.45, 0.1);
}

TEST_F(TimedAction, AnOwnerSwitchedOffNeverRunsTheActionEvenWhenSwitchedOnAgain) {
    bool ran = false;
    Extensions::Wait(*owner, 0.2f, [&] { ran = true; });
    h.frames(3);
    owner->gameObject().setActive(false);
    h.frames(3);
    owner->gameObject().setActive(true);
    // One second is well past the 0.2 s delay, so a wait that had only paused while the owner was
    // off would fire here.
    h.advance(1.0);
    EXPECT_FALSE(ran);
}

TEST_F(TimedAction, ADisabledOwnerStillRunsTheAction) {
    bool ran = false;
    Extensions::Wait(*owner, 0.2f, [&] { ran = true; });
    // This disables only the component; the game object stays active, which is what keeps the wait
    // alive.
    owner->setEnabled(false);
    h.advance(0.5);
    EXPECT_TRUE(ran);
}

TEST_F(TimedAction, WaitsRunInDelayOrder) {
    std::vector<int> order;
    Extensions::Wait(*owner, 1.0f, [&] { order.push_back(1000); });
    Extensions::Wait(*owner, 0.5f, [&] { order.push_back(500); });
    // 0.8 s lies between the two delays, and the next 0.5 s brings the total to 1.3 s, past both.
    h.advance(0.8);
    EXPECT_EQ(order, (std::vector<int>{500}));
    h.advance(0.5);
    EXPECT_EQ(order, (std::vector<int>{500, 1000}));
}

TEST_F(TimedAction, WaitWithoutAnActionIsACallerErrorAndExtensionCallSkipsIt) {
    EXPECT_THROW(Extensions::Wait(*owner, 0.0f, nullptr), std::invalid_argument);
    int calls = 0;
    Extensions::ExtensionCall(*owner, nullptr);
    Extensions::ExtensionCall(*owner, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
}
