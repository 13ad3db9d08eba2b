/*
 * Checks when coroutine routines started by a component run, resume, stop and let go of what they
 * hold. A test component leaves a label with the frame number, or a tick, each time one of its
 * routines gets past a wait. The tests step a headless scene by frames or by seconds and compare
 * those traces with the scheduler's count of live routines. The fixture loads one object with one
 * such component and runs a frame before each test; tests that need other objects load a scene of
 * their own.
 */
#include <gtest/gtest.h>

#include <memory>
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
        // Recorded inside startRoutine itself, as the body runs up to its first wait before that
        // call returns.
        mark("begin");
        co_await nextPhysicsStep();
        mark("physics");
        co_await nextFrame();
        mark("frame");
        co_await endOfFrame();
        mark("end");
    }

    // The label is taken by value so that it lives in the coroutine's own frame; a reference to
    // the caller's temporary would dangle by the time the wait ends.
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

    // The condition keeps only the pointer, so the caller's flag must outlive the wait.
    Routine waitFor(bool* flag) {
        co_await until([flag] { return *flag; });
        mark("until");
    }

    // Waits on a condition that owns a share of `token`, then idles.
    Routine waitHolding(std::weak_ptr<int> token, const bool* flag) {
        {
            // The weak parameter adds nothing to the share count. The one share taken here belongs
            // to `held`, and any copy of the condition adds another.
            const auto ready = [held = token.lock(), flag] { return *flag; };
            co_await until(ready);
            // Read while `ready` is still in scope: 2 means the caller's token and `ready`, so the
            // copy kept by the wait has already gone.
            sharesAfterWait = token.use_count();
        }
        // Keeps the routine alive after the block, so a count that falls back to 1 comes from
        // leaving the block and not from the coroutine frame being destroyed.
        for (;;) co_await nextFrame();
    }

    Routine throws() {
        // Waiting first moves the throw out of startRoutine and into a later frame.
        co_await nextFrame();
        throw std::runtime_error("boom");
    }

    int ticks = 0;
    // Stays -1 until a wait has finished; a real share count is never negative.
    long sharesAfterWait = -1;
};

// A condition that owns something, the way a web request's condition does.
struct OwningCondition {
    std::shared_ptr<int> held;
    bool operator()() const { return true; }
};
// Tests passing the condition as a temporary, which is what writing it inside the `co_await` does.
template <class C>
concept WaitableInPlace = requires(C c) {
    until(std::move(c));
};
// Tests passing the same condition as a named variable.
template <class C>
concept WaitableNamed = requires(C& c) {
    until(c);
};

// The compiler drops such a condition's captures twice when it is written in
// place inside `co_await`; only a named one may own.
static_assert(!WaitableInPlace<OwningCondition>);
static_assert(WaitableNamed<OwningCondition>);
// A lambda that captures just a raw pointer owns nothing and is accepted in place, which is the
// form waitFor uses.
static_assert(WaitableInPlace<decltype([p = static_cast<bool*>(nullptr)] { return *p; })>);

struct Fixture : ::testing::Test {
    testing_support::Headless h;
    // Points into the scene last loaded, so a test that calls load again has to set it again.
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
    ASSERT_EQ(owner->marks.size(), 4u);
    const long physicsFrame = owner->marks[1].second;
    EXPECT_GT(physicsFrame, owner->marks[0].second);
    EXPECT_EQ(owner->marks[2].second, physicsFrame + 1) << "next frame means the next one";
    EXPECT_EQ(owner->marks[3].second, physicsFrame + 1) << "end of frame is the same frame";
    EXPECT_EQ(h.scene.routines().liveCount(), 0u);
}

TEST_F(Fixture, SecondsFollowGameTimeAndTheScale) {
    owner->startRoutine(owner->after(1.0, "one"));
    // The scale changes after the wait began. At 0.5, 1.9 s of advance make 0.95 s of game time,
    // still short of 1.0; the further 0.2 s bring it to 1.05.
    h.scene.time().timeScale = 0.5f;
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
    // Switching the object back on must not revive the routine: the tick count stays at 3 over
    // three more frames.
    owner->gameObject().setActive(true);
    h.frames(3);
    EXPECT_EQ(owner->ticks, 3);
    EXPECT_EQ(h.scene.routines().countFor(*owner), 0u);
}

// The scheduler keeps count of which owners have routines, so that switching
// off an object without any skips the walk: the count must follow routines
// that end, are swept and start again, whoever else owns routines meanwhile.
TEST_F(Fixture, DeactivationStopsTheRoutinesStartedAfterEarlierOnesEnded) {
    Owner* other = nullptr;
    h.load([&](Scene& s) {
        owner = &s.createObject("o").addComponent<Owner>();
        other = &s.createObject("p").addComponent<Owner>();
    });
    h.frame();
    // Leaves both objects active again, so it can be called for a second round. The live count is
    // read with no frame in between, so stopping has to happen within setActive.
    const auto switchOffAndCheck = [&] {
        owner->gameObject().setActive(false);
        other->gameObject().setActive(false);
        EXPECT_EQ(h.scene.routines().liveCount(), 0u);
        const int ticks[2] = {owner->ticks, other->ticks};
        owner->gameObject().setActive(true);
        other->gameObject().setActive(true);
        h.frames(3);
        EXPECT_EQ(owner->ticks, ticks[0]);
        EXPECT_EQ(other->ticks, ticks[1]);
    };
    owner->startRoutine(owner->after(0.05, "short"));
    owner->startRoutine(owner->forever());
    other->startRoutine(other->forever());
    h.advance(0.2);  // the short one has ended and been swept
    ASSERT_EQ(owner->marks.size(), 1u);
    switchOffAndCheck();
    // Everything swept: the owners start afresh.
    owner->startRoutine(owner->forever());
    other->startRoutine(other->forever());
    h.frames(2);
    switchOffAndCheck();
}

TEST_F(Fixture, DisablingTheOwnerAloneDoesNotStopIt) {
    owner->startRoutine(owner->forever());
    owner->setEnabled(false);
    h.frames(4);
    EXPECT_EQ(owner->ticks, 4);
}

TEST_F(Fixture, DestroyingTheOwnerStopsItsRoutinesAndDelayedCalls) {
    owner->startRoutine(owner->forever());
    bool called = false;
    owner->invoke(0.1f, [&] { called = true; });
    h.scene.destroy(*owner);
    h.frames(20);
    EXPECT_FALSE(called);
    EXPECT_EQ(h.scene.routines().liveCount(), 0u);
}

TEST_F(Fixture, StartOnAnInactiveObjectIsRefused) {
    owner->gameObject().setActive(false);
    // An id of 0 means that nothing was started.
    EXPECT_EQ(owner->startRoutine(owner->forever()), 0u);
    EXPECT_EQ(h.scene.routines().liveCount(), 0u);
}

TEST_F(Fixture, UntilResumesOnTheFirstFrameItsConditionHolds) {
    bool flag = false;
    owner->startRoutine(owner->waitFor(&flag));
    h.frames(5);
    EXPECT_TRUE(owner->marks.empty());
    flag = true;
    h.frame();
    EXPECT_EQ(owner->marks.size(), 1u);
}

TEST_F(Fixture, AWaitConditionHoldsWhatItOwnsOnlyWhileTheWaitLasts) {
    enum class End { ConditionHolds, StoppedById, OwnerDestroyed, ObjectDeactivated };
    for (const End end :
         {End::ConditionHolds, End::StoppedById, End::OwnerDestroyed, End::ObjectDeactivated}) {
        SCOPED_TRACE(static_cast<int>(end));
        // Three of the four endings stop the routine or remove its owner, so each runs in a scene
        // of its own.
        testing_support::Headless fresh;
        Owner* o = nullptr;
        fresh.load([&](Scene& s) { o = &s.createObject("o").addComponent<Owner>(); });
        fresh.frame();
        const auto token = std::make_shared<int>(7);
        bool flag = false;
        const RoutineId id = o->startRoutine(o->waitHolding(token, &flag));
        fresh.frames(3);
        // Ours, the routine's named condition and the copy the wait keeps.
        EXPECT_EQ(token.use_count(), 3);
        switch (end) {
            case End::ConditionHolds:
                flag = true;
                break;
            case End::StoppedById:
                fresh.scene.stopRoutine(id);
                break;
            case End::OwnerDestroyed:
                fresh.scene.destroy(*o);
                break;
            case End::ObjectDeactivated:
                o->gameObject().setActive(false);
                break;
        }
        fresh.frames(3);
        EXPECT_EQ(token.use_count(), 1)
            << "nothing of the wait may outlive it, nor drop a share twice";
        if (end == End::ConditionHolds) {
            EXPECT_EQ(o->sharesAfterWait, 2)
                << "the finished condition is let go when the routine resumes";
        }
    }
}

TEST_F(Fixture, StopByIdEndsOneRoutine) {
    // Stopped before any frame has run, so it never ticks, while the second routine of the same
    // owner still reaches its mark.
    const RoutineId a = owner->startRoutine(owner->forever());
    owner->startRoutine(owner->after(0.05, "b"));
    h.scene.stopRoutine(a);
    h.frames(10);
    EXPECT_EQ(owner->ticks, 0);
    EXPECT_EQ(owner->marks.size(), 1u);
}

TEST_F(Fixture, AnExceptionInARoutineReachesTheFrameLoop) {
    owner->startRoutine(owner->throws());
    // startRoutine has returned normally by now; the exception leaves through the frame that
    // resumes the routine, which must also drop it from the live count.
    EXPECT_THROW(h.frame(), std::runtime_error);
    EXPECT_EQ(h.scene.routines().liveCount(), 0u);
}

TEST_F(Fixture, DelayedCallsRunOnceInTimeOrder) {
    std::vector<int> order;
    // The later call is queued first, so the order {1, 3} shows sorting by due time and not by
    // order of queueing.
    owner->invoke(0.3f, [&] { order.push_back(3); });
    owner->invoke(0.1f, [&] { order.push_back(1); });
    h.advance(0.5);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}
