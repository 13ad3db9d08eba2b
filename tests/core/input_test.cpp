/*
 * Checks how pointer and touch events pushed between frames become the state that the game reads
 * during a frame. The push calls only queue events; beginFrame takes them in and sets down, held,
 * up and the touch phases for that one frame. A release queued right behind its press is held back
 * until the next frame. Events can be marked as the game's own, and the observer gets the others
 * as they are taken in, so that a recording can be pushed into another Input.
 */
#include <gtest/gtest.h>

#include <vector>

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
    // Down lasts for the single frame that took the press in, while held stays true until the
    // release.
    EXPECT_FALSE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), vec2(15, 20));
    in.pushPointerUp({16, 21});
    in.beginFrame();
    EXPECT_TRUE(in.pointerUp());
    EXPECT_FALSE(in.pointerHeld());
    // A frame without events still has to be begun, as this is what clears the up state.
    in.beginFrame();
    EXPECT_FALSE(in.pointerUp());
}

TEST(Input, AClickWithinOneFrameIsSpreadOverTwo) {
    Input in;
    in.pushPointerDown({1, 1});
    in.pushPointerUp({1, 1});
    // Both events are waiting, but only the press is taken in. If both were, the frame would show
    // a button already released and code that reads the held state would miss the click.
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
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
    // Nothing was pushed for this finger, so it counts as resting; the phase does not stay at
    // Began.
    in.beginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
    in.pushTouch(3, {8, 5}, TouchPhase::Moved);
    in.beginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    // The movement since the finger's last position: from x = 5 to x = 8 gives 3.
    EXPECT_EQ(in.touches()[0].deltaPosition, vec2(3, 0));
    in.pushTouch(3, {8, 5}, TouchPhase::Ended);
    in.beginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    // An ended touch can be read for one frame, then leaves the list.
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

// The game's own presses are told apart from the player's, and a recording
// (the observer) sees only the player's events, in the order they were taken
// in: pushed again into a fresh input they give the same frames.
TEST(Input, TheGamesOwnPressesAreMarkedAndLeftOutOfRecordings) {
    Input in;
    std::vector<Input::Taken> seen;
    in.setObserver([&](const Input::Taken& e) { seen.push_back(e); });
    // The second argument marks the event as the game's own.
    in.pushPointerDown({5, 5}, true);
    in.pushPointerUp({5, 5}, true);
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
    EXPECT_TRUE(in.transitionFromGame());
    in.beginFrame();
    EXPECT_TRUE(in.pointerUp());
    EXPECT_TRUE(in.transitionFromGame());
    EXPECT_TRUE(seen.empty());

    in.pushPointerDown({1, 2});
    in.pushPointerMove({3, 4});
    in.pushPointerUp({3, 4});
    in.pushTouch(7, {9, 9}, TouchPhase::Began);
    std::vector<std::vector<Input::Taken>> perFrame;
    // Three frames for four events: the third shows that nothing is left over after the release.
    for (int f = 0; f < 3; ++f) {
        // Emptied before each frame, so that each entry of perFrame holds that frame's events
        // alone.
        seen.clear();
        in.beginFrame();
        EXPECT_FALSE(in.transitionFromGame());
        perFrame.push_back(seen);
    }
    ASSERT_EQ(perFrame[0].size(), 3u);  // the press, the move after it, the touch
    EXPECT_EQ(perFrame[0][0].kind, Input::Taken::Kind::PointerDown);
    EXPECT_EQ(perFrame[0][1].kind, Input::Taken::Kind::PointerMove);
    // The touch was pushed after the release, yet is taken in before it: a waiting release does
    // not hold touches back.
    EXPECT_EQ(perFrame[0][2].kind, Input::Taken::Kind::Touch);
    ASSERT_EQ(perFrame[1].size(), 1u);  // the release waits for the next frame
    EXPECT_EQ(perFrame[1][0].kind, Input::Taken::Kind::PointerUp);
    EXPECT_TRUE(perFrame[2].empty());

    // A replay's window drops what the person does, not what the game does.
    in.pushPointerDown({8, 8});
    in.pushPointerDown({6, 6}, true);
    // Has to come before beginFrame, since it works on events still waiting. The press at (8, 8)
    // goes and the marked one at (6, 6) stays.
    in.dropPlayerEvents();
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
    EXPECT_TRUE(in.transitionFromGame());
    EXPECT_EQ(in.pointerPosition(), vec2(6, 6));

    Input again;
    for (const auto& frame : perFrame) {
        for (const Input::Taken& e : frame) again.push(e);
        // The recorded grouping is kept, with one beginFrame per recorded frame, even the empty
        // third one.
        again.beginFrame();
    }
    EXPECT_EQ(again.pointerPosition(), vec2(3, 4));
    EXPECT_FALSE(again.pointerHeld());
    // Finger 7 was never lifted in the recording, so it is still down here.
    ASSERT_EQ(again.touchCount(), 1);
    EXPECT_EQ(again.touches()[0].fingerId, 7);
}
