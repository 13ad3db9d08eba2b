/*
 * Presses, taps and releases on a simulated screen are turned into rays through the scene camera,
 * and counters on the objects record which of them were told. The fixture builds an event system,
 * a tagged camera and two boxes; each test aims by projecting a world point to the screen, then
 * compares counts. The counts run on through a test, so later expectations include earlier taps.
 */
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/view/camera.h"
#include "tests/ui/ui_fixture.h"

using namespace eng;

namespace {

class TapCounter : public Component {
  public:
    void onTap() override { ++taps; }
    int taps = 0;
};

// A camera above and behind the origin looking at it, a solid box on the
// origin and a trigger box beside it.
class SceneTaps : public ::testing::Test {
  protected:
    SceneTaps() : ui({540, 960}) {
        events = &ui.scene.createObject("EventSystem").addComponent<EventSystem>();
        GameObject& cam = ui.scene.createObject("Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 10, -10});
        cam.transform().setRotation(lookRotation(vec3(0, -10, 10)));
        camera = &cam.addComponent<Camera>();

        GameObject& solid = ui.scene.createObject("Solid");
        solid.addComponent<BoxCollider>(vec3(2.0f));
        onSolid = &solid.addComponent<TapCounter>();
        asleep = &solid.addComponent<TapCounter>();
        // Shares an object with the enabled counter, so one tap tests both.
        asleep->setEnabled(false);

        GameObject& trigger = ui.scene.createObject("Trigger");
        trigger.transform().setPosition({5, 0, 0});
        trigger.addComponent<BoxCollider>(vec3(2.0f)).setTrigger(true);
        onTrigger = &trigger.addComponent<TapCounter>();
    }
    vec2 screenOf(vec3 world) const { return vec2(camera->worldToScreenPoint(world)); }

    ui_test::UiScene ui;
    EventSystem* events = nullptr;
    Camera* camera = nullptr;
    TapCounter* onSolid = nullptr;
    TapCounter* asleep = nullptr;
    TapCounter* onTrigger = nullptr;
};

TEST_F(SceneTaps, APressOnAColliderTapsItsObjectAndEmptySpaceTapsNothing) {
    ui.press(screenOf({0, 0, 0}));
    ui.frame();
    EXPECT_EQ(onSolid->taps, 1);  // on the press, before any release
    ui.release(screenOf({0, 0, 0}));
    ui.frame();
    EXPECT_EQ(onSolid->taps, 1);
    EXPECT_EQ(asleep->taps, 0);  // disabled components are not told

    ui.tap(screenOf({5, 0, 0}));
    EXPECT_EQ(onTrigger->taps, 1);  // triggers count

    // Both taps miss the boxes, so the sum stays at 2: one earlier tap on each box.
    ui.tap({5, 950});  // the sky
    ui.tap(screenOf({-6, 0, 0}));
    EXPECT_EQ(onSolid->taps + onTrigger->taps, 2);
}

TEST_F(SceneTaps, TheInterfaceCoversTheSceneOnlyWhenAskedTo) {
    ui_test::UiScene& u = ui;
    Canvas& canvas = u.canvas();
    u.at(canvas, {0, 0}, {1080, 1920}, "Cover").addComponent<Image>();
    ui.tap(screenOf({0, 0, 0}));
    EXPECT_EQ(onSolid->taps, 1);
    // The count reached 1 with the cover already in place, so this flag alone stops the next tap.
    events->sceneTapsBlockedByUi = true;
    ui.tap(screenOf({0, 0, 0}));
    EXPECT_EQ(onSolid->taps, 1);
}

TEST_F(SceneTaps, TheTapRayKeepsToTheCameraAndTheMask) {
    onSolid->gameObject().setLayer(3);
    // Clears bit 3 only, so just the layer the solid box was moved to is left out.
    events->sceneTapLayerMask = ~(1 << 3);
    ui.tap(screenOf({0, 0, 0}));
    EXPECT_EQ(onSolid->taps, 0);
    // Reopened before the culling mask is narrowed, so that only the camera can reject the next
    // tap.
    events->sceneTapLayerMask = ~0;
    camera->cullingMask = ~(1 << 3);
    ui.tap(screenOf({0, 0, 0}));
    EXPECT_EQ(onSolid->taps, 0);
    camera->cullingMask = ~0;
    ui.tap(screenOf({0, 0, 0}));
    EXPECT_EQ(onSolid->taps, 1);
}

}  // namespace
