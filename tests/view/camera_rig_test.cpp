/*
 * Drives a headless scene frame by frame and checks how the rig moves the main camera among
 * virtual cameras. The tests share a fixture that owns the scene, and each changes priorities,
 * active flags or targets, runs frames, then compares the main camera's position with a known
 * spot. A change has to be followed by at least one frame before its effect can be read. Blends
 * are checked against time at 60 frames a second, so frame counts and durations in the tests
 * depend on each other.
 */
#include "engine/view/camera_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/view/camera.h"
#include "engine/view/camera_offset.h"
#include "engine/view/virtual_camera.h"
#include "tests/testing/headless.h"

using namespace eng;

namespace {

// A main camera and virtual cameras standing at fixed spots along x, each
// looking along +z, so where the main camera is tells which one it follows.
class Rig : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& o = h.scene.createObject("main camera");
        o.setTag("MainCamera");
        camera = &o.addComponent<Camera>();
    }

    // Passing active as false keeps the camera out of the running while a test sets its other
    // fields, so that it goes live fully configured. The returned reference is good only until the
    // object is destroyed.
    VirtualCamera& add(const std::string& name, float x, int priority, bool active = true) {
        GameObject& o = h.scene.createObject(name);
        o.transform().setPosition({x, 10, 0});
        o.setActive(active);
        VirtualCamera& v = o.addComponent<VirtualCamera>();
        v.priority = priority;
        return v;
    }

    vec3 at() const { return camera->transform().position(); }
    CameraRig& rig() { return h.scene.system<CameraRig>(); }

    testing_support::Headless h;
    // Points into an object owned by the scene, so a test that destroys the main camera has to set
    // it again before calling at().
    Camera* camera = nullptr;
};

}  // namespace

TEST_F(Rig, TheFirstViewIsACutAndWithoutAnyTheCameraStays) {
    camera->transform().setPosition({0, 1, 2});
    VirtualCamera& a = add("a", 100, 10, false);
    rig();  // running, with nothing live to follow yet
    h.frames(3);
    EXPECT_EQ(at(), vec3(0, 1, 2)) << "no live virtual camera: nothing moves";
    a.gameObject().setActive(true);
    h.frame();
    EXPECT_EQ(at(), vec3(100, 10, 0));
    EXPECT_FALSE(rig().isBlending());
    EXPECT_EQ(rig().activeCamera(), &a);
    // Losing the last live camera leaves the view at (100, 10, 0); it does not go back to the
    // starting (0, 1, 2).
    a.gameObject().setActive(false);
    h.frame();
    EXPECT_EQ(at(), vec3(100, 10, 0));
    EXPECT_EQ(rig().activeCamera(), nullptr);
}

TEST_F(Rig, ChoosesByPriorityThenByLatestActivation) {
    VirtualCamera& low = add("low", 1, 5);
    VirtualCamera& a = add("a", 2, 10);
    VirtualCamera& b = add("b", 3, 10, false);
    VirtualCamera& high = add("high", 4, 20, false);
    rig().defaultBlendTime = 0.0f;  // cuts, so that each frame shows the choice
    struct Step {
        std::string what;
        std::function<void()> act;
        VirtualCamera* expected;
    };
    // The steps run in order on one scene and each builds on the state before it. The last expects
    // b because low is disabled despite its priority of 50, high is inactive and a is gone.
    const std::vector<Step> steps = {
        {"of the live ones, the highest", [] {}, &a},
        {"a tie goes to the one activated last", [&] { b.gameObject().setActive(true); }, &b},
        {"reactivating makes it the latest",
         [&] {
             // No frame runs between these two calls, so comparing active flags from one frame to
             // the next would miss the reactivation.
             a.gameObject().setActive(false);
             a.gameObject().setActive(true);
         },
         &a},
        {"a higher priority wins at once", [&] { high.gameObject().setActive(true); }, &high},
        {"raising a priority takes effect", [&] { low.priority = 50; }, &low},
        {"disabling the component is enough", [&] { low.setEnabled(false); }, &high},
        {"deactivating falls back", [&] { high.gameObject().setActive(false); }, &a},
        {"destroying falls back", [&] { h.scene.destroy(a.gameObject()); }, &b},
    };
    for (const Step& s : steps) {
        s.act();
        h.frames(2);  // a destroy lands at the end of the frame
        EXPECT_EQ(rig().activeCamera(), s.expected) << s.what;
        if (rig().activeCamera() == s.expected) {
            EXPECT_EQ(at(), s.expected->transform().position()) << s.what;
        }
    }
}

TEST_F(Rig, BlendsEasedInAndOutAndEndsExactlyOnTheTarget) {
    add("a", 0, 10);
    h.frame();
    VirtualCamera& b = add("b", 100, 20, false);
    b.transform().setEulerAngles({0, 90, 0});
    b.fieldOfView = 30;
    b.gameObject().setActive(true);
    // 2 s at 60 frames a second. The eased fraction lags the linear one in the
    // first half and leads it in the second.
    for (int frame = 1; frame <= 120; ++frame) {
        h.frame();
        // At frame 30, t is 0.25 and the eased fraction 0.15625, so x is 15.625 where a linear
        // move would give 25. At frame 90 they are 84.375 and 75. At frame 60 both are 50, so
        // neither inequality is tested there.
        const float t = static_cast<float>(frame) / 120.0f;
        if (frame < 120) {
            ASSERT_TRUE(rig().isBlending()) << "frame " << frame;
            const float expected = t * t * (3 - 2 * t);
            EXPECT_NEAR(at().x, 100.0f * expected, 1e-3f) << "frame " << frame;
            if (frame < 60) {
                EXPECT_LT(at().x, 100.0f * t) << "frame " << frame;
            }
            if (frame > 60) {
                EXPECT_GT(at().x, 100.0f * t) << "frame " << frame;
            }
            EXPECT_NEAR(camera->fieldOfView, 60.0f - 30.0f * expected, 1e-3f);
        }
    }
    EXPECT_FALSE(rig().isBlending());
    EXPECT_EQ(at(), vec3(100, 10, 0));
    // A quaternion and its negation are the same rotation, hence the absolute value.
    EXPECT_GT(std::fabs(glm::dot(camera->transform().rotation(), b.transform().rotation())),
              0.999999f);
    EXPECT_EQ(camera->fieldOfView, 30.0f);
}

TEST_F(Rig, AnInterruptedBlendStartsFromWhereTheCameraIs) {
    add("a", 0, 10);
    h.frame();
    add("b", 100, 20);
    h.advance(1.0);  // half way to b
    const vec3 midway = at();
    ASSERT_NEAR(midway.x, 50.0f, 1.0f);
    VirtualCamera& c = add("c", -100, 30);
    h.frame();
    // One frame into a 2 s ease from the midpoint: barely moved, toward c.
    EXPECT_LT(at().x, midway.x);
    // With t at 1/120 the eased fraction is about 0.0002, which over the 150 units to c is about
    // 0.03. Restarting from a or b instead would show as a jump of some 50 units.
    EXPECT_GT(at().x, midway.x - 0.1f);
    // The clock restarts with the new blend and already counts the frame in which c took over.
    EXPECT_NEAR(rig().blendElapsed(), 1.0f / 60.0f, 1e-5f);
    h.advance(2.0);
    EXPECT_EQ(at(), c.transform().position());
}

TEST_F(Rig, BlendTimeComesFromTheCameraOrTheRig) {
    add("a", 0, 10);
    h.frame();
    rig().defaultBlendTime = 0.5f;
    add("b", 100, 20);
    h.advance(0.25);
    EXPECT_NEAR(at().x, 50.0f, 1.0f);
    h.advance(0.25);
    EXPECT_EQ(at().x, 100.0f);
    VirtualCamera& c = add("c", 200, 30, false);
    // The camera's own value wins over the rig's 0.5 s, which a and b use because they leave
    // blendIn alone.
    c.blendIn = 0.0f;
    c.gameObject().setActive(true);
    h.frame();
    EXPECT_EQ(at().x, 200.0f) << "a zero blend is a cut";
}

TEST_F(Rig, FollowsAndAimsAtMovingTargets) {
    GameObject& player = h.scene.createObject("player");
    player.transform().setPosition({3, 0, 4});
    VirtualCamera& v = add("follow", 0, 10);
    v.setFollow(&player.transform());
    v.followOffset = {0, 8, -6};
    v.setLookAt(&player.transform());
    h.frame();
    // The player's (3, 0, 4) plus the offset (0, 8, -6); the camera's own spot at (0, 10, 0) plays
    // no part while it follows.
    EXPECT_EQ(at(), vec3(3, 8, -2));
    const vec3 toPlayer = glm::normalize(vec3(3, 0, 4) - at());
    EXPECT_GT(glm::dot(camera->transform().forward(), toPlayer), 0.99999f);
    player.transform().setPosition({10, 0, 20});
    h.frame();
    EXPECT_EQ(at(), vec3(10, 8, 14));
    // An aim offset turns the view to a spot beside the target; the stand is the same.
    v.lookAtOffset = {0, 0, -3};
    h.frame();
    EXPECT_EQ(at(), vec3(10, 8, 14));
    const vec3 toSpot = glm::normalize(vec3(10, 0, 17) - at());
    EXPECT_GT(glm::dot(camera->transform().forward(), toSpot), 0.99999f);
    v.lookAtOffset = vec3(0.0f);

    // A blend into a camera that follows something still moving ends on it.
    GameObject& walker = h.scene.createObject("walker");
    VirtualCamera& w = add("walker cam", 0, 20, false);
    w.setFollow(&walker.transform());
    w.followOffset = {0, 5, 0};
    w.gameObject().setActive(true);
    // 150 frames are 2.5 s, enough to outlast the 2 s blend. The walker moves before each frame,
    // so the exact match below also shows that the view does not trail it by a frame.
    for (int i = 0; i < 150; ++i) {
        walker.transform().translate({0.1f, 0, 0});
        h.frame();
    }
    EXPECT_FALSE(rig().isBlending());
    EXPECT_EQ(at(), walker.transform().position() + vec3(0, 5, 0));

    // A target that is destroyed leaves the camera at its own spot.
    h.scene.destroy(walker);
    h.frames(2);
    EXPECT_EQ(at(), w.transform().position());
}

TEST_F(Rig, CameraOffsetPullsBackAlongTheViewAxis) {
    GameObject& focus = h.scene.createObject("focus");
    focus.transform().setPosition({0, 0, 50});
    VirtualCamera& v = add("overview", 0, 10);
    v.setFollow(&focus.transform());
    v.followOffset = {0, 30, -30};
    v.setLookAt(&focus.transform());
    CameraOffset& zoom = v.gameObject().addComponent<CameraOffset>();
    // The focus at (0, 0, 50) plus the follow offset, which puts the view axis 45 degrees
    // downward.
    const vec3 base(0, 30, 20);
    const vec3 view = glm::normalize(vec3(0, 0, 50) - base);
    // Each distance is measured from the same base, so an offset that piled up over frames would
    // fail on the second value.
    for (float z : {-41.6f, -51.0f, -70.0f}) {
        zoom.offset.z = z;
        h.frame();
        const vec3 moved = at() - base;
        EXPECT_NEAR(glm::length(moved), -z, 1e-3f) << z;
        EXPECT_GT(glm::dot(glm::normalize(moved), -view), 0.99999f) << "straight back, " << z;
        EXPECT_GT(glm::dot(camera->transform().forward(), view), 0.99999f) << "aim kept, " << z;
    }
    zoom.offset = {2, 0, 0};
    h.frame();
    // The offset is in the camera's own axes: x shifts it along its right vector.
    EXPECT_NEAR(glm::dot(at() - base, camera->transform().right()), 2.0f, 1e-4f);
    zoom.setEnabled(false);
    h.frame();
    EXPECT_LT(glm::length(at() - base), 1e-4f) << "a disabled offset does nothing";
}

TEST_F(Rig, ANewMainCameraTakesTheViewAtOnce) {
    add("a", 0, 10);
    h.frame();
    add("b", 100, 20);
    h.frames(10);
    ASSERT_TRUE(rig().isBlending());
    h.scene.destroy(camera->gameObject());
    // This frame runs with no main camera in the scene, and the old pointer must not be used until
    // it is replaced below.
    h.frame();
    GameObject& o = h.scene.createObject("new main camera");
    o.setTag("MainCamera");
    camera = &o.addComponent<Camera>();
    h.frame();
    // Ten frames into the blend the old camera was only near x = 2; the new one goes straight to b
    // and the rest of the blend is dropped.
    EXPECT_EQ(at(), vec3(100, 10, 0));
    EXPECT_FALSE(rig().isBlending());
}
