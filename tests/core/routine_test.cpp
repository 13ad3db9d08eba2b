/*
 * Runs coroutines owned by a component and checks when each kind of wait resumes and what ends a
 * routine early. The fixture loads a scene with one object carrying an Owner and steps one frame,
 * so tests begin with the component already running. A test then starts routines through the
 * owner, steps the headless loop, and reads the marks, the tick count or the scene's count of live
 * routines. A count of zero shows that a finished, stopped or failed routine was also removed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene.h"
#include "tests/testing/headless.h"

using namespace eng;

namespace {

class Owner : public Component {
public:
    std::vector<std::pair<std::string, long>> marks;  // label, frame

    void mark(const std::string& label) { marks.push_back({label, time().frameCount}); }

    Routine physicsThenFrame() {
        mark("begin");
        co_await nextPhysicsStep();
        mark("physics");
        co_await nextFrame();
        mark("frame");
        co_await endOfFrame();
        mark("end");
    }

    // The label is taken by value because the routine outlives the call: a string built from "one"
    // is gone once the starting statement ends, while a by-value parameter is kept in the
    // coroutine frame.
    Routine after(double s, std::string label) {
        co_await seconds(s);
        mark(label);
    }

    Routine forever() {
        for (;;) {
            co_await nextFrame();
            ++ticks;
        }
    }

    // The flag is read through the pointer on later frames, so the caller's bool has to live as
    // long as the wait.
    Routine waitFor(bool* flag) {
        co_await until([flag] { return *flag; });
        mark("until");
    }

    Routine throws() {
        co_await nextFrame();
        throw std::runtime_error("boom");
    }

    int ticks = 0;
};

struct Fixture : ::testing::Test {
    testing_support::Headless h;
    Owner* owner = nullptr;
    void SetUp() override {
        h.load([&](Scene& s) { owner = &s.createObject("o").addComponent<Owner>(); });
        h.frame();
    }
};

}  // namespace

TEST_F(Fixture, RunsAtOnceUpToItsFirstWaitThenResumesInPhaseOrder) {
    owner->startRoutine(owner->physicsThenFrame());
    ASSERT_EQ(owner->marks.size(), 1u);
    EXPECT_EQ(owner->marks[0].first, "begin");
    h.runUntil([&] { return owner->marks.size() >= 4; }, 10);
    // Guards the indexing below in case the run ended before the fourth mark.
    ASSERT_EQ(owner->marks.size(), 4u);
    const long physicsFrame = owner->marks[1].second;
    EXPECT_GT(physicsFrame, owner->marks[0].second);
    EXPECT_EQ(owner->marks[2].second, physicsFrame + 1) << "next frame means the next one";
    EXPECT_EQ(owner->marks[3].second, physicsFrame + 1) << "end of frame is the same frame";
    EXPECT_EQ(h.scene.routines().liveCount(), 0u);
}

TEST_F(Fixture, SecondsFollowGameTimeAndTheScale) {
    owner->startRoutine(owner->after(1.0, "one"));
    h.scene.time().timeScale = 0.5f;
    // At half speed one game second takes two: 1.9 s gives 0.95, still short, and the next 0.2 s
    // brings it to 1.05.
    h.advance(1.9);
    EXPECT_TRUE(owner->marks.empty());
    h.advance(0.2);
    ASSERT_EQ(owner->marks.size(), 1u);
}

TEST_F(Fixture, DeactivatingTheOwnersObjectStopsItForGood) {
    owner->startRoutine(owner->forever());
    h.frames(3);
    EXPECT_EQ(owner->ticks, 3);
    owner->gameObject().setActive(false);
    h.frames(3);
    owner->gameObject().setActive(true);
    // Three more frames with the object active again prove the routine was ended and not merely
    // paused, since ticks stays at 3.
    h.frames(3);
    EXPECT_EQ(owner->ticks, 3);
    EXPECT_EQ(h.scene.routines().countFor(*owner), 0u);
}

TEST_F(Fixture, DisablingTheOwnerAloneDoesNotStopIt) {
    // Unlike deactivating the object, switching off the component alone leaves its routines
    // ticking once a frame.
    owner->startRoutine(owner->forever());
    owner->setEnabled(false);
    h.frames(4);
    EXPECT_EQ(owner->ticks, 4);
}

TEST_F(Fixture, DestroyingTheOwnerStopsItsRoutinesAndDelayedCalls) {
    owner->startRoutine(owner->forever());
    bool called = false;
    owner->invoke(0.1f, [&] { called = true; });
    // Both kinds of pending work are queued before the destroy, so neither the routine nor the
    // delayed call may survive it.
    h.scene.destroy(*owner);
    h.frames(20);
    EXPECT_FALSE(called);
    EXPECT_EQ(h.scene.routines().liveCount(), 0u);
}

TEST_F(Fixture, StartOnAnInactiveObjectIsRefused) {
    owner->gameObject().setActive(false);
    // An id of 0 stands for a refused start, and no live routine is left behind.
    EXPECT_EQ(owner->startRoutine(owner->forever()), 0u);
    EXPECT_EQ(h.scene.routines().liveCount(), 0u);
}

TEST_F(Fixture, UntilResumesOnTheFirstFrameItsConditionHolds) {
    bool flag = false;
    owner->startRoutine(owner->waitFor(&flag));
    h.frames(5);
    EXPECT_TRUE(owner->marks.empty());
    // The condition is checked again on each frame, so one frame after the flag turns true is
    // enough.
    flag = true;
    h.frame();
    EXPECT_EQ(owner->marks.size(), 1u);
}

TEST_F(Fixture, StopByIdEndsOneRoutine) {
    const RoutineId a = owner->startRoutine(owner->forever());
    owner->startRoutine(owner->after(0.05, "b"));
    // The routine has only reached its first wait, so stopping it by id now leaves ticks at 0
    // while the other one still finishes.
    h.scene.stopRoutine(a);
    h.frames(10);
    EXPECT_EQ(owner->ticks, 0);
    EXPECT_EQ(owner->marks.size(), 1u);
}

TEST_F(Fixture, AnExceptionInARoutineReachesTheFrameLoop) {
    owner->startRoutine(owner->throws());
    // The exception passes out of the frame call itself, and the failed routine is still taken off
    // the live list.
    EXPECT_THROW(h.frame(), std::runtime_error);
    EXPECT_EQ(h.scene.routines().liveCount(), 0u);
}

TEST_F(Fixture, DelayedCallsRunOnceInTimeOrder) {
    std::vector<int> order;
    // Queued with the later call first, so a result of 1, 3 shows ordering by due time and not by
    // insertion.
    owner->invoke(0.3f, [&] { order.push_back(3); });
    owner->invoke(0.1f, [&] { order.push_back(1); });
    h.advance(0.5);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}
