/*
 * Checks the rigid body against hand-worked motion, using a scene that runs without a window. A
 * test builds its objects inside the load callback, keeps pointers to them, advances the scene by
 * fixed physics steps and then compares velocity, position and sleep state with closed formulas.
 * The expected numbers rest on a step of 0.02 s, gravity of 9.81 and a default mass of 1. Settings
 * and pushes are given between steps, so their effect is read after at least one more step has
 * run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "tests/physics/physics_fixture.h"
#include "tests/testing/headless.h"

using namespace eng;
using namespace physics_test;
using testing_support::Headless;

namespace {

// Frames until `n` more physics steps have run.
void steps(Headless& h, int n) {
    // The goal is a step count, not a frame count, so the loop holds however many physics steps a
    // frame runs. A frame that ran several could carry the count past the target.
    const long target = h.scene.time().fixedStepCount + n;
    while (h.scene.time().fixedStepCount < target) h.frame();
}

// A free body: a unit box of the given mass, no gravity, no drag.
Rigidbody& freeBox(Headless& h, float mass) {
    Rigidbody* rb = nullptr;
    h.load([&](Scene& s) {
        GameObject& o = box(s, "box", {0, 0, 0}, {1, 1, 1});
        rb = &o.addComponent<Rigidbody>();
        rb->setMass(mass);
        rb->setUseGravity(false);
        rb->setAngularDrag(0.0f);
    });
    // One step runs before the body is handed out, so tests push a body the simulation has already
    // stepped. The reference belongs to the scene in `h` and must not outlive it.
    steps(h, 1);
    return *rb;
}

}  // namespace

TEST(Rigidbody, FallsUnderGravity) {
    Headless h;
    GameObject* o = nullptr;
    h.load([&](Scene& s) {
        o = &ball(s, "ball", {0, 100, 0}, 0.5f);
        o->addComponent<Rigidbody>();
    });
    steps(h, 50);
    const Rigidbody& rb = *o->getComponent<Rigidbody>();
    // 50 steps of 0.02 s make one second of fall.
    EXPECT_NEAR(rb.velocity().y, -9.81f, 1e-3f);
    // Speed is updated before position, so the drop is 9.81 * 0.02 * 0.02 * (1 + 2 + ... + 50),
    // about 5.00, against 4.905 from the formula. The tolerance of 0.15 covers that gap.
    EXPECT_NEAR(100.0f - o->transform().position().y, 0.5f * 9.81f, 0.15f);
    EXPECT_FALSE(rb.isSleeping());
}

TEST(Rigidbody, ForceModesChangeVelocityAsTheirUnitsSay) {
    // A unit box of mass 3 has a moment of inertia of 0.5 about each axis.
    struct Case {
        ForceMode mode;
        float linear;   // velocity after one step from a push of 10
        float angular;  // angular velocity after one step from a twist of 2
    };
    // Force and Acceleration are spread over the step and so carry the factor 0.02; Impulse and
    // VelocityChange act at once. Force and Impulse are divided by mass or inertia, the other two
    // are not: a push of 10 gives 0.067, 0.2, 3.33 and 10 in the order listed.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 3.0f * 0.02f, 2.0f / 0.5f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f, 2.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 3.0f, 2.0f / 0.5f},
        {ForceMode::VelocityChange, 10.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Headless h;
        Rigidbody& rb = freeBox(h, 3.0f);
        rb.addForce({10, 0, 0}, c.mode);
        rb.addTorque({0, 2, 0}, c.mode);
        steps(h, 1);
        // The tolerance is absolute below 1 and relative above it: 0.001 for 0.067, but 0.01 for
        // 10.
        EXPECT_NEAR(rb.velocity().x, c.linear, 1e-3f * std::max(1.0f, c.linear));
        EXPECT_NEAR(rb.angularVelocity().y, c.angular, 1e-3f * std::max(1.0f, c.angular));
        steps(h, 2);  // nothing goes on pushing
        EXPECT_NEAR(rb.velocity().x, c.linear, 1e-3f * std::max(1.0f, c.linear));
        EXPECT_NEAR(rb.angularVelocity().y, c.angular, 1e-3f * std::max(1.0f, c.angular));
    }
}

TEST(Rigidbody, VelocityWritesMoveItAndDragSlowsIt) {
    Headless h;
    Rigidbody& rb = freeBox(h, 1.0f);
    rb.setVelocity({6, 0, 0});
    EXPECT_EQ(rb.velocity(), vec3(6, 0, 0));  // read back before any step
    steps(h, 10);
    EXPECT_NEAR(rb.transform().position().x, 6.0f * 0.2f, 1e-4f);

    rb.setDrag(10.0f);
    steps(h, 1);
    // Drag divides the speed by 1 + drag * step, giving 6 / 1.2 = 5. Multiplying by 1 - 0.2
    // instead would give 4.8 and fail here.
    EXPECT_NEAR(rb.velocity().x, 6.0f / (1.0f + 10.0f * 0.02f), 1e-3f);

    rb.setAngularDrag(4.0f);
    rb.setAngularVelocity({0, 0, 3});
    steps(h, 1);
    EXPECT_NEAR(rb.angularVelocity().z, 3.0f / (1.0f + 4.0f * 0.02f), 1e-3f);
}

TEST(Rigidbody, KinematicBodyFollowsItsTransformAndSimulatesOnceLetGo) {
    Headless h;
    GameObject* o = nullptr;
    h.load([&](Scene& s) {
        o = &box(s, "die", {0, 5, 0}, {1, 1, 1});
        o->addComponent<Rigidbody>().setKinematic(true);
    });
    Rigidbody& rb = *o->getComponent<Rigidbody>();
    steps(h, 5);
    EXPECT_EQ(o->transform().position(), vec3(0, 5, 0));
    rb.addForce({0, 0, 100});  // ignored while kinematic
    steps(h, 1);
    EXPECT_EQ(rb.velocity(), vec3(0.0f));

    o->transform().setPosition({0.1f, 5, 0});
    steps(h, 1);
    // A move of 0.1 in one step of 0.02 s reads as a speed of 5.
    EXPECT_NEAR(rb.velocity().x, 5.0f, 1e-3f) << "a kinematic body's speed is its move per step";

    rb.setKinematic(false);
    rb.addForce({0, 0, 100});
    steps(h, 1);
    // 100 * 0.02 / 1 = 2. Had the push given while kinematic been kept for later, this would read
    // 4.
    EXPECT_NEAR(rb.velocity().z, 2.0f, 1e-3f);
    EXPECT_NEAR(rb.velocity().y, -9.81f * 0.02f, 1e-3f);
    EXPECT_NEAR(rb.velocity().x, 0.0f, 1e-6f) << "let go, it starts from rest";
    EXPECT_GT(o->transform().position().z, 0.0f);

    rb.setKinematic(true);
    // Taken before any further step, so the exact comparison below also shows that the speed
    // gained while free carries the body no further.
    const vec3 held = o->transform().position();
    steps(h, 5);
    EXPECT_EQ(o->transform().position(), held);
    EXPECT_EQ(rb.velocity(), vec3(0.0f));
}

TEST(Rigidbody, ChildCollidersShapeTheBodyAndItSleepsOnTheGround) {
    Headless h;
    GameObject* o = nullptr;
    h.load([&](Scene& s) {
        box(s, "ground", {0, -0.5f, 0}, {20, 1, 20});
        o = &s.createObject("body");
        o->transform().setPosition({0, 3, 0});
        o->addComponent<Rigidbody>();
        // The foot reaches from 0.5 to 1.5 below the body's origin and the ground's top is at 0,
        // so the body comes to rest at y 1.5.
        box(s, "foot", {0, -1, 0}, {1, 1, 1}, false, o);  // the body's only shape
    });
    Rigidbody& rb = *o->getComponent<Rigidbody>();
    // An assert, because the wake-up check further down means nothing unless the body really fell
    // asleep.
    ASSERT_TRUE(h.runUntil([&] { return rb.isSleeping(); }, 60 * 8));
    EXPECT_NEAR(o->transform().position().y, 1.5f, 0.02f) << "resting on its foot";
    EXPECT_EQ(rb.velocity(), vec3(0.0f));

    // A push wakes it.
    rb.addForce({0, 0, 5}, ForceMode::VelocityChange);
    steps(h, 2);
    EXPECT_FALSE(rb.isSleeping());
    EXPECT_GT(o->transform().position().z, 0.05f);
}

TEST(Rigidbody, PutSomewhereElseByTheGameItGoesOnFromThere) {
    Headless h;
    GameObject* o = nullptr;
    h.load([&](Scene& s) {
        o = &ball(s, "ball", {0, 50, 0}, 0.5f);
        o->addComponent<Rigidbody>();
    });
    steps(h, 25);
    // Read before the move, since the move must keep the speed. After 25 steps it is about -4.9,
    // so the next step ends near 79.90; a body restarted from rest would end near 79.996 and fail.
    const float speed = o->getComponent<Rigidbody>()->velocity().y;
    o->transform().setPosition({10, 80, 0});
    steps(h, 1);
    EXPECT_NEAR(o->transform().position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(o->transform().position().y, 80.0f + (speed - 9.81f * 0.02f) * 0.02f, 1e-3f);
}

TEST(Rigidbody, GravityCanBeSwitchedOff) {
    Headless h;
    GameObject* o = nullptr;
    h.load([&](Scene& s) {
        o = &ball(s, "balloon", {0, 5, 0}, 0.5f);
        o->addComponent<Rigidbody>().setUseGravity(false);
    });
    steps(h, 20);
    EXPECT_EQ(o->transform().position(), vec3(0, 5, 0));
    o->getComponent<Rigidbody>()->setUseGravity(true);
    steps(h, 1);
    EXPECT_NEAR(o->getComponent<Rigidbody>()->velocity().y, -9.81f * 0.02f, 1e-3f);
}

TEST(Rigidbody, BadSettingsNameTheObject) {
    Headless h;
    Rigidbody* rb = nullptr;
    h.load([&](Scene& s) { rb = &s.createObject("crate").addComponent<Rigidbody>(); });
    const std::function<void()> calls[] = {
        [&] { rb->setMass(0.0f); },
        [&] { rb->setMass(-1.0f); },
        [&] { rb->setDrag(-0.5f); },
        [&] { rb->setAngularDrag(std::nanf("")); },
        [&] {
            rb->addForce({std::numeric_limits<float>::infinity(), 0, 0});
        },
    };
    for (const auto& call : calls) {
        // A recorded failure does not throw, so one accepted value still lets the remaining calls
        // be tried.
        try {
            call();
            ADD_FAILURE() << "accepted a bad value";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("'crate'"), std::string::npos) << e.what();
        }
    }
    // The refused writes must leave the default mass in place.
    EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
    // These colliders are built without an object, so there is no name to look for, just the
    // exception type.
    EXPECT_THROW(BoxCollider({1, -1, 1}), std::invalid_argument);
    EXPECT_THROW(SphereCollider(-0.1f), std::invalid_argument);
}

TEST(Rigidbody, ABodyAsleepOnSomethingThatGoesWakesAndFalls) {
    Headless h;
    GameObject* shelf = nullptr;
    GameObject* crate = nullptr;
    h.load([&](Scene& s) {
        shelf = &box(s, "shelf", {0, 2, 0}, {4, 0.2f, 4});
        crate = &box(s, "crate", {0, 2.6f, 0}, {1, 1, 1});
        crate->addComponent<Rigidbody>();
    });
    Rigidbody& rb = *crate->getComponent<Rigidbody>();
    ASSERT_TRUE(h.runUntil([&] { return rb.isSleeping(); }, 60 * 8));
    shelf->setActive(false);
    // Ten steps of free fall drop the crate about 0.22, from 2.6 to 2.38, clearly under the 2.5
    // checked below.
    steps(h, 10);
    EXPECT_FALSE(rb.isSleeping());
    EXPECT_LT(crate->transform().position().y, 2.5f);
}

TEST(Rigidbody, RemovingTheBodyLeavesItsCollidersStatic) {
    Headless h;
    GameObject* o = nullptr;
    h.load([&](Scene& s) {
        o = &box(s, "crate", {0, 10, 0}, {1, 1, 1});
        o->addComponent<Rigidbody>();
    });
    steps(h, 10);
    const float y = o->transform().position().y;
    EXPECT_LT(y, 10.0f);
    h.scene.destroy(*o->getComponent<Rigidbody>());
    // The destroy takes effect at the end of a frame, so one must pass before the collider counts
    // as static.
    h.frame();
    steps(h, 10);
    EXPECT_EQ(o->transform().position().y, y);
    EXPECT_EQ(o->getComponent<Collider>()->attachedRigidbody(), nullptr);
    const auto hit = h.scene.system<PhysicsWorld>().raycast({{0, 0, 0}, {0, 1, 0}});
    ASSERT_TRUE(hit);
    // The ray starts at the origin and meets the underside of the crate, half a unit below its
    // centre.
    EXPECT_NEAR(hit->distance, y - 0.5f, 1e-4f);
}

// Ray casts catch the world up between steps and leave the bodies alone when
// nothing touched them. Whatever a body is told between two steps, with a
// query in between or not, the next step must act on it.
TEST(Rigidbody, WhatABodyIsToldBetweenStepsReachesTheStepPastAQuery) {
    for (const bool query : {false, true}) {
        SCOPED_TRACE(query ? "with a ray between" : "without");
        Headless h;
        GameObject *crate = nullptr, *shell = nullptr, *ball = nullptr;
        h.load([&](Scene& s) {
            box(s, "ground", {0, -0.5f, 0}, {40, 1, 40});
            crate = &box(s, "crate", {0, 3, 0}, {1, 1, 1});
            crate->addComponent<Rigidbody>().setKinematic(true);
            // A body of no colliders: only its own transform says it moved.
            shell = &s.createObject("shell");
            shell->addComponent<Rigidbody>().setKinematic(true);
            // Qualified because the local pointer `ball` hides the builder function of the same
            // name.
            ball = &physics_test::ball(s, "ball", {5, 0.5f, 0}, 0.5f);
            ball->addComponent<Rigidbody>();
        });
        h.advance(3.0);
        Rigidbody& ballBody = *ball->getComponent<Rigidbody>();
        ASSERT_TRUE(ballBody.isSleeping());
        // The hit is thrown away; the cast is there for what it does to the world between two
        // steps.
        const auto ray = [&] {
            if (query) world(h.scene).raycast({{0, 10, 0}, {0, -1, 0}});
        };

        // Everything is at rest here, so nothing else makes the world look.
        shell->transform().setPosition({1, 0, 0});
        ray();
        steps(h, 1);
        // One unit in one step is a speed of 50, far above the bound of 10.
        EXPECT_GT(shell->getComponent<Rigidbody>()->velocity().x, 10.0f) << "moved by the game";

        crate->getComponent<Rigidbody>()->setKinematic(false);
        ray();
        steps(h, 1);
        // The first step of a fall covers just 9.81 * 0.02 * 0.02, about 0.004, hence the small
        // margin.
        EXPECT_LT(crate->transform().position().y, 3.0f - 1e-3f) << "let go, it falls";

        ballBody.addForce({0, 3, 0}, ForceMode::VelocityChange);
        ray();
        steps(h, 1);
        EXPECT_FALSE(ballBody.isSleeping());
        // The push lifts the ball by about 0.06 - 0.004 in one step, from 0.5 to roughly 0.556.
        EXPECT_GT(ball->transform().position().y, 0.52f) << "woken by the push";
    }
}
