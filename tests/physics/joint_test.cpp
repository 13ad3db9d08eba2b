#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/character_joint.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "tests/physics/physics_fixture.h"
#include "tests/testing/headless.h"

using namespace eng;
using namespace physics_test;
using testing_support::Headless;

namespace {

void steps(Headless& h, int n) {
    const long target = h.scene.time().fixedStepCount + n;
    while (h.scene.time().fixedStepCount < target) h.frame();
}

constexpr float kDeg = 180.0f / glm::pi<float>();

// A unit box body at `at`.
Rigidbody& boxBody(Scene& s, const std::string& name, vec3 at, vec3 size = vec3(1.0f)) {
    GameObject& o = box(s, name, at, size);
    Rigidbody& rb = o.addComponent<Rigidbody>();
    rb.setAngularDrag(0.0f);
    return rb;
}

// The turn of `q` about the unit axis `a` (swing-twist split), in degrees.
float twistAbout(const quat& q, const vec3& a) {
    const float proj = glm::dot(vec3(q.x, q.y, q.z), a);
    float t = 2.0f * std::atan2(proj, q.w) * kDeg;
    if (t > 180.0f) t -= 360.0f;
    if (t < -180.0f) t += 360.0f;
    return t;
}

}  // namespace

// A bar hanging off a hinge at the world origin, starting level along +x: it
// falls clockwise about +z, to negative angles.
TEST(HingeJoint, APendulumSwingsWithinItsLimits) {
    struct Case {
        const char* name;
        bool useLimits;
        JointLimits limits;
        float lowest;  // the lowest angle it should reach
    };
    const Case cases[] = {
        {"limited", true, {-30.0f, 45.0f}, -30.0f},
        {"blocked at once", true, {0.0f, 90.0f}, 0.0f},
        {"free", false, {}, -170.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless h;
        Rigidbody* bar = nullptr;
        HingeJoint* hinge = nullptr;
        h.load([&](Scene& s) {
            bar = &boxBody(s, "bar", {1.5f, 0, 0}, {2.0f, 0.2f, 0.2f});
            hinge = &bar->gameObject().addComponent<HingeJoint>();
            hinge->setAnchor({-1.5f, 0, 0});
            hinge->setAxis({0, 0, 1});
            hinge->setUseLimits(c.useLimits);
            if (c.useLimits) hinge->setLimits(c.limits);
        });
        float lowest = 0.0f, highest = 0.0f;
        for (int i = 0; i < 150; ++i) {
            steps(h, 1);
            ASSERT_TRUE(hinge->isConnected());
            const float a = hinge->angle();
            lowest = std::min(lowest, a);
            highest = std::max(highest, a);
            // The reported angle is the bar's own turn about +z.
            EXPECT_NEAR(twistAbout(bar->transform().rotation(), {0, 0, 1}), a, 0.5f)
                << "step " << i;
            const vec3 p = bar->transform().position();
            // The anchor stays on the hinge.
            EXPECT_NEAR(glm::length(p), 1.5f, 0.02f);
            EXPECT_NEAR(p.z, 0.0f, 1e-3f);
        }
        if (c.useLimits) {
            EXPECT_GT(lowest, c.limits.min - 3.0f);
            EXPECT_LT(highest, c.limits.max + 3.0f);
        }
        EXPECT_LT(lowest, c.lowest + 3.0f);
    }
}

TEST(FixedJoint, AChainStaysTogetherUnderGravity) {
    // Four boxes end to end, each fixed to the one before; the first either
    // fixed to the world or free to fall onto the ground.
    for (const bool hung : {true, false}) {
        SCOPED_TRACE(hung ? "hung from the world" : "falling");
        Headless h;
        std::vector<Rigidbody*> links;
        h.load([&](Scene& s) {
            box(s, "ground", {0, -0.5f, 0}, {40, 1, 40});
            for (int i = 0; i < 4; ++i) {
                Rigidbody& rb = boxBody(s, "link" + std::to_string(i), {i * 1.0f, 6.0f, 0});
                auto& joint = rb.gameObject().addComponent<FixedJoint>();
                joint.setAnchor({-0.5f, 0, 0});
                if (i > 0) joint.setConnectedBody(links.back());
                if (i == 0 && !hung) joint.setEnabled(false);
                links.push_back(&rb);
            }
            links.back()->addForce({0, 0, 4}, ForceMode::VelocityChange);  // a twist
        });
        std::vector<vec3> start;
        for (Rigidbody* rb : links) start.push_back(rb->transform().position());
        for (int i = 0; i < 150; ++i) {
            steps(h, 1);
            for (size_t k = 1; k < links.size(); ++k) {
                const Transform& a = links[k - 1]->transform();
                const Transform& b = links[k]->transform();
                // Each link one unit further along the one before, turned alike.
                EXPECT_NEAR(glm::length(a.inverseTransformPoint(b.position()) - vec3(1, 0, 0)),
                            0.0f, 0.03f)
                    << "link " << k << " step " << i;
                EXPECT_GT(std::abs(glm::dot(a.rotation(), b.rotation())), 0.999f);
            }
        }
        if (hung) {
            for (size_t k = 0; k < links.size(); ++k) {
                EXPECT_NEAR(glm::length(links[k]->transform().position() - start[k]), 0.0f, 0.1f)
                    << k;
            }
        } else {
            // Down on the ground in one piece.
            EXPECT_LT(links[0]->transform().position().y, 1.0f);
        }
    }
}

// A limb hanging below a socket at the world origin: it twists about its own
// length (down) and swings in a cone around it.
TEST(CharacterJoint, TheConeAndTwistLimitsHold) {
    struct Case {
        const char* name;
        vec3 velocity;  // given to the limb's centre
        vec3 spin;      // angular velocity
        float limit;    // the bound the motion runs into, degrees
        bool twist;     // measure twist (else the swing angle)
    };
    const Case cases[] = {
        {"swing about the swing axis", {0, 0, 6}, {0, 0, 0}, 20.0f, false},
        {"swing about the other axis", {6, 0, 0}, {0, 0, 0}, 45.0f, false},
        // A spin down the world's -y is a right-handed turn about the limb.
        {"twist one way", {0, 0, 0}, {0, -4, 0}, 50.0f, true},
        {"twist the other way", {0, 0, 0}, {0, 4, 0}, -10.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless h;
        Rigidbody* limb = nullptr;
        h.load([&](Scene& s) {
            limb = &boxBody(s, "limb", {0, -1.0f, 0}, {0.3f, 2.0f, 0.3f});
            limb->setUseGravity(false);
            auto& joint = limb->gameObject().addComponent<CharacterJoint>();
            joint.setAnchor({0, 1.0f, 0});
            joint.setAxis({0, -1, 0});
            joint.setSwingAxis({1, 0, 0});
            joint.setTwistLimits(-10.0f, 50.0f);
            joint.setSwingLimits(20.0f, 45.0f);
            limb->setVelocity(c.velocity);
            limb->setAngularVelocity(c.spin);
        });
        float lowest = 0.0f, highest = 0.0f;
        for (int i = 0; i < 100; ++i) {
            steps(h, 1);
            const Transform& t = limb->transform();
            // The socket stays put.
            EXPECT_NEAR(glm::length(t.transformPoint({0, 1.0f, 0})), 0.0f, 0.03f) << i;
            float v;
            if (c.twist) {
                v = twistAbout(t.rotation(), {0, -1, 0});
            } else {
                const vec3 down = t.rotation() * vec3(0, -1, 0);
                v = std::acos(std::clamp(-down.y, -1.0f, 1.0f)) * kDeg;
            }
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        // It gets to the bound and no further, and bounces back no further
        // than the other bound.
        EXPECT_NEAR(c.limit < 0.0f ? lowest : highest, c.limit, 4.0f);
        if (c.twist) {
            EXPECT_GT(lowest, -10.0f - 4.0f);
            EXPECT_LT(highest, 50.0f + 4.0f);
        }
    }
}

TEST(Joint, GoesWhenEitherBodyOrTheJointGoes) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody& own, Rigidbody& other, Joint& joint)> remove;
        std::function<void(Rigidbody& own, Rigidbody& other, Joint& joint)> restore;
    };
    const Case cases[] = {
        {"own body destroyed", [](Rigidbody& o, Rigidbody&, Joint&) { o.scene().destroy(o); },
         nullptr},
        {"connected object destroyed",
         [](Rigidbody&, Rigidbody& c, Joint&) { c.scene().destroy(c.gameObject()); }, nullptr},
        {"joint destroyed", [](Rigidbody&, Rigidbody&, Joint& j) { j.scene().destroy(j); },
         nullptr},
        {"own body disabled", [](Rigidbody& o, Rigidbody&, Joint&) { o.setEnabled(false); },
         [](Rigidbody& o, Rigidbody&, Joint&) { o.setEnabled(true); }},
        {"connected object deactivated",
         [](Rigidbody&, Rigidbody& c, Joint&) { c.gameObject().setActive(false); },
         [](Rigidbody&, Rigidbody& c, Joint&) { c.gameObject().setActive(true); }},
        {"joint disabled", [](Rigidbody&, Rigidbody&, Joint& j) { j.setEnabled(false); },
         [](Rigidbody&, Rigidbody&, Joint& j) { j.setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless h;
        Rigidbody *own = nullptr, *other = nullptr;
        HingeJoint* joint = nullptr;
        h.load([&](Scene& s) {
            other = &boxBody(s, "post", {0, 5, 0});
            other->setKinematic(true);
            own = &boxBody(s, "door", {1, 5, 0});
            joint = &own->gameObject().addComponent<HingeJoint>();
            joint->setConnectedBody(other);
            joint->setAnchor({-0.5f, 0, 0});
            joint->setAxis({0, 1, 0});
        });
        steps(h, 2);
        PhysicsWorld& w = world(h.scene);
        ASSERT_EQ(w.constraintCount(), 1u);
        ASSERT_TRUE(joint->isConnected());
        c.remove(*own, *other, *joint);
        h.frame();  // destroys happen at the end of the frame
        EXPECT_EQ(w.constraintCount(), 0u);
        steps(h, 20);  // the world goes on stepping with what is left
        if (c.restore) {
            EXPECT_FALSE(joint->isConnected());
            // What is left of the door falls free.
            if (own->isActiveAndEnabled()) {
                EXPECT_LT(own->transform().position().y, 4.5f);
            }
            c.restore(*own, *other, *joint);
            steps(h, 1);
            EXPECT_EQ(w.constraintCount(), 1u);
            EXPECT_TRUE(joint->isConnected());
        }
    }
}

TEST(Joint, FollowsKinematicSwitches) {
    Headless h;
    Rigidbody *post = nullptr, *door = nullptr;
    HingeJoint* joint = nullptr;
    h.load([&](Scene& s) {
        post = &boxBody(s, "post", {0, 5, 0});
        post->setKinematic(true);
        door = &boxBody(s, "door", {1, 5, 0});
        door->setUseGravity(false);
        joint = &door->gameObject().addComponent<HingeJoint>();
        joint->setConnectedBody(post);
        joint->setAnchor({-0.5f, 0, 0});
        joint->setAxis({0, 1, 0});
    });
    PhysicsWorld& w = world(h.scene);
    // A kinematic post carried along drags the door with it.
    for (int i = 0; i < 30; ++i) {
        post->transform().setPosition({0.1f * i, 5, 0});
        steps(h, 1);
    }
    EXPECT_TRUE(joint->isConnected());
    // A kinematic body is put where it goes and given the speed of getting
    // there, so what hangs on it runs up to one step's move (0.1) ahead.
    EXPECT_NEAR(glm::length(door->transform().position() - post->transform().position()), 1.0f,
                0.12f);
    EXPECT_GT(door->transform().position().x, 3.0f);
    // Both kinematic: nothing to hold.
    door->setKinematic(true);
    steps(h, 1);
    EXPECT_FALSE(joint->isConnected());
    EXPECT_EQ(w.constraintCount(), 0u);
    // Moved apart while kinematic, the door is pulled back to its rest place
    // when it is let go.
    door->transform().setPosition(post->transform().position() + vec3(1.0f, 0, 0.3f));
    door->setKinematic(false);
    steps(h, 30);
    EXPECT_TRUE(joint->isConnected());
    EXPECT_NEAR(glm::length(door->transform().position() - post->transform().position()), 1.0f,
                0.05f);
    // The body is the kinematic one and the post is free: the post hangs on.
    door->setKinematic(true);
    post->setKinematic(false);
    const vec3 doorAt = door->transform().position();
    steps(h, 30);
    EXPECT_TRUE(joint->isConnected());
    EXPECT_NEAR(glm::length(post->transform().position() - doorAt), 1.0f, 0.05f);
    // A kinematic body fixed to the world holds nothing.
    post->setKinematic(true);
    joint->setConnectedBody(nullptr);
    steps(h, 1);
    EXPECT_FALSE(joint->isConnected());
}

TEST(Joint, BreaksAboveItsBreakForce) {
    // A box of mass 1 fixed to the world under gravity pulls with about 9.8 N.
    struct Case {
        float breakForce;
        bool breaks;
    };
    for (const Case& c : {Case{5.0f, true}, Case{50.0f, false},
                          Case{std::numeric_limits<float>::infinity(), false}}) {
        SCOPED_TRACE(c.breakForce);
        Headless h;
        Rigidbody* rb = nullptr;
        FixedJoint* joint = nullptr;
        h.load([&](Scene& s) {
            rb = &boxBody(s, "lamp", {0, 5, 0});
            joint = &rb->gameObject().addComponent<FixedJoint>();
            joint->setAnchor({0, 0.5f, 0});
            joint->setBreakForce(c.breakForce);
        });
        steps(h, 30);
        EXPECT_EQ(joint->isBroken(), c.breaks);
        EXPECT_EQ(joint->enabled(), !c.breaks);
        EXPECT_EQ(rb->transform().position().y < 4.0f, c.breaks);
    }
}

TEST(Joint, JoinedBodiesPassThroughEachOtherUnlessCollisionIsOn) {
    for (const bool collide : {false, true}) {
        SCOPED_TRACE(collide ? "collision on" : "collision off");
        Headless h;
        ContactLog* log = nullptr;
        h.load([&](Scene& s) {
            Rigidbody& a = boxBody(s, "a", {0, 5, 0});
            a.setKinematic(true);
            Rigidbody& b = boxBody(s, "b", {0.6f, 5, 0});  // overlapping a
            b.setUseGravity(false);
            log = &b.gameObject().addComponent<ContactLog>();
            auto& joint = b.gameObject().addComponent<HingeJoint>();
            joint.setConnectedBody(&a);
            joint.setAxis({0, 1, 0});
            joint.setEnableCollision(collide);
        });
        steps(h, 10);
        EXPECT_EQ(log->count("collision", "a"), collide ? 1 : 0);
    }
}

TEST(Joint, ASeededRunRepeatsExactly) {
    const auto run = [](uint32_t seed) {
        Headless h(seed);
        std::vector<Rigidbody*> parts;
        h.load([&](Scene& s) {
            box(s, "ground", {0, -0.5f, 0}, {40, 1, 40});
            Rigidbody& torso = boxBody(s, "torso", {0, 4, 0}, {1, 1.2f, 0.6f});
            parts.push_back(&torso);
            for (int side : {-1, 1}) {
                Rigidbody& arm = boxBody(s, "arm", {side * 0.75f, 4.1f, 0}, {0.3f, 1, 0.3f});
                auto& j = arm.gameObject().addComponent<CharacterJoint>();
                j.setConnectedBody(&torso);
                j.setAnchor({0, 0.5f, 0});
                j.setAxis({0, -1, 0});
                parts.push_back(&arm);
                Rigidbody& leg = boxBody(s, "leg", {side * 0.3f, 2.9f, 0}, {0.35f, 1, 0.35f});
                auto& k = leg.gameObject().addComponent<HingeJoint>();
                k.setConnectedBody(&torso);
                k.setAnchor({0, 0.5f, 0});
                k.setAxis({1, 0, 0});
                k.setUseLimits(true);
                k.setLimits({-20, 80});
                parts.push_back(&leg);
            }
        });
        for (Rigidbody* p : parts) {
            p->setVelocity(h.scene.random().insideUnitSphere() * 6.0f);
            p->setAngularVelocity(h.scene.random().insideUnitSphere() * 6.0f);
        }
        steps(h, 120);
        std::vector<float> out;
        for (Rigidbody* p : parts) {
            const vec3 at = p->transform().position();
            const quat q = p->transform().rotation();
            out.insert(out.end(), {at.x, at.y, at.z, q.w, q.x, q.y, q.z});
        }
        return out;
    };
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

TEST(Joint, BadSettingsAreRefusedWithTheObjectNamed) {
    Headless h;
    HingeJoint* hinge = nullptr;
    CharacterJoint* limb = nullptr;
    Rigidbody* own = nullptr;
    h.load([&](Scene& s) {
        own = &boxBody(s, "knee", {0, 0, 0});
        hinge = &own->gameObject().addComponent<HingeJoint>();
        limb = &boxBody(s, "shoulder", {0, 3, 0}).gameObject().addComponent<CharacterJoint>();
    });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<const char*, std::function<void()>>> bad = {
        {"knee",
         [&] {
             hinge->setAxis({0, 0, 0});
         }},
        {"knee",
         [&] {
             hinge->setAnchor({nan, 0, 0});
         }},
        {"knee",
         [&] {
             hinge->setConnectedAnchor({0, nan, 0});
         }},
        {"knee", [&] { hinge->setBreakForce(0.0f); }},
        {"knee",
         [&] {
             hinge->setLimits({10.0f, -10.0f});
         }},
        {"knee",
         [&] {
             hinge->setLimits({-200.0f, 0.0f});
         }},
        {"knee", [&] { hinge->setConnectedBody(own); }},
        {"shoulder", [&] { limb->setSwingAxis(limb->axis() * 2.0f); }},
        {"shoulder", [&] { limb->setTwistLimits(30.0f, 20.0f); }},
        {"shoulder", [&] { limb->setSwingLimits(-1.0f, 20.0f); }},
        {"shoulder", [&] { limb->setSwingLimits(20.0f, 181.0f); }},
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        try {
            bad[i].second();
            ADD_FAILURE() << "case " << i << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(bad[i].first), std::string::npos) << e.what();
        }
    }
}
