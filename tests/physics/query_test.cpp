/*
 * Checks what rays and overlap spheres report from a physics world, and how those answers follow
 * changes to the scene. A test builds its objects inside Headless::load, takes the world from
 * h.scene and compares names, distances and normals with values worked out from the shapes' sizes.
 * Pointers captured during the load are used later to move, reparent, disable or destroy the
 * objects. Moves are queried with no frame in between, while destruction is followed by a frame
 * before the check.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/physics/physics_fixture.h"
#include "tests/testing/headless.h"

using namespace eng;
using namespace physics_test;
using testing_support::Headless;

namespace {

const Ray kUpFromOrigin{{0, 0, 0}, {0, 1, 0}};

// A miss turns into the word "nothing", so one string comparison covers hit and miss alike.
std::string nameOf(const std::optional<RaycastHit>& hit) {
    return hit ? hit->collider->gameObject().name() : "nothing";
}

// Keeps the order of the query's result, so the comparisons below check order as well as content.
std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject().name());
    return out;
}

}  // namespace

TEST(Queries, RaySkipsEveryShapeItStartsInside) {
    Headless h;
    h.load([](Scene& s) {
        // The ray starts inside three shapes at once: the box reaches 0.5 up, the sphere 0.2 + 0.6
        // = 0.8 and the capsule 2.0 / 2 = 1.0. The first surface left to report is the roof's
        // underside at 5 - 0.5 = 4.5; the floor is behind the ray.
        box(s, "box", {0, 0, 0}, {1, 1, 1});
        ball(s, "sphere", {0, 0.2f, 0}, 0.6f, true);
        s.createObject("capsule").addComponent<CapsuleCollider>(0.3f, 2.0f);
        box(s, "roof", {0, 5, 0}, {4, 1, 4});
        box(s, "floor", {0, -5, 0}, {4, 1, 4});
    });
    const auto hit = world(h.scene).raycast(kUpFromOrigin);
    ASSERT_TRUE(hit);
    EXPECT_EQ(nameOf(hit), "roof");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit->point.y, 4.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, -1.0f, 1e-4f);
    // From outside, the same shapes are hit.
    EXPECT_EQ(nameOf(world(h.scene).raycast({{0, -2, 0}, {0, 1, 0}})), "capsule");
    // The capsule's lower end is at y = -1, one unit from this origin, so a reach of 0.9 falls
    // short.
    EXPECT_EQ(nameOf(world(h.scene).raycast({{0, -2, 0}, {0, 1, 0}}, 0.9f)), "nothing");
}

TEST(Queries, LayerMasksAndTriggerChoiceFilterHits) {
    Headless h;
    h.load([](Scene& s) {
        box(s, "low", {0, 1, 0}, {1, 0.2f, 1}).setLayer(3);
        box(s, "mid", {0, 2, 0}, {1, 0.2f, 1}, true).setLayer(0);
        box(s, "high", {0, 3, 0}, {1, 0.2f, 1}).setLayer(5);
    });
    const PhysicsWorld& w = world(h.scene);
    struct Case {
        int mask;
        bool triggers;
        const char* first;
    };
    // Bit n of the mask admits layer n: ~(1 << 3) leaves out "low", 1 << 5 leaves only "high", and
    // 0 admits nothing. "mid" is the one trigger, so without triggers the ray goes on to "high".
    const Case cases[] = {
        {~0, true, "low"},      {~(1 << 3), true, "mid"},  {~(1 << 3), false, "high"},
        {1 << 5, true, "high"}, {1 << 7, true, "nothing"}, {0, true, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " triggers " << c.triggers);
        EXPECT_EQ(nameOf(w.raycast(kUpFromOrigin, kFloatMax, c.mask, c.triggers)), c.first);
    }
    // Hits come nearest first, triggers included by default. The undersides are at 0.9, 1.9 and
    // 2.9, so the reach of 2.5 further down keeps two.
    const auto all = w.raycastAll(kUpFromOrigin);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->gameObject().name(), "low");
    EXPECT_EQ(all[1].collider->gameObject().name(), "mid");
    EXPECT_EQ(all[2].collider->gameObject().name(), "high");
    EXPECT_LT(all[0].distance, all[1].distance);
    EXPECT_EQ(w.raycastAll(kUpFromOrigin, 2.5f).size(), 2u);
}

TEST(Queries, OverlapSphereFindsWhatTouchesIt) {
    Headless h;
    h.load([](Scene& s) {
        box(s, "box", {2, 0, 0}, {1, 1, 1});        // face at x = 1.5
        ball(s, "ball", {0, 1.9f, 0}, 0.5f, true);  // 1.9 away
        s.createObject("capsule").addComponent<CapsuleCollider>(0.5f, 4.0f,
                                                                CapsuleCollider::Axis::Z);
        s.find("capsule")->transform().setPosition({0, -1.9f, 0});
        box(s, "far", {5, 0, 0}, {1, 1, 1});
        box(s, "other layer", {0, 0, 1.5f}, {1, 1, 1}).setLayer(2);
    });
    const PhysicsWorld& w = world(h.scene);
    // A radius of 1.5 exactly touches the box's face, which counts. Ball and capsule come within
    // 1.9 - 0.5 = 1.4, "other layer" within 1.0, and "far" stays 4.5 away. The names are expected
    // in the order the objects were created.
    EXPECT_EQ(names(w.overlapSphere({0, 0, 0}, 1.5f)),
              (std::vector<std::string>{"box", "ball", "capsule", "other layer"}));
    EXPECT_EQ(names(w.overlapSphere({0, 0, 0}, 1.5f, ~(1 << 2), false)),
              (std::vector<std::string>{"box", "capsule"}));
    // Mask 1 admits layer 0 alone, which drops the one box within 1.3 of the origin; the nearest
    // of the others is 1.4 away.
    EXPECT_TRUE(w.overlapSphere({0, 0, 0}, 1.3f, 1).empty());
    EXPECT_THROW(w.overlapSphere({0, 0, 0}, -1.0f), std::invalid_argument);
    EXPECT_THROW(w.raycast({{0, 0, 0}, {0, 0, 0}}), std::invalid_argument);
}

TEST(Queries, SeeObjectsMovedRotatedAndScaledSinceTheLastStep) {
    Headless h;
    GameObject* target = nullptr;
    GameObject* parent = nullptr;
    h.load([&](Scene& s) {
        parent = &s.createObject("parent");
        target = &box(s, "target", {0, 0, 0}, {1, 1, 1}, false, parent);
    });
    // The world has run with the target at its first place, so an answer kept from those frames
    // would be wrong after the moves below.
    h.frames(3);
    const PhysicsWorld& w = world(h.scene);
    const Ray along{{-10, 3, 0}, {1, 0, 0}};
    EXPECT_FALSE(w.raycast(along));

    parent->transform().setPosition({0, 3, 0});  // moved through the parent, no step since
    auto hit = w.raycast(along);
    ASSERT_EQ(nameOf(hit), "target");
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);

    // The unit box is now 4 long in x, so its near face goes from -0.5 to -2 and the distance is
    // 10 - 2 = 8.
    parent->transform().setLocalScale({4, 1, 1});
    hit = w.raycast(along);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 8.0f, 1e-4f);

    // A quarter turn about y puts the long side across the ray.
    parent->transform().setRotation(glm::angleAxis(0.5f * kPi, vec3(0, 1, 0)));
    hit = w.raycast(along);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);

    // The centre moves to world x = 1, which puts the near face at 0.5.
    target->getComponent<BoxCollider>()->setCenter({0, 0, 1});  // local z is world +x now
    hit = w.raycast(along);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 10.5f, 1e-4f);

    // Three long about a centre at 1: the near face is at 1 - 1.5 = -0.5.
    target->getComponent<BoxCollider>()->setSize({1, 1, 3});
    EXPECT_NEAR(w.raycast(along)->distance, 9.5f, 1e-4f);
}

TEST(Queries, BodyPartsAreHitWhereTheirObjectsAre) {
    Headless h;
    GameObject* body = nullptr;
    h.load([&](Scene& s) {
        body = &s.createObject("body");
        body->transform().setPosition({0, 10, 0});
        Rigidbody& rb = body->addComponent<Rigidbody>();
        rb.setUseGravity(false);
        // Positions are relative to the body, so the arm is at (2, 10, 0) and its underside at
        // 9.5.
        box(s, "arm", {2, 0, 0}, {1, 1, 1}, false, body);
        box(s, "sensor", {-2, 0, 0}, {1, 1, 1}, true, body);
    });
    const PhysicsWorld& w = world(h.scene);
    EXPECT_EQ(nameOf(w.raycast({{2, 0, 0}, {0, 1, 0}})), "arm");
    EXPECT_NEAR(w.raycast({{2, 0, 0}, {0, 1, 0}})->distance, 9.5f, 1e-4f);
    EXPECT_EQ(nameOf(w.raycast({{-2, 0, 0}, {0, 1, 0}})), "sensor");
    EXPECT_EQ(w.raycast({{2, 0, 0}, {0, 1, 0}})->collider->attachedRigidbody(),
              body->getComponent<Rigidbody>());

    body->getComponent<Rigidbody>()->setVelocity({0, 0, 5});
    h.advance(1.0);  // one second at 5 along z
    EXPECT_NEAR(body->transform().position().z, 5.0f, 0.05f);
    EXPECT_FALSE(w.raycast({{2, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(nameOf(w.raycast({{2, 0, 5}, {0, 1, 0}})), "arm");
    EXPECT_EQ(nameOf(w.raycast({{-2, 0, 5}, {0, 1, 0}})), "sensor");
}

TEST(Queries, DestroyedAndInactiveCollidersVanish) {
    Headless h;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    h.load([&](Scene& s) {
        a = &box(s, "a", {0, 2, 0}, {1, 1, 1});
        b = &box(s, "b", {0, 4, 0}, {1, 1, 1});
        b->addComponent<Rigidbody>().setKinematic(true);
    });
    h.frames(2);
    PhysicsWorld& w = world(h.scene);
    EXPECT_EQ(w.bulletObjectCount(), 2u);
    a->setActive(false);
    EXPECT_EQ(nameOf(w.raycast(kUpFromOrigin)), "b");
    a->setActive(true);
    EXPECT_EQ(nameOf(w.raycast(kUpFromOrigin)), "a");

    h.scene.destroy(*a);
    h.frame();
    EXPECT_EQ(nameOf(w.raycast(kUpFromOrigin)), "b");
    // Only the collider goes; the Rigidbody on b stays, and the counts below tell the two apart.
    h.scene.destroy(*b->getComponent<BoxCollider>());
    h.frame();
    EXPECT_EQ(nameOf(w.raycast(kUpFromOrigin)), "nothing");
    EXPECT_EQ(w.colliderCount(), 0u);
    EXPECT_EQ(w.bodyCount(), 1u);
    EXPECT_EQ(w.bulletObjectCount(), 1u);  // the empty body
    h.scene.destroy(*b);
    h.frame();
    EXPECT_EQ(w.bodyCount(), 0u);
    EXPECT_EQ(w.bulletObjectCount(), 0u);
}

TEST(Queries, ReparentedColliderJoinsAndLeavesABody) {
    Headless h;
    GameObject* cart = nullptr;
    GameObject* crate = nullptr;
    h.load([&](Scene& s) {
        cart = &box(s, "cart", {0, 10, 0}, {1, 1, 1});
        Rigidbody& rb = cart->addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setVelocity({4, 0, 0});
        crate = &box(s, "crate", {0, 12, 0}, {1, 1, 1});
    });
    h.frames(3);
    Collider& crateCollider = *crate->getComponent<Collider>();
    EXPECT_EQ(crateCollider.attachedRigidbody(), nullptr);
    // Attaches the crate's collider to the cart's body at once, before another frame runs.
    crate->transform().setParent(&cart->transform());
    EXPECT_EQ(crateCollider.attachedRigidbody(), cart->getComponent<Rigidbody>());
    // The cart has been moving since the load, so the offset is measured rather than taken as 0.
    const float offset = crate->transform().position().x - cart->transform().position().x;
    h.advance(1.0);
    const float x = crate->transform().position().x;
    EXPECT_NEAR(x - cart->transform().position().x, offset, 1e-4f) << "carried along as a part";
    EXPECT_GT(x, 3.5f);
    const PhysicsWorld& w = world(h.scene);
    EXPECT_EQ(nameOf(w.raycast({{x, 20, 0}, {0, -1, 0}})), "crate");

    crate->transform().setParent(nullptr);
    h.advance(0.5);
    EXPECT_NEAR(crate->transform().position().x, x, 1e-4f) << "left behind, static again";
    EXPECT_EQ(nameOf(w.raycast({{x, 20, 0}, {0, -1, 0}})), "crate");
    // At 4 units a second the cart gains about 2 in this half second, while the crate stays.
    EXPECT_GT(cart->transform().position().x, x + 1.5f);
}
