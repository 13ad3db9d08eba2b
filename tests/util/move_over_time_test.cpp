/*
 * Runs the timed routines of MoveOverTime in a headless scene and checks where they leave an
 * object or a label. The TimedMoves tests start a routine on owner, move the clock on with advance
 * or frame, then read mover or text. Routines are counted per owner, and a finished one has to
 * drop out of that count. The last two tests stand apart: one covers number formatting, the other
 * the static instance pointer.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "game/util/move_over_time.h"
#include "tests/testing/headless.h"

using game::MoveOverTime;
using namespace eng;

namespace {

// An empty component, there to start routines on and count them by; it outlives mover when a test
// destroys that.
struct Owner : Component {};

struct TimedMoves : ::testing::Test {
    testing_support::Headless h;
    Owner* owner = nullptr;
    GameObject* mover = nullptr;
    Text* text = nullptr;
    void SetUp() override {
        h.load([&](Scene& s) {
            owner = &s.createObject("owner").addComponent<Owner>();
            GameObject& parent = s.createObject("parent");
            // Off the origin, so that world and local coordinates differ: local (0, 2, 0) is world
            // (10, 2, 0).
            parent.transform().setPosition({10, 0, 0});
            mover = &s.createObject("mover", &parent);
            mover->transform().setLocalPosition({0, 0, 0});
            text = &s.createObject("label").addComponent<Text>("0");
        });
        h.frame();
    }
};

}  // namespace

TEST_F(TimedMoves, GlobalMoveIsEvenOverTheSecondsAndLandsExactly) {
    // Six units along z in one second gives 3 at the half; x starts at 10 and must not drift.
    owner->startRoutine(MoveOverTime::MoveOverSecondsGlobal(mover, vec3(10, 0, 6), 1.0f));
    h.advance(0.5);
    // Half-way, give or take the frame that started it.
    EXPECT_NEAR(mover->transform().position().z, 3.0f, 0.15f);
    EXPECT_NEAR(mover->transform().position().x, 10.0f, 1e-5f);
    h.advance(0.6);
    EXPECT_EQ(mover->transform().position(), vec3(10, 0, 6));
    EXPECT_EQ(h.scene.routines().countFor(*owner), 0u);
}

TEST_F(TimedMoves, LocalMoveUsesTheParentsFrame) {
    owner->startRoutine(MoveOverTime::MoveOverSecondsLocal(mover, vec3(0, 2, 0), 0.3f));
    h.advance(0.5);
    EXPECT_EQ(mover->transform().localPosition(), vec3(0, 2, 0));
    EXPECT_EQ(mover->transform().position(), vec3(10, 2, 0));
}

TEST_F(TimedMoves, ZeroSecondsArrivesAtOnce) {
    owner->startRoutine(MoveOverTime::MoveOverSecondsGlobal(mover, vec3(1, 2, 3), 0.0f));
    // No frame runs between the start and this check, so the move has to finish inside
    // startRoutine.
    EXPECT_EQ(mover->transform().position(), vec3(1, 2, 3));
}

TEST_F(TimedMoves, TheMoveRunsOnGameTime) {
    h.scene.time().timeScale = 0.5f;
    owner->startRoutine(MoveOverTime::MoveOverSecondsGlobal(mover, vec3(10, 0, 4), 1.0f));
    h.advance(1.0);  // half a second of game time
    EXPECT_NEAR(mover->transform().position().z, 2.0f, 0.15f);
    // 2.1 s at half speed is 1.05 s of game time, just past the end of the move.
    h.advance(1.1);
    EXPECT_EQ(mover->transform().position(), vec3(10, 0, 4));
}

TEST_F(TimedMoves, ATargetDestroyedOnTheWayEndsTheRoutine) {
    owner->startRoutine(MoveOverTime::MoveOverSecondsGlobal(mover, vec3(0, 0, 9), 1.0f));
    h.frames(3);
    h.scene.destroy(*mover);
    h.frames(3);
    // The owner is still alive, so the count reaches zero only if the routine ends by itself.
    EXPECT_EQ(h.scene.routines().countFor(*owner), 0u);
}

TEST_F(TimedMoves, CountedTextShowsTheNumbersOnTheWayAndTheEnd) {
    std::vector<std::string> shown;
    owner->startRoutine(MoveOverTime::MoveOverSecondsText(text, 0.0f, 12.5f, 0.5f));
    for (int i = 0; i < 40; ++i) {
        // Sampled before the frame, so the first entry is the text as startRoutine left it.
        shown.push_back(text->text());
        h.frame();
    }
    EXPECT_EQ(shown.front(), "0");
    EXPECT_EQ(text->text(), "12.5");
    // Rising on the way, in the number's plain form.
    float last = -1.0f;
    for (const std::string& s : shown) {
        const float v = std::stof(s);
        EXPECT_GE(v, last);
        last = v;
    }
    EXPECT_GT(std::set<std::string>(shown.begin(), shown.end()).size(), 20u);
}

TEST(FloatText, ShortestFormThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    // A third needs eight digits to read back as the same float, while 0.1f does so with one.
    const Case cases[] = {{3.0f, "3"},
                          {12.5f, "12.5"},
                          {-0.25f, "-0.25"},
                          {0.1f, "0.1"},
                          {1.0f / 3.0f, "0.33333334"}};
    for (const Case& c : cases) EXPECT_EQ(game::floatText(c.value), c.text);
}

TEST(MoveOverTimeInstance, TheLastCreatedIsTheInstanceUntilDestroyed) {
    testing_support::Headless h;
    MoveOverTime* first = nullptr;
    MoveOverTime* second = nullptr;
    h.load([&](Scene& s) {
        first = &s.createObject("a").addComponent<MoveOverTime>();
        second = &s.createObject("b").addComponent<MoveOverTime>();
    });
    EXPECT_EQ(MoveOverTime::instance, second);
    // Destroying the older one must not clear a pointer that already belongs to the second.
    h.scene.destroy(first->gameObject());
    h.frame();
    EXPECT_EQ(MoveOverTime::instance, second);
    h.scene.destroy(second->gameObject());
    h.frame();
    EXPECT_EQ(MoveOverTime::instance, nullptr);
}
