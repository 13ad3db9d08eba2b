/*
 * Plays pointer and touch input through an event system and checks which interface element
 * answers, what is selected and how a slider's value follows a drag. The Events fixture builds a
 * canvas and an event system, makes buttons that count their presses and clicks, and turns canvas
 * points into screen points. Input takes effect over frames, so a press, a move and a release are
 * each followed by a frame where the state between them matters. SliderDrag adds a slider and a
 * record of its change events to the same fixture. One test stands apart with a scene of its own,
 * because there the creation order of the components is what counts.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/ui/ui_fixture.h"

using namespace eng;
using ui_test::Box;
using ui_test::UiScene;

namespace {

// The screen is half the reference size, so a screen pixel is two canvas units.
class Events : public ::testing::Test {
  protected:
    // The main canvas is created here, before any canvas or button a test adds, so tests on
    // drawing order can count on it being the oldest.
    Events() : ui({540, 960}) {
        events = &ui.scene.createObject("EventSystem").addComponent<EventSystem>();
        canvas = &ui.canvas();
    }

    // Tells the two halves of a click apart: downs rises on the press, clicks when the release
    // completes it. A press that is dragged away shows as one down and no click.
    struct Counted {
        Button* button;
        int clicks = 0;
        int downs = 0;
    };
    // Position and size are in canvas units, with the position at the corner of lowest x and y.
    // The Image goes on with the button because an image is what takes the pointer. Buttons on the
    // same canvas overlap in the order of these calls, the later one on top.
    Counted& button(vec2 at, vec2 size, const std::string& name, Canvas* on = nullptr) {
        GameObject& o = ui.at(on ? *on : *canvas, at, size, name);
        o.addComponent<Image>();
        auto& c = counted_.emplace_back(std::make_unique<Counted>());
        c->button = &o.addComponent<Button>();
        Counted* raw = c.get();
        c->button->onClick.add([raw] { ++raw->clicks; });
        c->button->onDown.add([raw] { ++raw->downs; });
        return *c;
    }
    // Input is given in screen pixels while layouts are written in canvas units: {400, 200} on the
    // canvas is pressed at {200, 100}.
    static vec2 screen(vec2 canvasPoint) { return canvasPoint * 0.5f; }

    UiScene ui;
    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;

  private:
    // The listeners keep a raw pointer to their counter and tests keep references, so each counter
    // has its own allocation. Stored by value, the counters would move when the vector grows.
    std::vector<std::unique_ptr<Counted>> counted_;
};

// Below spans x 100 to 500 and y 100 to 300, Above spans x 300 to 700 and y 150 to 350. The point
// {400, 200} lies in both, {150, 150} in the lower one alone.
TEST_F(Events, TopmostOfTwoOverlappingButtonsGetsTheClick) {
    Counted& below = button({100, 100}, {400, 200}, "Below");
    Counted& above = button({300, 150}, {400, 200}, "Above");  // later sibling: drawn on top

    ui.tap(screen({400, 200}));  // inside both
    EXPECT_EQ(above.clicks, 1);
    EXPECT_EQ(below.clicks, 0);

    ui.tap(screen({150, 150}));  // below only
    EXPECT_EQ(below.clicks, 1);
    EXPECT_EQ(above.clicks, 1);
}

// The popup canvas is neither first nor last to be created, so creation order in either direction
// would pick the wrong button. The three buttons share one rectangle, which leaves the canvas
// order to decide.
TEST_F(Events, AHigherSortOrderCanvasTakesThePointerWhateverItsCreationOrder) {
    Canvas& popup = ui.canvas(5, "Popup");
    Canvas& hud = ui.canvas(-1, "Hud");
    Counted& onCanvas = button({100, 100}, {400, 400}, "Main");
    Counted& onPopup = button({100, 100}, {400, 400}, "Popup button", &popup);
    Counted& onHud = button({100, 100}, {400, 400}, "Hud button", &hud);
    ui.tap(screen({300, 300}));
    EXPECT_EQ(onPopup.clicks, 1);
    EXPECT_EQ(onCanvas.clicks + onHud.clicks, 0);
}

// Both buttons have the same rectangle and Locked is the later sibling. The press must stop there:
// it counts as over an object, yet selects nothing and does not fall through to Below.
TEST_F(Events, ANonInteractableButtonIgnoresThePressButStillCoversWhatIsBelow) {
    Counted& below = button({100, 100}, {400, 400}, "Below");
    Counted& locked = button({100, 100}, {400, 400}, "Locked");
    locked.button->setInteractable(false);

    ui.press(screen({300, 300}));
    ui.frame();
    EXPECT_TRUE(events->isPointerOverGameObject());
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    ui.release(screen({300, 300}));
    ui.frame();
    EXPECT_EQ(locked.clicks + locked.downs, 0);
    EXPECT_EQ(below.clicks + below.downs, 0);

    // Made interactable again, it clicks.
    locked.button->setInteractable(true);
    ui.tap(screen({300, 300}));
    EXPECT_EQ(locked.clicks, 1);
}

// A spans x 100 to 300 and B spans 500 to 700, so the pointer goes down at 200 in A and up at 600
// in B. Sliding onto B while held must not count as a press on it either.
TEST_F(Events, PressOnOneAndReleaseOnAnotherClicksNeither) {
    Counted& a = button({100, 100}, {200, 200}, "A");
    Counted& b = button({500, 100}, {200, 200}, "B");
    ui.press(screen({200, 200}));
    ui.frame();
    EXPECT_EQ(a.downs, 1);
    ui.moveTo(screen({600, 200}));
    ui.frame();
    ui.release(screen({600, 200}));
    ui.frame();
    EXPECT_EQ(a.clicks + b.clicks, 0);
    EXPECT_EQ(b.downs, 0);

    // Leaving the button while held and coming back to release still clicks.
    ui.press(screen({200, 200}));
    // The point {900, 900} is outside both buttons. The click depends on where the press began and
    // where the release lands, not on the path between.
    ui.frame();
    ui.moveTo(screen({900, 900}));
    ui.frame();
    ui.moveTo(screen({210, 210}));
    ui.frame();
    ui.release(screen({210, 210}));
    ui.frame();
    EXPECT_EQ(a.clicks, 1);
}

TEST_F(Events, OnlyLiveRaycastTargetsTakeThePointer) {
    Counted& target = button({100, 100}, {400, 400}, "Target");
    // A label over the button that lets the pointer through.
    GameObject& label = ui.at(*canvas, {100, 100}, {400, 400}, "Label");
    // The label is the later sibling and covers the whole button, so the click below arrives only
    // if the flag is respected.
    label.addComponent<Text>("Label").raycastTarget = false;
    ui.tap(screen({300, 300}));
    EXPECT_EQ(target.clicks, 1);

    // A covering image takes it, until it is hidden or its image disabled.
    GameObject& cover = ui.at(*canvas, {0, 0}, {1080, 1920}, "Cover");
    Image& coverImage = cover.addComponent<Image>();
    ui.tap(screen({300, 300}));
    EXPECT_EQ(target.clicks, 1);
    cover.setActive(false);
    ui.tap(screen({300, 300}));
    EXPECT_EQ(target.clicks, 2);
    // Shown again before its image is disabled, so that the disabled image alone explains why the
    // next tap gets through.
    cover.setActive(true);
    coverImage.setEnabled(false);
    ui.tap(screen({300, 300}));
    EXPECT_EQ(target.clicks, 3);

    // A hidden button takes nothing.
    target.button->gameObject().setActive(false);
    // At this point the label lets the pointer through, the cover's image is disabled and the
    // button is hidden, so nothing is left to be over.
    ui.moveTo(screen({300, 300}));
    ui.frame();
    EXPECT_FALSE(events->isPointerOverGameObject());
}

// Without an argument the query is about the mouse; with a finger id it is about that touch. An id
// that belongs to no finger answers false.
TEST_F(Events, PointerOverForTheMouseAndForANewTouch) {
    GameObject& panel = ui.at(*canvas, {0, 1600}, {1080, 320}, "Panel");
    panel.addComponent<Image>();

    ui.moveTo(screen({500, 1700}));
    ui.frame();
    EXPECT_TRUE(events->isPointerOverGameObject());
    ui.moveTo(screen({500, 800}));
    ui.frame();
    EXPECT_FALSE(events->isPointerOverGameObject());

    // Touch 0 over the panel in its first frame, touch 1 beside it.
    ui.scene.input().pushTouch(0, screen({500, 1700}), TouchPhase::Began);
    ui.scene.input().pushTouch(1, screen({500, 800}), TouchPhase::Began);
    ui.frame();
    // Guards the premise: the queries must be answered while the touch is still in its first
    // frame, when game code reacts to a new touch.
    ASSERT_EQ(ui.scene.input().touches().at(0).phase, TouchPhase::Began);
    EXPECT_TRUE(events->isPointerOverGameObject(0));
    EXPECT_FALSE(events->isPointerOverGameObject(1));
    EXPECT_FALSE(events->isPointerOverGameObject(7));  // no such finger
    ui.scene.input().pushTouch(0, screen({500, 1700}), TouchPhase::Ended);
    ui.frame();
    ui.frame();
    EXPECT_FALSE(events->isPointerOverGameObject(0));  // lifted
}

// Reads the selection in its own per-frame step, which runs before the event
// system's because it was created first.
class SelectionProbe : public Component {
  public:
    // Without an event system the last value read stays in place.
    void update() override {
        if (EventSystem* es = EventSystem::current(scene())) seen = es->currentSelectedGameObject();
    }
    GameObject* seen = nullptr;
};

// The probe updates before the event system, yet must see the new selection in the very frame of
// the press. A selection made in the event system's own update would reach it a frame late.
TEST(EventSelection, PressSelectsAndAPressElsewhereClearsEvenForEarlierComponents) {
    UiScene ui;
    SelectionProbe& probe = ui.scene.createObject("Probe").addComponent<SelectionProbe>();
    EventSystem& events = ui.scene.createObject("EventSystem").addComponent<EventSystem>();
    Canvas& canvas = ui.canvas();
    GameObject& b = ui.at(canvas, {0, 0}, {200, 200}, "Button");
    b.addComponent<Image>();
    b.addComponent<Button>();

    ui.press({100, 100});
    ui.frame();
    EXPECT_EQ(probe.seen, &b);
    ui.release({100, 100});
    ui.frame();
    EXPECT_EQ(events.currentSelectedGameObject(), &b);  // stays selected after the click

    ui.press({600, 600});
    ui.frame();
    EXPECT_EQ(probe.seen, nullptr);
    ui.release({600, 600});
    ui.frame();

    events.setSelectedGameObject(&b);
    EXPECT_EQ(events.currentSelectedGameObject(), &b);
    // No frame runs after the deactivation, so the getter itself must stop reporting a hidden
    // object.
    b.setActive(false);
    EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
}

class SliderDrag : public Events {
  protected:
    // The area fills the slider's rectangle, so fill and handle positions can be checked against
    // the track's ends in canvas units.
    SliderDrag() {
        // Track 100..900 along x (canvas units) with a fill and a handle.
        GameObject& o = ui.at(*canvas, {100, 500}, {800, 60}, "Slider");
        o.addComponent<Image>();
        slider = &o.addComponent<Slider>();
        GameObject& area = ui.element(o, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "Area");
        GameObject& fill = ui.element(area, {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}}, "Fill");
        GameObject& handle =
            ui.element(area, {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {40, 0}}, "Handle");
        slider->fillRect = fill.getComponent<RectTransform>();
        slider->handleRect = handle.getComponent<RectTransform>();
        // Records the notifications in order, which lets tests tell a changed value from a
        // reported one.
        slider->onValueChanged.add([this](float v) { changes.push_back(v); });
    }
    // Point at fraction t of the track, halfway up its height: 0.25 gives x = 100 + 800 * 0.25 =
    // 300. Fractions outside 0 to 1 land beyond the ends.
    vec2 along(float t) const { return screen({100 + 800 * t, 530}); }

    Slider* slider = nullptr;
    std::vector<float> changes;
};

// Three events are expected, for 0.25, 0.75 and the clamped 1. The release repeats the last
// position and the move after it is not held, so neither adds one.
TEST_F(SliderDrag, PressAndDragSetTheValueAndRaiseTheEvent) {
    ui.press(along(0.25f));
    ui.frame();
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    ui.moveTo(along(0.75f));
    ui.frame();
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    ui.moveTo(along(1.4f));  // past the end: clamped
    ui.frame();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    ui.release(along(1.4f));
    ui.frame();
    ui.moveTo(along(0.1f));  // no longer held
    ui.frame();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_NEAR(changes[0], 0.25f, 1e-4f);
    EXPECT_NEAR(changes[1], 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(changes[2], 1.0f);
    // The fill spans up to the value and the handle sits on it.
    EXPECT_NEAR(slider->fillRect->canvasRect().max.x, 900, 1e-3f);
    EXPECT_NEAR(slider->handleRect->canvasPosition().x, 900, 1e-3f);
}

// The order of the setters matters to the count. The value 0 fits under the new maximum, rises to
// 2 with the new minimum, and is already whole when rounding is switched on, which leaves a single
// event.
TEST_F(SliderDrag, WholeNumbersRangeAndQuietSets) {
    slider->setMaxValue(10);
    slider->setMinValue(2);  // value 0 moves into the range: one change
    slider->setWholeNumbers(true);
    ASSERT_EQ(changes, std::vector<float>{2.0f});
    ui.press(along(0.52f));  // 2 + 8 * 0.52 = 6.16 -> 6
    ui.frame();
    EXPECT_FLOAT_EQ(slider->value(), 6.0f);
    ui.moveTo(along(0.53f));  // still 6: no event
    ui.frame();
    ui.release(along(0.53f));
    ui.frame();
    EXPECT_EQ(changes, (std::vector<float>{2.0f, 6.0f}));

    // The quiet set still rounds 9.6 to 10 and moves the handle to the end of the track; it leaves
    // out the event alone.
    slider->setValueWithoutNotify(9.6f);
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_NEAR(slider->handleRect->canvasPosition().x, 900, 1e-3f);

    // Reversed, the press counts as 0.75 of the range: 2 + 8 * 0.75 = 8.
    slider->direction = Slider::Direction::RightToLeft;
    ui.press(along(0.25f));  // a quarter from the left is three quarters of the way
    ui.frame();
    EXPECT_FLOAT_EQ(slider->value(), 8.0f);
}

TEST_F(SliderDrag, ANonInteractableSliderDoesNotMove) {
    slider->setInteractable(false);
    ui.press(along(0.5f));
    ui.frame();
    ui.release(along(0.5f));
    ui.frame();
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_TRUE(changes.empty());
}

}  // namespace

// A click listener that throws (outside strict mode) switches off its own
// button only: the event system goes on, so every other button still answers.
TEST_F(Events, AThrowingClickListenerSwitchesOffItsButtonAloneAndTapsGoOn) {
    // With strict mode off, the fault goes to the listener set below instead of ending the tap
    // with an exception.
    ui.scene.setStrict(false);
    std::vector<Scene::ComponentFault> heard;
    ui.scene.setFaultListener([&](const Scene::ComponentFault& f) { heard.push_back(f); });
    Counted& faulty = button({100, 100}, {300, 200}, "Faulty");
    Counted& fine = button({100, 600}, {300, 200}, "Fine");
    // Added after the counting listener, so the click is counted before the throw. That is why
    // clicks reads 1 for this button at the end.
    faulty.button->onClick.add([] { throw std::runtime_error("no such shop"); });

    ASSERT_NO_THROW(ui.tap(screen({200, 200})));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].object, "Faulty");
    EXPECT_EQ(heard[0].hook, "pointerClick");
    EXPECT_EQ(heard[0].what, "no such shop");
    EXPECT_TRUE(events->isActiveAndEnabled());
    ui.tap(screen({200, 700}));
    ui.tap(screen({200, 700}));
    EXPECT_EQ(fine.clicks, 2);
    // Both numbers must stay as they were: another count would mean the button still answers,
    // another fault that its listener ran again.
    ui.tap(screen({200, 200}));
    EXPECT_EQ(faulty.clicks, 1) << "the failed button stays off";
    EXPECT_EQ(heard.size(), 1u);
}
