#include <gtest/gtest.h>

#include "tests/physics/physics_fixture.h"
#include "tests/testing/headless.h"

using namespace eng;
using namespace physics_test;
using testing_support::Headless;

namespace {

struct Face {
    const char* name;
    vec3 normal;  // in the die's frame
};
// Opposite faces add up to seven.
const Face kFaces[] = {
    {"1", {0, 1, 0}},  {"6", {0, -1, 0}}, {"2", {1, 0, 0}},
    {"5", {-1, 0, 0}}, {"3", {0, 0, 1}},  {"4", {0, 0, -1}},
};

// A unit die: a solid box with a body, a reading point at its centre and six thin
// trigger markers just outside its faces, named after the faces.
GameObject& makeDie(Scene& s, vec3 position, quat rotation) {
    GameObject& die = box(s, "die", position, {1, 1, 1});
    die.transform().setRotation(rotation);
    die.addComponent<Rigidbody>().setKinematic(true);
    for (const Face& f : kFaces) {
        GameObject& marker = s.createObject(f.name, &die);
        marker.transform().setLocalPosition(f.normal * 0.55f);
        const vec3 n = glm::abs(f.normal);
        marker.addComponent<BoxCollider>(vec3(0.8f) * (vec3(1.0f) - n) + 0.05f * n)
            .setTrigger(true);
    }
    s.createObject("reading", &die);
    return die;
}

std::string upperFace(const GameObject& die) {
    const quat r = die.transform().rotation();
    const Face* best = nullptr;
    float bestUp = -2.0f;
    for (const Face& f : kFaces) {
        const float up = (r * f.normal).y;
        if (up > bestUp) {
            bestUp = up;
            best = &f;
        }
    }
    return best->name;
}

}  // namespace

TEST(DieReading, RayUpFromTheRestingDieHitsTheMarkerOfItsUpperFace) {
    int counts[7] = {};
    for (uint64_t seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Headless h(seed);
        GameObject* die = nullptr;
        h.load([&](Scene& s) {
            box(s, "ground", {0, -0.5f, 0}, {30, 1, 30}).setTag("Ground");
            Random& r = s.random();
            const quat start = glm::normalize(quat(r.range(-1.0f, 1.0f), r.range(-1.0f, 1.0f),
                                                   r.range(-1.0f, 1.0f), r.range(-1.0f, 1.0f)));
            die = &makeDie(s, {0, 2.5f, 0}, start);
        });
        h.frame();
        // The throw: let go, pushed forward and up, spun at random.
        Rigidbody& rb = *die->getComponent<Rigidbody>();
        rb.setKinematic(false);
        rb.addForce(kForward * 150.0f);
        rb.addForce(kUp * 100.0f);
        rb.addTorque(h.scene.random().insideUnitSphere() * 4.0f * 25.0f);
        ASSERT_TRUE(h.runUntil([&] { return rb.isSleeping(); }, 60 * 10));

        const Transform* reading = die->transform().find("reading");
        const auto hit = world(h.scene).raycast({reading->position(), kUp});
        ASSERT_TRUE(hit);
        const std::string expected = upperFace(*die);
        EXPECT_EQ(hit->collider->gameObject().name(), expected);
        ++counts[std::stoi(expected)];
    }
    // The throws are varied enough to land on every face.
    for (int face = 1; face <= 6; ++face) EXPECT_GT(counts[face], 0) << face;
}
