/*
 * Checks the camera's conversions between world, viewport, screen and ray by running them against
 * each other, against frustum corners worked out by hand and against the view and projection
 * matrices, then checks how the main camera is picked. Screen size is set on the scene's input and
 * not on the camera, so a test changes it there and the camera's aspect follows. Each test builds
 * its own scene, so cameras never leak from one to another.
 */
#include "engine/view/camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "tests/testing/headless.h"

using namespace eng;

namespace {

Camera& addCamera(Scene& s, const vec3& position, const vec3& euler,
                  const std::string& tag = "MainCamera") {
    GameObject& o = s.createObject("camera");
    o.setTag(tag);
    o.transform().setPosition(position);
    o.transform().setEulerAngles(euler);
    return o.addComponent<Camera>();
}

void expectNear(const vec3& a, const vec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct CameraSetup {
    std::string name;
    vec3 position;
    vec3 euler;
    float fov;
    vec2 screen;
};

// The first setup has no rotation, so a wrong axis or sign in the rotation can show only in the
// other two.
const std::vector<CameraSetup> kSetups = {
    {"at the origin, portrait", {0, 0, 0}, {0, 0, 0}, 60, {1080, 1920}},
    {"looking down on the board", {5, 30, -20}, {50, 0, 0}, 40, {1080, 1920}},
    {"turned every way, landscape", {-3, 2, 7}, {10, 200, 15}, 75, {1920, 1080}},
};

}  // namespace

TEST(Camera, WorldToScreenToRayComesBackThroughThePoint) {
    // Offsets in the camera's own right, up and forward axes.
    const std::vector<vec3> offsets = {
        {0, 0, 10}, {3, -2, 10}, {-4, 5, 25}, {0.5f, 0.2f, 1}, {30, 40, 500}};
    for (const CameraSetup& s : kSetups) {
        SCOPED_TRACE(s.name);
        testing_support::Headless h;
        h.scene.input().setScreenSize(s.screen);
        Camera& cam = addCamera(h.scene, s.position, s.euler);
        cam.fieldOfView = s.fov;
        const Transform& t = cam.transform();
        for (const vec3& o : offsets) {
            SCOPED_TRACE(testing::Message() << "offset " << o.x << "," << o.y << "," << o.z);
            // Built from the camera's own axes, so the expected depth is simply o.z, without using
            // the projection under test. Tolerances below grow with o.z because float error grows
            // with distance.
            const vec3 world = s.position + t.right() * o.x + t.up() * o.y + t.forward() * o.z;
            const vec3 screen = cam.worldToScreenPoint(world);
            EXPECT_NEAR(screen.z, o.z, 1e-3f * o.z) << "z is the distance along the view axis";
            const Ray ray = cam.screenPointToRay(vec2(screen));
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            EXPECT_NEAR(glm::dot(ray.origin - s.position, t.forward()), cam.nearClip, 1e-4f)
                << "the ray starts on the near plane";
            // The direction has unit length, so this dot product is the distance along the ray to
            // the place nearest the point; what remains between them is the miss.
            const float along = glm::dot(world - ray.origin, ray.direction);
            EXPECT_GT(along, 0.0f);
            EXPECT_LT(glm::length(ray.at(along) - world), 1e-4f * o.z);
            expectNear(cam.screenToWorldPoint(screen), world, 1e-4f * o.z);

            // The matrices handed to the renderer put the point at the same spot.
            const vec4 eye = cam.viewMatrix() * vec4(world, 1.0f);
            EXPECT_NEAR(eye.z, -o.z, 1e-3f * o.z) << "GL views look down -z";
            const vec4 clip = cam.projectionMatrix() * eye;
            const vec3 ndc = vec3(clip) / clip.w;
            const vec3 viewport = cam.worldToViewportPoint(world);
            // Normalised device coordinates run from -1 to 1 and the viewport from 0 to 1, so -1
            // maps to 0, 0 to 0.5 and 1 to 1.
            EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, 1e-4f);
            EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, 1e-4f);
            // Strictly inside -1 to 1 means the point lies between the near and far planes.
            EXPECT_GT(ndc.z, -1.0f);
            EXPECT_LT(ndc.z, 1.0f);
        }
    }
}

TEST(Camera, FrustumCornersAreTheViewportCorners) {
    testing_support::Headless h;
    h.scene.input().setScreenSize({1080, 1920});
    // Looking along +x: its right is world -z.
    Camera& cam = addCamera(h.scene, {1, 2, 3}, {0, 90, 0});
    cam.fieldOfView = 60;
    const float d = 10.0f;
    // The field of view is the full vertical angle, so half of 60 degrees gives 10 * tan(30) =
    // 5.774 up, and the aspect of 0.5625 gives 3.248 sideways. The top right corner is then about
    // (11, 7.774, -0.248) in the world and must read (1, 1) in the viewport and (1080, 1920) on
    // screen.
    const float halfH = d * std::tan(30.0f * kDeg2Rad);
    const float halfW = halfH * 1080.0f / 1920.0f;
    // Here right and up are signs that scale the half extents, with 0 for the centre.
    struct Corner {
        float right, up;
        vec2 viewport;
    };
    const Corner corners[] = {
        {-1, -1, {0, 0}}, {1, -1, {1, 0}}, {-1, 1, {0, 1}}, {1, 1, {1, 1}}, {0, 0, {0.5f, 0.5f}}};
    for (const Corner& c : corners) {
        const vec3 world = vec3(1, 2, 3) + vec3(d, c.up * halfH, -c.right * halfW);
        const vec3 v = cam.worldToViewportPoint(world);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-5f);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-5f);
        EXPECT_NEAR(v.z, d, 1e-5f);
        const vec3 s = cam.worldToScreenPoint(world);
        EXPECT_NEAR(s.x, c.viewport.x * 1080.0f, 1e-2f);
        EXPECT_NEAR(s.y, c.viewport.y * 1920.0f, 1e-2f);
        expectNear(cam.viewportToWorldPoint({c.viewport, d}), world, 1e-4f);
    }
    // A point behind the camera reads a negative distance.
    EXPECT_LT(cam.worldToViewportPoint({-5, 2, 3}).z, 0.0f);
}

TEST(Camera, AspectFollowsTheScreen) {
    testing_support::Headless h;
    Camera& cam = addCamera(h.scene, {0, 0, 0}, {0, 0, 0});
    const vec3 p(2, 0, 10);
    h.scene.input().setScreenSize({1080, 1920});
    const float portrait = cam.worldToViewportPoint(p).x;
    h.scene.input().setScreenSize({1920, 1080});
    const float landscape = cam.worldToViewportPoint(p).x;
    // The vertical angle is fixed, so a wider screen shows more at the sides and the same point
    // sits nearer the centre at 0.5. Its distance from there shrinks to 0.5625 / 1.778, about 0.32
    // of the portrait one.
    EXPECT_GT(portrait, landscape);
    EXPECT_NEAR(cam.aspect(), 1920.0f / 1080.0f, 1e-6f);
    // A zero screen (a minimised window) must not give a broken projection.
    h.scene.input().setScreenSize({0, 0});
    // This element is the horizontal scale, which depends on the aspect, where 0 / 0 would
    // otherwise give NaN.
    EXPECT_TRUE(std::isfinite(cam.projectionMatrix()[0][0]));
}

TEST(Camera, MainIsTheFirstLiveTaggedCameraInCreationOrder) {
    testing_support::Headless h;
    Scene& s = h.scene;
    EXPECT_EQ(Camera::main(s), nullptr);
    Camera& untagged = addCamera(s, {}, {}, "Untagged");
    EXPECT_EQ(Camera::main(s), nullptr);
    Camera& first = addCamera(s, {}, {});
    Camera& second = addCamera(s, {}, {});
    EXPECT_EQ(Camera::main(s), &first);

    first.setEnabled(false);
    EXPECT_EQ(Camera::main(s), &second);
    first.setEnabled(true);
    EXPECT_EQ(Camera::main(s), &first) << "creation order, not the order of enabling";

    first.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(s), &second);
    first.gameObject().setActive(true);

    // This camera was created before the others, so it comes first as soon as its tag matches.
    untagged.gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(s), &untagged) << "tags are read when asked";
    // Taken back so that it does not outrank the second camera in the last check.
    untagged.gameObject().setTag("Untagged");

    s.destroy(first.gameObject());
    // The destroy takes effect at the end of a frame, so one has to run before asking again.
    h.frame();
    EXPECT_EQ(Camera::main(s), &second);
}
