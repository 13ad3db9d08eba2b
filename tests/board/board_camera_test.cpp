// The board camera while a throw's tiles are lit: the overview distance, the
// tap that chooses a tile, the pan and its bounds, and the recentre.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/board/board_checks.h"

using namespace testing_support;

namespace {

// Drives a small fixture board frame by frame with a simulated pointer and checks where the
// camera's focus goes. Each test calls `build` first, then throws the dice to light tiles, then
// presses, moves or releases, stepping a frame after each pointer event so the game sees it. The
// parameterised suites derive from this fixture and share its `h` (frames and input) and `b` (the
// board's objects). Results are read from the focus position, the mover's target and flags, and
// the walker's path.
class BoardCamera : public ::testing::Test {
  protected:
    explicit BoardCamera(float frameTime = 1.0f / 60.0f) : h(1, frameTime) {}
    void build() {
        h.load([&](eng::Scene& s) { b.build(s, BoardPlan{}); });
        b.settle(h);
    }
    // Returns a copy, so a value taken before a frame can be compared with the one after it.
    eng::vec3 focusAt() const { return b.focus->transform().position(); }

    Headless h;
    BoardScene b;
};

// `offsetZ` is the overview offset expected after the throw. Throws of 3 and 4 share one distance.
struct OverviewCase {
    int steps;
    bool shown;
    float offsetZ;
};

class OverviewDistance : public BoardCamera, public ::testing::WithParamInterface<OverviewCase> {};

TEST_P(OverviewDistance, FollowsTheStepsAndASingleStepKeepsTheNormalView) {
    const OverviewCase& p = GetParam();
    build();
    // A starting value that matches none of the overview distances, so the single-step case can
    // show that the offset was left alone.
    b.overview->offset.z = -5.0f;
    b.throwDice(p.steps);
    EXPECT_EQ(b.overview->gameObject().activeSelf(), p.shown);
    EXPECT_FLOAT_EQ(b.overview->offset.z, p.offsetZ);
    EXPECT_TRUE(b.mover->enabled());
    const eng::vec3 player = b.player->transform().position();
    EXPECT_FLOAT_EQ(focusAt().x, player.x) << "the focus starts on the player";
    EXPECT_FLOAT_EQ(focusAt().z, player.z);
    EXPECT_FLOAT_EQ(focusAt().y, b.mover->transform().position().y) << "at the mover's own height";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverviewDistance,
    ::testing::Values(OverviewCase{1, false, -5.0f}, OverviewCase{2, true, -41.6f},
                      OverviewCase{3, true, -51.0f}, OverviewCase{4, true, -51.0f},
                      OverviewCase{6, true, -70.0f}),
    [](const auto& info) { return "Steps" + std::to_string(info.param.steps); });

// An empty `dragOver` means the pointer goes straight from press to release.
struct TapCase {
    const char* name;
    int steps;
    Square press;
    std::vector<Square> dragOver;
    Square release;
    bool chosen;
};

class TileTap : public BoardCamera, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TileTap, PressAndReleaseOnTheSameLitTileChooseIt) {
    const TapCase& p = GetParam();
    build();
    b.throwDice(p.steps);
    h.press(b.screenPoint(p.press.row, p.press.col));
    // The press gets a frame of its own, so the game handles it before any move or release
    // follows.
    h.frame();
    for (const Square& s : p.dragOver) {
        h.moveTo(b.screenPoint(s.row, s.col));
        h.frame();
    }
    h.release(b.screenPoint(p.release.row, p.release.col));
    h.frame();
    if (p.chosen) {
        EXPECT_EQ(b.walker->targetNode.get(), &b.tile(p.release));
        EXPECT_FALSE(b.walker->waypoints.empty());
        EXPECT_FALSE(b.mover->enabled());
        EXPECT_FALSE(b.resetButton->activeSelf());
    } else {
        EXPECT_FALSE(b.walker->targetNode);
        EXPECT_TRUE(b.walker->waypoints.empty());
        EXPECT_TRUE(b.mover->enabled()) << "still waiting for a tap";
        // A throw of two lights five tiles on this board, and both refused cases throw two.
        EXPECT_EQ(clickable(b).size(), p.steps == 1 ? 2u : 5u) << "the tiles stay lit";
    }
}

// DragAwayAndBack crosses other tiles but ends where it began, so only the two end points decide.
// DarkTile also starts and ends on one tile, yet is refused because that tile is not lit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileTap,
    ::testing::Values(TapCase{"Tap", 2, {0, 1}, {}, {0, 1}, true},
                      TapCase{"DragAwayAndBack", 2, {0, 1}, {{0, 2}, {1, 2}, {0, 1}}, {0, 1}, true},
                      TapCase{"ReleaseOnTheNeighbour", 2, {0, 1}, {}, {0, 2}, false},
                      TapCase{"DarkTile", 2, {2, 4}, {}, {2, 4}, false},
                      TapCase{"ThrowOfOne", 1, {1, 0}, {}, {1, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct PanCase {
    const char* name;
    eng::vec2 perFrame;  // pointer movement each frame, in pixels
    float endX, endZ;    // where the pan ends up (nan: where it started)
};

class Pan : public BoardCamera, public ::testing::WithParamInterface<PanCase> {};

TEST_P(Pan, MovesAgainstTheFingerOnTheLargerAxisAndStaysInTheFirstIslandsBounds) {
    const PanCase& p = GetParam();
    build();
    b.throwDice(3);
    const eng::vec3 start = focusAt();
    eng::vec2 pointer{540.0f, 960.0f};
    h.press(pointer);
    h.frame();
    EXPECT_TRUE(b.resetButton->activeSelf()) << "the recentre button shows on a drag";
    // 120 frames at 40 pixels cover 4800 pixels, enough to run into a bound, so the end position
    // is the bound itself.
    for (int i = 0; i < 120; ++i) {
        pointer += p.perFrame;
        h.moveTo(pointer);
        h.frame();
        const eng::vec3 f = focusAt();
        // Checked on every frame, so an overshoot that is later pulled back also fails. The small
        // margin allows for float rounding.
        ASSERT_GE(f.x, -42.0f - 1e-4f);
        ASSERT_LE(f.x, 22.0f + 1e-4f);
        ASSERT_GE(f.z, 40.0f - 1e-4f);
        ASSERT_LE(f.z, 62.0f + 1e-4f);
    }
    // NaN compares unequal even to itself, so the marker has to be found with isnan.
    const float endX = std::isnan(p.endX) ? start.x : p.endX;
    const float endZ = std::isnan(p.endZ) ? start.z : p.endZ;
    // The focus eases after where the pan is heading.
    EXPECT_FLOAT_EQ(b.mover->targetOffset.x, endX);
    EXPECT_FLOAT_EQ(b.mover->targetOffset.z, endZ);
    // The focus still trails its target here, hence a whole unit of tolerance where the target
    // itself must match closely.
    EXPECT_NEAR(focusAt().x, endX, 1.0f);
    EXPECT_NEAR(focusAt().z, endZ, 1.0f);
    EXPECT_FLOAT_EQ(focusAt().y, start.y);
}

constexpr float kStays = std::numeric_limits<float>::quiet_NaN();

// The view goes against the pointer: +40 in x ends at the low x bound of -42. In the mixed cases
// 40 beats 25, so the smaller axis must stay where it started.
INSTANTIATE_TEST_SUITE_P(Cases, Pan,
                         ::testing::Values(PanCase{"Right", {40.0f, 0.0f}, -42.0f, kStays},
                                           PanCase{"Left", {-40.0f, 0.0f}, 22.0f, kStays},
                                           PanCase{"Up", {0.0f, 40.0f}, kStays, 40.0f},
                                           PanCase{"Down", {0.0f, -40.0f}, kStays, 62.0f},
                                           PanCase{
                                               "MostlySideways", {40.0f, 25.0f}, -42.0f, kStays},
                                           PanCase{"MostlyDown", {-25.0f, -40.0f}, kStays, 62.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A drag moves the view by what it covers on the ground, so the spot under
// the finger stays under it, at the overview's distance and at the closer one;
// before, the view moved a fixed amount per pixel, about a third of the drag.
class OneToOnePan : public BoardCamera, public ::testing::WithParamInterface<int> {};

TEST_P(OneToOnePan, TheGroundUnderTheFingerStaysUnderIt) {
    build();
    b.throwDice(GetParam());
    h.frames(90);  // the overview camera settles
    eng::vec2 pointer{500.0f, 900.0f};
    h.press(pointer);
    h.frame();
    for (const eng::vec2 step : {eng::vec2(24.0f, 3.0f), eng::vec2(-2.0f, -30.0f)}) {
        const eng::vec3 before = focusAt();
        // Both ground points are taken before the frame, while the camera still stands where it
        // stood for `before`; afterwards the same pixels would meet other ground.
        const auto from = b.mover->groundUnder(pointer);
        const auto to = b.mover->groundUnder(pointer + step);
        ASSERT_TRUE(from && to);
        pointer += step;
        h.moveTo(pointer);
        h.frame();
        const eng::vec3 moved = focusAt() - before;
        const bool sideways = std::fabs(step.x) > std::fabs(step.y);
        SCOPED_TRACE(sideways ? "sideways" : "up and down");
        // The expected move is from minus to: if the finger's ground point goes from x 10 to x
        // 11.5, the focus must move by -1.5 to bring the first spot back under it.
        EXPECT_NEAR(sideways ? moved.x : moved.z, sideways ? from->x - to->x : from->z - to->z,
                    1e-3f);
        EXPECT_NEAR(sideways ? moved.z : moved.x, 0.0f, 1e-4f) << "one axis at a time";
        // Without this, a view that never moved could pass if both ground points coincided.
        EXPECT_GT(std::fabs(sideways ? moved.x : moved.z), 0.5f) << "a real move";
    }
}

INSTANTIATE_TEST_SUITE_P(Throws, OneToOnePan, ::testing::Values(2, 6));

// The recentre moves a fixed distance per frame, so a slower frame rate must
// not slow it down per frame.
class Recentre : public BoardCamera, public ::testing::WithParamInterface<float> {
  protected:
    // The parameter is set before the fixture is constructed, so it can be read here to choose the
    // frame time.
    Recentre() : BoardCamera(GetParam()) {}
};

TEST_P(Recentre, BringsTheFocusBackTwoUnitsPerFrameAndHidesTheButton) {
    build();
    b.throwDice(3);
    eng::vec2 pointer{540.0f, 960.0f};
    h.press(pointer);
    h.frame();
    for (int i = 0; i < 60; ++i) {
        pointer.x += 40.0f;
        h.moveTo(pointer);
        h.frame();
    }
    h.release(pointer);
    h.frame();
    // The focus eases towards the bound, so the test waits for it to arrive; the frame count below
    // depends on starting from there.
    ASSERT_TRUE(h.runUntil([&] { return std::fabs(focusAt().x + 42.0f) < 1e-3f; }))
        << "the focus settles at the bound";

    b.mover->resetButtonClick();
    EXPECT_FALSE(b.resetButton->activeSelf());
    const eng::vec3 home = b.mover->startPos;
    const eng::vec3 player = b.player->transform().position();
    EXPECT_FLOAT_EQ(home.x, player.x);
    EXPECT_FLOAT_EQ(home.z, player.z);
    std::vector<float> steps;
    // `isPress` stays true while the recentre runs. The limit of 100 ends the loop if it never
    // clears.
    for (int i = 0; i < 100 && b.mover->isPress; ++i) {
        const eng::vec3 before = focusAt();
        h.frame();
        steps.push_back(eng::distance(before, focusAt()));
    }
    EXPECT_FALSE(b.mover->isPress);
    // At 2 units a frame, 32 units take 16 frames, the same count at both frame rates.
    ASSERT_EQ(steps.size(), 16u) << "32 units from the bound back to the player";
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], 2.0f, 1e-3f) << "frame " << i;
    EXPECT_NEAR(eng::distance(focusAt(), home), 0.0f, 1e-4f);
    // Further frames would show the focus drifting back towards the old pan target.
    h.frames(10);
    EXPECT_NEAR(eng::distance(focusAt(), home), 0.0f, 1e-3f) << "and it stays there";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, Recentre, ::testing::Values(1.0f / 60.0f, 1.0f / 20.0f),
                         [](const auto& info) {
                             // Adding 0.5 rounds to the nearest whole number, so a quotient of
                             // 19.99 is still named 20fps.
                             return std::to_string(static_cast<int>(1.0f / info.param + 0.5f)) +
                                    "fps";
                         });

}  // namespace
