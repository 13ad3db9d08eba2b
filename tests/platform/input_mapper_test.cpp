// SDL events, as the window receives them, through the mapper into the
// engine's per-frame input states.

#include <gtest/gtest.h>

#include "engine/platform/input_mapper.h"

using namespace eng;

namespace {

// SDL_Event is a union whose type tells which member is in use, so the helpers here fill in only
// the matching member. Mouse positions are in window points from the top left.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Finger positions are fractions of the window from 0 to 1, not points, also from the top left.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The pointer as one frame should show it: pressed in this frame, down now, released in this
// frame.
struct PointerState {
    bool down, held, up;
    vec2 position;
};

void expectPointer(const Input& in, const PointerState& s, int frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(in.pointerDown(), s.down);
    EXPECT_EQ(in.pointerHeld(), s.held);
    EXPECT_EQ(in.pointerUp(), s.up);
    EXPECT_EQ(in.pointerPosition(), s.position);
}

class Mapping : public ::testing::Test {
  protected:
    // A portrait window of 540 x 960 points on a screen of two pixels a point.
    void SetUp() override { mapper.setSizes(540, 960, 1080, 1920); }
    // The mapper and the input are new for each test, so no press or finger carries over from
    // another.
    InputMapper mapper;
    Input input;
};

}  // namespace

TEST_F(Mapping, PointsBecomeDrawablePixelsFromTheBottomLeft) {
    // A point's centre is half a point in: (0 + 0.5) * 2 = 1, and 1920 - 1 = 1919 turns y upward.
    // At one pixel a point the same sum gives 0.5.
    EXPECT_EQ(mapper.toScreen(0, 0), vec2(1, 1919));      // top-left pixel centre
    EXPECT_EQ(mapper.toScreen(539, 959), vec2(1079, 1));  // bottom-right
    EXPECT_EQ(mapper.toScreen(270, 480), vec2(541, 959));
    mapper.setSizes(540, 960, 540, 960);
    EXPECT_EQ(mapper.toScreen(0, 959), vec2(0.5f, 0.5f));
}

TEST_F(Mapping, AScriptedPressMoveAndReleaseGiveTheFrameStates) {
    // Frame 1: pressed at the top-left quarter. Frame 2: dragged. Frame 3:
    // released. Frame 4: nothing new.
    mapper.handle(mouseMotion(100, 200), input);
    mapper.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), input);
    // Events handed over before beginFrame make up the state of the frame it starts.
    input.beginFrame();
    expectPointer(input, {true, true, false, vec2(201, 1519)}, 1);

    mapper.handle(mouseMotion(150, 260), input);
    mapper.handle(mouseMotion(160, 300), input);
    input.beginFrame();
    // Two moves in one frame leave the last position: (160 + 0.5) * 2 = 321 and 1920 - 601 = 1319.
    expectPointer(input, {false, true, false, vec2(321, 1319)}, 2);

    mapper.handle(mouseButton(SDL_MOUSEBUTTONUP, 170, 300), input);
    input.beginFrame();
    // The release brings its own position, x = 170, with no motion event before it.
    expectPointer(input, {false, false, true, vec2(341, 1319)}, 3);

    input.beginFrame();
    expectPointer(input, {false, false, false, vec2(341, 1319)}, 4);
    // The mouse is not a finger: the game simulates its own touch from it.
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(Mapping, AClickInsideOneFrameStillGivesAPressThenARelease) {
    mapper.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), input);
    mapper.handle(mouseButton(SDL_MOUSEBUTTONUP, 10, 10), input);
    input.beginFrame();
    EXPECT_TRUE(input.pointerDown());
    // The release is held back one frame, so a quick click isn't lost to code that looks once a
    // frame.
    EXPECT_FALSE(input.pointerUp());
    input.beginFrame();
    EXPECT_TRUE(input.pointerUp());
}

TEST_F(Mapping, OtherButtonsAreNotThePointer) {
    // An event that the mapper doesn't use makes handle return false.
    EXPECT_FALSE(mapper.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), input));
    input.beginFrame();
    EXPECT_FALSE(input.pointerDown());
    EXPECT_FALSE(input.pointerHeld());
}

TEST_F(Mapping, FingersGetSmallIdsAndRunThroughTheirPhases) {
    // 7001 and 9002 are the ids in the events; the game sees 0 and 1. A quarter across and down is
    // 0.25 * 1080 = 270 and 0.75 * 1920 = 1440.
    mapper.handle(finger(SDL_FINGERDOWN, 7001, 0.25f, 0.25f), input);
    mapper.handle(finger(SDL_FINGERDOWN, 9002, 0.75f, 0.5f), input);
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touches()[0].fingerId, 0);
    EXPECT_EQ(input.touches()[0].position, vec2(270, 1440));
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.touches()[1].fingerId, 1);
    EXPECT_EQ(input.touches()[1].position, vec2(810, 960));

    mapper.handle(finger(SDL_FINGERMOTION, 7001, 0.5f, 0.25f), input);
    input.beginFrame();
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.touches()[0].deltaPosition, vec2(270, 0));
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Stationary);

    mapper.handle(finger(SDL_FINGERUP, 7001, 0.5f, 0.25f), input);
    input.beginFrame();
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    // The ended touch stays listed for one frame and is gone in the next, which frees its id.
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].fingerId, 1);

    // A new finger takes the lowest free id again.
    mapper.handle(finger(SDL_FINGERDOWN, 5555, 0.1f, 0.1f), input);
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 2);
    // The new finger goes last in the list although its id is the lower one, so an index into
    // touches() can't be used as a finger id.
    EXPECT_EQ(input.touches()[1].fingerId, 0);
}

TEST_F(Mapping, MotionOfAnUnknownFingerIsIgnored) {
    EXPECT_FALSE(mapper.handle(finger(SDL_FINGERMOTION, 42, 0.5f, 0.5f), input));
    EXPECT_FALSE(mapper.handle(finger(SDL_FINGERUP, 42, 0.5f, 0.5f), input));
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(Mapping, LosingTheWindowReleasesThePointerAndCancelsFingers) {
    mapper.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100), input);
    mapper.handle(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), input);
    input.beginFrame();
    ASSERT_TRUE(input.pointerHeld());
    // There is no release event to take a position from, so the last known ones are reported.
    mapper.cancelAll(input);
    input.beginFrame();
    EXPECT_TRUE(input.pointerUp());
    EXPECT_EQ(input.pointerPosition(), vec2(201, 1719));
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Canceled);
    EXPECT_EQ(input.touches()[0].position, vec2(540, 960));
    // A release arriving after the cancel does not release twice.
    mapper.handle(mouseButton(SDL_MOUSEBUTTONUP, 100, 100), input);
    input.beginFrame();
    EXPECT_FALSE(input.pointerUp());
}
