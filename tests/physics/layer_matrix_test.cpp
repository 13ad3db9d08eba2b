#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/physics/physics_fixture.h"
#include "tests/testing/headless.h"

using namespace eng;
using namespace physics_test;
using testing_support::Headless;

namespace {

constexpr int kA = 12;
constexpr int kB = 13;

// How the colliders under test are made; each kind reaches its pairs by a
// different road (the world's own box pairing, Bullet's pair filter, a body's
// compound, the batch of probes that wait for their Bullet objects).
enum class Kind { FixedTriggerBoxes, TriggerSpheres, Bodies, PartsOfBodies, ProbeBatch };

struct MatrixCase {
    const char* name;
    Kind kind;
    bool aIgnoresItself;
    bool aIgnoresB;
};
void PrintTo(const MatrixCase& c, std::ostream* os) {
    *os << c.name;
}
class LayerMatrix : public ::testing::TestWithParam<MatrixCase> {};

// An object named `name` on `layer` whose collider overlaps its neighbours.
GameObject& member(Scene& s, Kind kind, const std::string& name, int layer, vec3 at) {
    switch (kind) {
        case Kind::FixedTriggerBoxes:
        case Kind::ProbeBatch: {
            GameObject& o = box(s, name, at, vec3(1.2f), true);
            o.setLayer(layer);
            return o;
        }
        case Kind::TriggerSpheres: {
            GameObject& o = ball(s, name, at, 0.6f, true);
            o.setLayer(layer);
            return o;
        }
        case Kind::Bodies:
        case Kind::PartsOfBodies: {
            GameObject& o = s.createObject(name);
            o.transform().setPosition(at);
            o.addComponent<Rigidbody>().setUseGravity(false);
            if (kind == Kind::Bodies) {
                o.setLayer(layer);
                o.addComponent<BoxCollider>(vec3(1.2f));
            } else {
                // The body's own object stays on the default layer: its part's
                // layer is the one that counts.
                box(s, name + " part", {0, 0, 0}, vec3(1.2f), false, &o).setLayer(layer);
            }
            return o;
        }
    }
    throw std::logic_error("unknown kind");
}

}  // namespace

// Two overlapping colliders on layer A over a static floor on layer B: each
// pair is heard exactly when the matrix lets its layers collide.
TEST_P(LayerMatrix, PairsExistOnlyBetweenLayersThatCollide) {
    const MatrixCase& c = GetParam();
    const bool batch = c.kind == Kind::ProbeBatch;
    Headless h;
    std::vector<GameObject*> as;
    h.load([&](Scene& s) {
        PhysicsWorld& w = world(s);
        w.ignoreLayerCollision(kA, kA, c.aIgnoresItself);
        w.ignoreLayerCollision(kA, kB, c.aIgnoresB);
        box(s, "floor", {150, 0, 0}, {400, 1, 4}).setLayer(kB);
        // A batch has enough colliders switching on at once to wait for
        // their Bullet objects; the others are a single pair.
        const int n = batch ? 300 : 2;
        for (int i = 0; i < n; ++i) {
            GameObject& o = member(s, c.kind, "a" + std::to_string(i), kA, {i * 1.0f, 0.9f, 0});
            o.addComponent<ContactLog>();
            if (batch) o.setActive(false);
            as.push_back(&o);
        }
    });
    if (batch) {
        h.frames(2);
        for (GameObject* o : as) o->setActive(true);
    }
    h.advance(0.2);
    const ContactLog& first = *as[0]->getComponent<ContactLog>();
    const ContactLog& last = *as.back()->getComponent<ContactLog>();
    const auto heard = [](const ContactLog& log, const std::string& other) {
        return log.count("enter", other) + log.count("collision", other) > 0;
    };
    for (const ContactLog* log : {&first, &last}) {
        EXPECT_EQ(heard(*log, "floor"), !c.aIgnoresB);
    }
    const std::string neighbour = c.kind == Kind::PartsOfBodies ? "a1 part" : "a1";
    EXPECT_EQ(heard(first, neighbour), !c.aIgnoresItself);
    EXPECT_EQ(h.scene.system<PhysicsWorld>().layersCollide(kA, kB), !c.aIgnoresB);
    EXPECT_EQ(h.scene.system<PhysicsWorld>().layersCollide(kB, kA), !c.aIgnoresB);
    EXPECT_TRUE(h.scene.system<PhysicsWorld>().layersCollide(kB, kB));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, LayerMatrix,
    ::testing::Values(MatrixCase{"FixedBoxesAllMeet", Kind::FixedTriggerBoxes, false, false},
                      MatrixCase{"FixedBoxesIgnoreThemselves", Kind::FixedTriggerBoxes, true,
                                 false},
                      MatrixCase{"FixedBoxesIgnoreTheFloor", Kind::FixedTriggerBoxes, false, true},
                      MatrixCase{"SpheresIgnoreThemselves", Kind::TriggerSpheres, true, false},
                      MatrixCase{"SpheresIgnoreTheFloor", Kind::TriggerSpheres, false, true},
                      MatrixCase{"BodiesAllMeet", Kind::Bodies, false, false},
                      MatrixCase{"BodiesIgnoreThemselves", Kind::Bodies, true, false},
                      MatrixCase{"BodiesIgnoreTheFloor", Kind::Bodies, false, true},
                      MatrixCase{"PartsIgnoreThemselves", Kind::PartsOfBodies, true, false},
                      MatrixCase{"PartsIgnoreTheFloor", Kind::PartsOfBodies, false, true},
                      MatrixCase{"BatchAllMeet", Kind::ProbeBatch, false, false},
                      MatrixCase{"BatchIgnoresItself", Kind::ProbeBatch, true, false},
                      MatrixCase{"BatchIgnoresTheFloor", Kind::ProbeBatch, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A body with one part on each layer: the part whose layer ignores the floor
// passes through it, the other stands on it, and only that one is heard.
TEST(LayerMatrix, OnlyThePartsWhoseLayersCollideTouch) {
    Headless h;
    GameObject* body = nullptr;
    GameObject* floor = nullptr;
    h.load([&](Scene& s) {
        world(s).ignoreLayerCollision(kA, kB);
        floor = &box(s, "floor", {0, 0, 0}, {10, 1, 10});
        floor->setLayer(kB);
        floor->addComponent<ContactLog>();
        body = &s.createObject("walker");
        body->transform().setPosition({0, 2, 0});
        body->addComponent<Rigidbody>();
        box(s, "ghost", {-1, -0.5f, 0}, vec3(0.5f), false, body).setLayer(kA);
        box(s, "foot", {1, 0, 0}, vec3(0.5f), false, body);
    });
    h.advance(1.5);
    EXPECT_EQ(floor->getComponent<ContactLog>()->transitions(),
              std::vector<std::string>{"collision:foot"});
    // The foot stands on the floor's top (y 0.5) and the ghost sinks into it.
    EXPECT_NEAR(h.scene.find("foot")->transform().position().y, 0.75f, 0.1f);
    EXPECT_LT(h.scene.find("ghost")->transform().position().y, 0.4f);
}

// A body that gains a part whose layer meets the floor starts touching it,
// although the pair was refused while its only part ignored the floor.
TEST(LayerMatrix, ABodyGainingAPartOfAnotherLayerMeetsWhatThatLayerMeets) {
    Headless h;
    GameObject* body = nullptr;
    GameObject* floor = nullptr;
    h.load([&](Scene& s) {
        world(s).ignoreLayerCollision(kA, kB);
        floor = &box(s, "floor", {0, 0, 0}, {10, 1, 10});
        floor->setLayer(kB);
        floor->addComponent<ContactLog>();
        body = &s.createObject("walker");
        body->transform().setPosition({0, 0.6f, 0});
        body->addComponent<Rigidbody>().setUseGravity(false);
        box(s, "ghost", {0, 0, 0}, vec3(0.5f), false, body).setLayer(kA);
    });
    h.advance(0.2);
    EXPECT_TRUE(floor->getComponent<ContactLog>()->transitions().empty());
    box(h.scene, "foot", {0, 0, 0}, vec3(0.4f), false, body);  // inside the bounds it had
    h.advance(0.2);
    EXPECT_EQ(floor->getComponent<ContactLog>()->transitions(),
              std::vector<std::string>{"collision:foot"});
}

TEST(LayerMatrix, LayersOutsideTheRangeThrow) {
    Headless h;
    h.load([](Scene& s) { box(s, "x", {0, 0, 0}, vec3(1)); });
    PhysicsWorld& w = h.scene.system<PhysicsWorld>();
    EXPECT_THROW(w.ignoreLayerCollision(-1, 0), std::out_of_range);
    EXPECT_THROW(w.ignoreLayerCollision(0, 32), std::out_of_range);
    EXPECT_THROW((void)w.layersCollide(32, 0), std::out_of_range);
    w.ignoreLayerCollision(3, 7);
    w.ignoreLayerCollision(7, 3, false);
    EXPECT_TRUE(w.layersCollide(3, 7));
}
