/*
 * Drives simulated input through a headless scene and checks what the game's input wrapper, drag
 * controller and swerve controls make of it. Pointer and touch events are queued on the scene's
 * input, a frame is run so that they take effect, and only then is the wrapper or component asked
 * for its answer, so an event pushed without a frame after it shows nothing. Some drag and swerve
 * tests skip that path and call the handlers directly, which leaves them on the delta time of the
 * last frame run. The fixtures collect published events and log lines in vectors that the tests
 * then compare.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/ui_manager.h"
#include "game/util/input/drag_controller.h"
#include "game/util/input/input_controller.h"
#include "game/util/input/simulate_touch_with_mouse.h"
#include "game/util/input/swerve_controls.h"
#include "tests/testing/headless.h"
#include "tests/ui/ui_fixture.h"

using game::InputController;
using game::InputTouch;
using game::SimulateTouchWithMouse;
using namespace eng;

namespace {

// One step of a gesture: where the finger (or the mouse) is and what it does.
// Hover moves the mouse without a button; a finger off the glass has no place.
enum class Act { Hover, Press, Hold, Move, Release, Idle };
struct Step {
    Act act;
    vec2 at;
};

// What one frame answered. With no touch the phase stays empty and both vectors zero, so quiet
// frames from two runs compare equal through the defaulted operator.
struct Seen {
    int count;
    std::optional<TouchPhase> phase;
    vec2 position;
    vec2 delta;
    bool operator==(const Seen&) const = default;
};

// Plays a gesture with the mouse on a desktop, or with a finger on a touch
// screen, and records what the wrapper answers after each frame.
std::vector<Seen> play(const std::vector<Step>& gesture, bool touchScreen) {
    // A new scene for each call keeps the mouse run from leaving a remembered pointer or a held
    // button behind for the finger run.
    testing_support::Headless h;
    h.load([](Scene&) {});
    // Set before the first event, because this flag decides whether the wrapper reads real touches
    // or builds one from the mouse.
    SimulateTouchWithMouse::Instance(h.scene).touchSupported = touchScreen;
    std::vector<Seen> out;
    for (const Step& s : gesture) {
        Input& in = h.scene.input();
        switch (s.act) {
            case Act::Press:
                touchScreen ? in.pushTouch(0, s.at, TouchPhase::Began) : in.pushPointerDown(s.at);
                break;
            case Act::Move:
                touchScreen ? in.pushTouch(0, s.at, TouchPhase::Moved) : in.pushPointerMove(s.at);
                break;
            case Act::Release:
                touchScreen ? in.pushTouch(0, s.at, TouchPhase::Ended) : in.pushPointerUp(s.at);
                break;
            case Act::Hover:
                // A finger that is not on the glass sends no event, so the touch run gets an empty
                // frame here and the two recordings keep the same length.
                if (!touchScreen) in.pushPointerMove(s.at);
                break;
            // Nothing is pushed, but the frame below still runs. After a press that must read as
            // Stationary; after a release it must read as no touch at all.
            case Act::Hold:
            case Act::Idle:
                break;
        }
        h.frame();
        // The count is read first because GetTouch throws when there is no touch to give.
        Seen seen{InputController::TouchCount(h.scene), std::nullopt, vec2(0), vec2(0)};
        if (seen.count > 0) {
            const InputTouch t = InputController::GetTouch(h.scene, 0);
            seen.phase = t.phase;
            seen.position = t.position;
            seen.delta = t.deltaPosition;
            EXPECT_EQ(t.fingerId, 0);
            EXPECT_EQ(t.tapCount, 1);
            // The type is the one field meant to differ between the two runs, so it is checked
            // here and left out of Seen.
            EXPECT_EQ(t.type, touchScreen ? InputTouch::Type::Direct : InputTouch::Type::Indirect);
            EXPECT_EQ(InputController::Touches(h.scene).size(), 1u);
        } else {
            EXPECT_TRUE(InputController::Touches(h.scene).empty());
        }
        out.push_back(seen);
    }
    return out;
}

}  // namespace

// The same seven steps are played both ways. The mouse run is checked against written-out values,
// and the finger run then only has to equal it.
TEST(InputWrapper, MouseAndTouchScreenGiveTheSameTouchThroughAGesture) {
    const std::vector<Step> gesture{{Act::Hover, {100, 200}}, {Act::Press, {100, 200}},
                                    {Act::Hold, {100, 200}},  {Act::Move, {130, 240}},
                                    {Act::Hold, {130, 240}},  {Act::Release, {130, 240}},
                                    {Act::Idle, {130, 240}}};
    const std::vector<Seen> mouse = play(gesture, false);
    const std::vector<Seen> finger = play(gesture, true);
    // One entry for each step of the gesture; an empty entry means that frame must report no
    // touch. A new step needs a new entry at the same place.
    const std::vector<std::optional<TouchPhase>> phases{
        std::nullopt,      TouchPhase::Began,      TouchPhase::Stationary,
        TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
        std::nullopt};
    // Stops the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(mouse.size(), phases.size());
    for (size_t i = 0; i < phases.size(); ++i) {
        EXPECT_EQ(mouse[i].phase, phases[i]) << "frame " << i;
        EXPECT_EQ(mouse[i].count, phases[i] ? 1 : 0) << "frame " << i;
    }
    EXPECT_EQ(mouse[3].position, vec2(130, 240));
    // Travel since the frame before: (130, 240) less the pressed point (100, 200) is (30, 40).
    EXPECT_EQ(mouse[3].delta, vec2(30, 40));
    EXPECT_EQ(mouse, finger);
}

// Guards against a query that uses up the movement. If asking moved the remembered pointer on, the
// first answer would be (60, 10) - (10, 10) = (50, 0) and the second would be zero travel and
// Stationary.
TEST(InputWrapper, TwoQueriesInOneFrameSeeTheSameSimulatedTouch) {
    testing_support::Headless h;
    h.load([](Scene&) {});
    h.press({10, 10});
    h.frame();
    EXPECT_EQ(InputController::TouchCount(h.scene), 1);
    h.moveTo({60, 10});
    h.frame();
    const InputTouch a = InputController::GetTouch(h.scene, 0);
    const InputTouch b = InputController::GetTouch(h.scene, 5);  // the index is ignored
    EXPECT_EQ(a.phase, TouchPhase::Moved);
    EXPECT_EQ(b.phase, TouchPhase::Moved);
    EXPECT_EQ(a.deltaPosition, vec2(50, 0));
    EXPECT_EQ(b.deltaPosition, vec2(50, 0));
}

// Both sources refuse, with different errors. std::out_of_range derives from std::logic_error, so
// the second expectation is the stricter one. The flag is flipped without running another frame,
// so it has to act at the moment of the query.
TEST(InputWrapper, AskingForAMissingTouchIsAnError) {
    testing_support::Headless h;
    h.load([](Scene&) {});
    h.frame();
    EXPECT_EQ(InputController::TouchCount(h.scene), 0);
    EXPECT_THROW(InputController::GetTouch(h.scene, 0), std::logic_error);
    SimulateTouchWithMouse::Instance(h.scene).touchSupported = true;
    EXPECT_THROW(InputController::GetTouch(h.scene, 0), std::out_of_range);
}

TEST(InputWrapper, ButtonsPassThePrimaryPointerThrough) {
    testing_support::Headless h;
    h.load([](Scene&) {});
    struct Row {
        bool button, down, up;
    };
    std::vector<Row> rows;
    // Call it once after each frame. It also holds the named button "Fire1" to the same answers as
    // mouse button 0, and checks that button 1 stays up while button 0 is pressed.
    auto record = [&] {
        rows.push_back({InputController::GetMouseButton(h.scene, 0),
                        InputController::GetMouseButtonDown(h.scene, 0),
                        InputController::GetMouseButtonUp(h.scene, 0)});
        EXPECT_EQ(InputController::GetButton(h.scene, "Fire1"), rows.back().button);
        EXPECT_EQ(InputController::GetButtonDown(h.scene, "Fire1"), rows.back().down);
        EXPECT_EQ(InputController::GetButtonUp(h.scene, "Fire1"), rows.back().up);
        EXPECT_FALSE(InputController::GetMouseButton(h.scene, 1));
    };
    h.press({5, 5});
    h.frame();
    record();
    // No new event: the button is still held, but the down edge must last for the press frame
    // alone.
    h.frame();
    record();
    h.release({5, 5});
    h.frame();
    record();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].button && rows[0].down && !rows[0].up);
    EXPECT_TRUE(rows[1].button && !rows[1].down && !rows[1].up);
    EXPECT_TRUE(!rows[2].button && !rows[2].down && rows[2].up);
    // An unknown button name has to throw rather than read as not pressed, so that a misspelt name
    // is noticed.
    EXPECT_THROW(InputController::GetButton(h.scene, "Jump"), std::invalid_argument);
}

namespace {

// The components are made while the scene loads, the listeners are added after that, and one frame
// runs before the test body. The vectors keep growing during a test, so a test that counts events
// over several cases has to clear them itself.
struct Drag : ::testing::Test {
    testing_support::Headless h;
    game::DragController* drag = nullptr;
    game::UiManager* ui = nullptr;
    std::vector<vec3> published, starts, ends;
    void SetUp() override {
        h.load([&](Scene& s) {
            ui = &s.createObject("ui").addComponent<game::UiManager>();
            drag = &s.createObject("drag").addComponent<game::DragController>();
        });
        drag->mainDrag.add([&](vec3 d) { published.push_back(d); });
        drag->dragStart.add([&](vec3 p) { starts.push_back(p); });
        drag->dragEnd.add([&](vec3 p) { ends.push_back(p); });
        h.frame();
    }
};

// Compares within 1e-5, as normalised directions are rarely exact in floating point; the text
// names the failing case.
void expectNear(const vec3& got, const vec3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

}  // namespace

TEST_F(Drag, TheDirectionUnderEachControlType) {
    // About 0.707, the size of either component of a unit vector along a diagonal.
    const float k = 1.0f / std::sqrt(2.0f);
    struct Case {
        game::TypeOfControls type;
        vec2 to;  // from (100, 100)
        vec3 published;
    };
    // The travel is normalised first and then cut down to the permitted axis. From (100, 100) to
    // (200, 200) it is (100, 100), normalised (k, k), and OnlyHorizontal keeps (k, 0, 0), which is
    // shorter than one. UniDirectional keeps both axes but puts upward screen travel on world z,
    // so (100, 160) gives (0, 0, 1).
    const Case cases[] = {
        {game::TypeOfControls::OnlyHorizontal, {200, 100}, {1, 0, 0}},
        {game::TypeOfControls::OnlyHorizontal, {200, 200}, {k, 0, 0}},  // not normalised again
        {game::TypeOfControls::OnlyHorizontal, {100, 300}, {0, 0, 0}},
        {game::TypeOfControls::OnlyVertical, {200, 100}, {0, 0, 0}},
        {game::TypeOfControls::OnlyVertical, {0, 0}, {0, -k, 0}},
        {game::TypeOfControls::UniDirectional, {100, 160}, {0, 0, 1}},
        {game::TypeOfControls::UniDirectional, {40, 100}, {-1, 0, 0}},
        {game::TypeOfControls::UniDirectional, {100, 100}, {0, 0, 0}},  // no travel
    };
    for (const Case& c : cases) {
        const std::string what = "type " + std::to_string(static_cast<int>(c.type)) + " to (" +
                                 std::to_string(c.to.x) + ", " + std::to_string(c.to.y) + ")";
        drag->typeControls = c.type;
        published.clear();
        // Puts the reference point back at (100, 100). OnDrag pulls that point after the finger,
        // so without this a case would measure its travel from where the last one ended.
        drag->OnBeginDrag({{100, 100}});
        drag->OnDrag({c.to});
        // One publication is expected even when the direction is zero, so listeners also hear that
        // there is no movement.
        ASSERT_EQ(published.size(), 1u) << what;
        expectNear(published[0], c.published, what);
        expectNear(drag->DirectionMain(), c.published, what);
    }
}

TEST_F(Drag, TheReferencePointTrailsTheFingerByFourTimesTheFrameTime) {
    drag->OnBeginDrag({{0, 0}});
    EXPECT_EQ(starts.back(), vec3(0, 0, 0));
    drag->OnDrag({{60, 0}});
    // 4 x 1/60 of the way.
    EXPECT_NEAR(drag->LastPosition().x, 60.0f * 4.0f / 60.0f, 1e-4f);
    // A long frame takes the reference point all the way, never past.
    h.scene.time().deltaTime = 1.0f;
    // Four times a frame of 1 second would be a factor of 4, which must be capped at 1: the point
    // goes from x = 4 to exactly 90.
    drag->OnDrag({{90, 0}});
    EXPECT_EQ(drag->LastPosition(), vec2(90, 0));
    // The end event carries the release position, y = 5 included, not the trailing reference point
    // at (90, 0).
    drag->OnEndDrag({{90, 5}});
    EXPECT_EQ(ends.back(), vec3(90, 5, 0));
}

TEST_F(Drag, AnUnknownControlTypeFailsEveryDragStep) {
    drag->typeControls = static_cast<game::TypeOfControls>(7);
    drag->OnBeginDrag({{0, 0}});
    // Beginning a drag accepts the unknown type; the step that has to pick an axis throws, and
    // does so before anything reaches the listeners.
    EXPECT_THROW(drag->OnDrag({{10, 0}}), std::out_of_range);
    EXPECT_TRUE(published.empty());
}

// Both conditions must hold for a reset: the game state is Play and the argument is false. The
// three calls below cover false outside Play, true in Play, and false in Play.
TEST_F(Drag, SetMovingStatusResetsOnlyWhilePlayingAndOnlyOnFalse) {
    drag->OnBeginDrag({{0, 0}});
    drag->OnDrag({{10, 0}});
    const vec3 moving = drag->DirectionMain();
    ASSERT_EQ(moving, vec3(1, 0, 0));
    drag->SetMovingStatus(false);  // splash screen: kept
    EXPECT_EQ(drag->DirectionMain(), moving);
    ui->setStateOfGame(game::GameState::Play);
    drag->SetMovingStatus(true);
    EXPECT_EQ(drag->DirectionMain(), moving);
    drag->SetMovingStatus(false);
    EXPECT_EQ(drag->DirectionMain(), vec3(0));
}

// Goes through real pointer events instead of calling the handlers, so it also covers the
// threshold. A move of 4 pixels starts nothing, one of 40 does, and the start event reports the
// point where the drag was recognised, (100, 140), not the pressed point (100, 100).
TEST_F(Drag, ThePointerFeedsTheDragOncePastTheThreshold) {
    drag->typeControls = game::TypeOfControls::UniDirectional;
    h.press({100, 100});
    h.frame();
    h.moveTo({104, 100});  // within the threshold: no drag yet
    h.frame();
    EXPECT_TRUE(starts.empty());
    h.moveTo({100, 140});
    h.frame();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], vec3(100, 140, 0));
    h.moveTo({100, 200});
    h.frame();
    ASSERT_FALSE(published.empty());
    expectNear(published.back(), {0, 0, 1}, "upward drag");
    h.release({100, 200});
    h.frame();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], vec3(100, 200, 0));
}

// What counts is where the press lands, not how far it moves. Both gestures travel 100 pixels, but
// (800, 1500) lies beyond the 540 by 960 pad while (100, 100) is on it, so the count goes from 0
// to 1 only with the second.
TEST(DragOnElement, APressOutsideItsElementStartsNoDrag) {
    ui_test::UiScene ui({1080.0f, 1920.0f});
    game::DragController* drag = nullptr;
    ui.load([&](Scene&) {
        Canvas& c = ui.canvas();
        drag = &ui.at(c, {0, 0}, {540, 960}, "pad").addComponent<game::DragController>();
    });
    int begun = 0;
    drag->dragStart.add([&](vec3) { ++begun; });
    ui.frame();
    ui.press({800, 1500});
    ui.frame();
    ui.moveTo({900, 1500});
    ui.frame();
    ui.release({900, 1500});
    ui.frame();
    EXPECT_EQ(begun, 0);
    ui.press({100, 100});
    ui.frame();
    ui.moveTo({200, 100});
    ui.frame();
    EXPECT_EQ(begun, 1);
}

namespace {

// The screen size and the log sink are set before loading, so both are in place when the
// components start. The sink copies each line into a string of its own, because a string_view does
// not own its text.
struct Swerve : ::testing::Test {
    testing_support::Headless h;
    game::SwerveControls* swerve = nullptr;
    GameObject* target = nullptr;
    std::vector<std::string> log;
    void SetUp() override {
        h.scene.input().setScreenSize({1000, 2000});
        h.scene.log().setSink([&](std::string_view line) { log.emplace_back(line); });
        h.load([&](Scene& s) {
            target = &s.createObject("target");
            swerve = &s.createObject("swerve").addComponent<game::SwerveControls>();
            swerve->toDrag = target;
            // With frames of 1/60 second this cancels the frame time, so travel across the whole
            // screen is worth one world unit.
            swerve->sensitivity = 60.0f;
            swerve->minMove = -2.0f;
            swerve->maxMove = 2.0f;
        });
        h.frame();
    }
};

}  // namespace

// Zero is the left or bottom edge and 0.5 the centre: x = 750 of 1000 gives 1.25 - 0.5 = 0.75, and
// y = 500 of 2000 gives 0.75 - 0.5 = 0.25.
TEST_F(Swerve, NormalisedPointerIsAFractionAboutTheScreenCentre) {
    h.moveTo({750, 500});
    h.frame();
    const vec3 n = swerve->NormalizedPointer();
    EXPECT_NEAR(n.x, (750.0f + 500.0f) / 1000.0f - 0.5f, 1e-6f);
    EXPECT_NEAR(n.y, (500.0f + 1000.0f) / 2000.0f - 0.5f, 1e-6f);
    EXPECT_EQ(n.z, 0.0f);
}

TEST_F(Swerve, MovesByThePointersTravelOnlyWhileHeldAndStaysWithinTheLimits) {
    h.press({500, 0});
    h.frame();
    swerve->Swerve();  // the press frame only remembers the pointer
    EXPECT_EQ(target->transform().position().x, 0.0f);
    h.moveTo({600, 0});  // a tenth of the screen
    h.frame();
    swerve->Swerve();
    EXPECT_NEAR(target->transform().position().x, 0.1f * 60.0f / 60.0f, 1e-5f);
    h.moveTo({1000, 0});
    h.frame();
    // Large enough to overshoot: 0.4 of the screen times 6000 / 60 is 40 units, so the target must
    // stop at maxMove.
    swerve->sensitivity = 6000.0f;
    swerve->Swerve();
    EXPECT_EQ(target->transform().position().x, 2.0f);
    h.release({1000, 0});
    h.frame();
    // A whole screen to the left. If travel still counted after the release, the target would be
    // thrown to the other limit, -2.
    h.moveTo({0, 0});
    h.frame();
    swerve->Swerve();  // released: nothing moves
    EXPECT_EQ(target->transform().position().x, 2.0f);
}

TEST_F(Swerve, TouchSwervePlacesTheTargetAndLogsTheTravel) {
    // Written straight into the component, so no touch has to be played through the input.
    swerve->_touch.deltaPosition = {120.0f, -3.0f};
    swerve->SwerveWithTouch({-1, 5, 7}, *target);
    // The x given, -1, plus 120 / 60 = 2 makes 1; y and z are taken from the given point
    // unchanged.
    EXPECT_NEAR(target->transform().position().x, -1.0f + 120.0f / 60.0f, 1e-5f);
    EXPECT_EQ(target->transform().position().y, 5.0f);
    EXPECT_EQ(target->transform().position().z, 7.0f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "(120.0, -3.0):Delta Pos");
    swerve->_touch.deltaPosition = {-600.0f, 0.0f};
    swerve->SwerveWithTouch({-1.5f, 0, 0}, *target);
    // -1.5 - 600 / 60 is -11.5, held at minMove.
    EXPECT_EQ(target->transform().position().x, -2.0f);
}
