/*
 * Checks how pushed pointer and touch events become per-frame state. Events wait until beginFrame,
 * which publishes one consistent state, so each test pushes, begins a frame and then reads.
 */
#include <gtest/gtest.h>

#include "engine/core/input.h"

using namespace eng;

TEST(Input, PressMoveReleaseGiveOneStatePerFrame) {
    Input in;
    in.pushPointerDown({10, 20});
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_FALSE(in.pointerUp());
    EXPECT_EQ(in.pointerPosition(), vec2(10, 20));
    in.pushPointerMove({15, 20});
    in.beginFrame();
    EXPECT_FALSE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), vec2(15, 20));
    in.pushPointerUp({16, 21});
    in.beginFrame();
    EXPECT_TRUE(in.pointerUp());
    EXPECT_FALSE(in.pointerHeld());
    // A frame without new events ends the one-frame release signal.
    in.beginFrame();
    EXPECT_FALSE(in.pointerUp());
}

TEST(Input, AClickWithinOneFrameIsSpreadOverTwo) {
    Input in;
    in.pushPointerDown({1, 1});
    in.pushPointerUp({1, 1});
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
    // The release is held back a frame; otherwise the press would be lost on code that polls once
    // per frame.
    EXPECT_FALSE(in.pointerUp());
    in.beginFrame();
    EXPECT_TRUE(in.pointerUp());
    EXPECT_FALSE(in.pointerDown());
}

TEST(Input, TouchesRunThroughTheirPhases) {
    Input in;
    in.pushTouch(3, {5, 5}, TouchPhase::Began);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    in.beginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
    in.pushTouch(3, {8, 5}, TouchPhase::Moved);
    in.beginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    // The delta is measured from the previous position: 8 - 5 = 3.
    EXPECT_EQ(in.touches()[0].deltaPosition, vec2(3, 0));
    in.pushTouch(3, {8, 5}, TouchPhase::Ended);
    in.beginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    // An ended touch stays listed for one frame so that its end can be seen.
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}
