// A component whose hook throws: outside strict mode it is reported once and
// switched off while everything else plays on; in strict mode (the default)
// the exception leaves the frame.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "tests/testing/headless.h"

using namespace eng;

namespace {

// The places a fault can come from: five hooks the scene calls directly, and two kinds of work
// that a component sets going and that fail later.
enum class Where { Awake, Start, Update, FixedUpdate, LateUpdate, Routine, DelayedCall };

// The test compares these texts with the `hook` field of the reported fault, so they must match
// the scene's own wording exactly. A new enumerator needs its text here.
const char* hookName(Where w) {
    switch (w) {
        case Where::Awake:
            return "awake";
        case Where::Start:
            return "start";
        case Where::Update:
            return "update";
        case Where::FixedUpdate:
            return "fixedUpdate";
        case Where::LateUpdate:
            return "lateUpdate";
        case Where::Routine:
            return "a routine";
        case Where::DelayedCall:
            return "a delayed call";
    }
    return "";
}

// Throws from one place, a few frames in where it can, and counts every
// frame hook it gets before and after.
class Faulty : public Component {
  public:
    explicit Faulty(Where w) : where(w) {}
    void awake() override { maybeThrow(Where::Awake); }
    void start() override {
        // The routine and the delayed call are only set going here. Their faults surface in a
        // later frame, outside any hook of this component.
        if (where == Where::Routine) startRoutine(failLater());
        // Due after 0.05 s, three frames at 60 a second and well within the 30 frames the test
        // runs.
        if (where == Where::DelayedCall) invoke(0.05f, [this] { fail(); });
        maybeThrow(Where::Start);
    }
    void update() override {
        // Counted before the throw, so the failing call is included: a component that fails in
        // update stops with updates at 3.
        ++updates;
        if (updates == 3) maybeThrow(Where::Update);
    }
    void fixedUpdate() override {
        ++fixedUpdates;
        if (fixedUpdates == 3) maybeThrow(Where::FixedUpdate);
    }
    void lateUpdate() override {
        ++lateUpdates;
        if (lateUpdates == 3) maybeThrow(Where::LateUpdate);
    }
    // Survives two waits before it fails, so the exception comes out of a resumed coroutine and
    // not out of the call that started it.
    Routine failLater() {
        co_await nextFrame();
        co_await nextFrame();
        fail();
    }
    void maybeThrow(Where w) {
        if (w == where) fail();
    }
    [[noreturn]] void fail() { throw std::runtime_error("the bucket has a hole"); }

    Where where;
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;
};

// The healthy neighbour. It shares the object with the faulty component, which proves that the
// component is switched off and not the whole object.
class Counter : public Component {
  public:
    void update() override { ++updates; }
    int updates = 0;
};

}  // namespace

TEST(ComponentFault, OutsideStrictModeTheComponentIsReportedOnceSwitchedOffAndPlayGoesOn) {
    for (Where where : {Where::Awake, Where::Start, Where::Update, Where::FixedUpdate,
                        Where::LateUpdate, Where::Routine, Where::DelayedCall}) {
        SCOPED_TRACE(hookName(where));
        testing_support::Headless h;
        std::vector<std::string> lines;
        std::vector<Scene::ComponentFault> heard;
        h.scene.log().setSink([&](std::string_view l) { lines.emplace_back(l); });
        // The log sink, this switch and the listener must be in place before the load, because
        // awake runs as part of it and one of the cases throws there.
        h.scene.setStrict(false);
        h.scene.setFaultListener([&](const Scene::ComponentFault& f) { heard.push_back(f); });
        Faulty* faulty = nullptr;
        Counter* other = nullptr;
        h.load([&](Scene& s) {
            GameObject& o = s.createObject("Bucket");
            faulty = &o.addComponent<Faulty>(where);
            other = &o.addComponent<Counter>();
        });
        // Thirty frames take in the third update, the third physics step and the delayed call, so
        // each case has failed by the end.
        ASSERT_NO_THROW(h.frames(30));
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].component, "Faulty");
        EXPECT_EQ(heard[0].object, "Bucket");
        EXPECT_EQ(heard[0].hook, hookName(where));
        EXPECT_EQ(heard[0].what, "the bucket has a hole");
        // One log line per fault: it may not be repeated for the frames that follow.
        ASSERT_EQ(lines.size(), 1u);
        for (const char* part : {"Faulty", "'Bucket'", "the bucket has a hole", "switched off"})
            EXPECT_NE(lines[0].find(part), std::string::npos) << part << " in " << lines[0];
        EXPECT_TRUE(faulty->failed());
        EXPECT_FALSE(faulty->isActiveAndEnabled());
        // Routines end with their component, otherwise a failed one could still be resumed.
        EXPECT_EQ(h.scene.routines().countFor(*faulty), 0u);
        const int before = faulty->updates;
        // Enabling it by hand must not bring it back; the unchanged update count shows that the
        // failure is final.
        faulty->setEnabled(true);
        h.frames(5);
        EXPECT_EQ(faulty->updates, before) << "a failed component stays off";
        // 30 and 5 frames make 35 updates; 34 allows for one frame without.
        EXPECT_GE(other->updates, 34) << "its neighbour on the object plays on";
        EXPECT_EQ(heard.size(), 1u);
    }
}

TEST(ComponentFault, InStrictModeTheExceptionLeavesTheFrame) {
    testing_support::Headless h;
    ASSERT_TRUE(h.scene.strict()) << "a scene is strict unless told otherwise";
    h.load([&](Scene& s) { s.createObject("Bucket").addComponent<Faulty>(Where::Update); });
    // The third update throws, within the five frames, and the exception arrives with its own
    // type.
    EXPECT_THROW(h.frames(5), std::runtime_error);
}
