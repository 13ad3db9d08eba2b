/*
 * Checks how a transform combines its local pose with those of its parents, and how parent
 * changes, look-at, version numbers and path lookup behave. Each test builds a small hierarchy in
 * a bare Scene and reads results straight after the setters, with no frame stepped in between.
 * World values must therefore be right on demand, including after an ancestor has moved.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "tests/testing/headless.h"

using namespace eng;

namespace {
// The tolerance applies to each component separately, so a failure names the axis that is off.
void expectNear(const vec3& a, const vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, WorldPoseComposesThroughParents) {
    Scene s;
    GameObject& p = s.createObject("p");
    GameObject& c = s.createObject("c", &p);
    p.transform().setPosition({10, 0, 0});
    p.transform().setEulerAngles({0, 90, 0});
    p.transform().setLocalScale({2, 2, 2});
    c.transform().setLocalPosition({0, 0, 1});
    // +z of a parent turned 90 degrees about y points along +x.
    expectNear(c.transform().position(), {12, 0, 0});
    expectNear(c.transform().forward(), {1, 0, 0});
    expectNear(c.transform().lossyScale(), {2, 2, 2});
    expectNear(c.transform().inverseTransformPoint({12, 0, 0}), {0, 0, 0});
}

TEST(Transform, SettingWorldPositionUnderAParentSolvesTheLocalOne) {
    Scene s;
    GameObject& p = s.createObject("p");
    GameObject& c = s.createObject("c", &p);
    p.transform().setPosition({5, 1, 0});
    c.transform().setPosition({0, 0, 0});
    expectNear(c.transform().localPosition(), {-5, -1, 0});
    // The child keeps its solved local offset (-5, -1, 0), so moving the parent to (6, 1, 0)
    // carries it to (1, 0, 0).
    p.transform().setPosition({6, 1, 0});
    expectNear(c.transform().position(), {1, 0, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPoseUnlessAsked) {
    Scene s;
    GameObject& a = s.createObject("a");
    GameObject& b = s.createObject("b");
    GameObject& c = s.createObject("c");
    a.transform().setPosition({3, 0, 0});
    b.transform().setPosition({0, 0, 7});
    b.transform().setEulerAngles({0, 45, 0});
    // Passing false keeps the local pose, so the child moves with its new parent; the calls below
    // leave the argument out and keep the world pose.
    c.transform().setParent(&a.transform(), false);
    c.transform().setLocalPosition({1, 0, 0});
    expectNear(c.transform().position(), {4, 0, 0});
    c.transform().setParent(&b.transform());
    expectNear(c.transform().position(), {4, 0, 0});
    // The new parent is turned by 45 degrees, so the child's local rotation has to cancel that
    // turn for its world rotation to stay unchanged.
    EXPECT_NEAR(glm::abs(glm::dot(c.transform().rotation(), identityQuat())), 1.0f, 1e-5f);
    c.transform().setParent(nullptr);
    expectNear(c.transform().localPosition(), {4, 0, 0});
    EXPECT_EQ(a.transform().childCount(), 0);
}

TEST(Transform, CyclesAreRefused) {
    Scene s;
    GameObject& a = s.createObject("a");
    GameObject& b = s.createObject("b", &a);
    // b is already a child of a, so this would close a loop. The call is ignored and both existing
    // links stay as they were.
    a.transform().setParent(&b.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(b.transform().parent(), &a.transform());
}

TEST(Transform, LookAtTurnsForwardTowardTheTarget) {
    Scene s;
    GameObject& a = s.createObject("a");
    a.transform().setPosition({1, 0, 1});
    a.transform().lookAt({1, 0, 5});
    expectNear(a.transform().forward(), {0, 0, 1});
    a.transform().lookAt({-3, 0, 1});
    expectNear(a.transform().forward(), {-1, 0, 0});
    expectNear(a.transform().up(), {0, 1, 0});
    a.transform().lookAt({1, 10, 1});  // straight up still gives a valid frame
    expectNear(a.transform().forward(), {0, 1, 0});
}

TEST(Transform, VersionChangesWhenAnAncestorMoves) {
    Scene s;
    GameObject& a = s.createObject("a");
    GameObject& b = s.createObject("b", &a);
    const uint64_t v = b.transform().version();
    b.transform().position();
    a.transform().setPosition({1, 0, 0});
    EXPECT_NE(b.transform().version(), v);
    const uint64_t v2 = b.transform().version();
    // The first move came after a position read, this one after nothing but a version query. Both
    // must change the number, or code that compares versions would miss a move.
    a.transform().setPosition({2, 0, 0});  // no read in between
    EXPECT_NE(b.transform().version(), v2);
}

TEST(Transform, FindByPath) {
    Scene s;
    GameObject& a = s.createObject("a");
    GameObject& b = s.createObject("b", &a);
    s.createObject("c", &b);
    ASSERT_NE(a.transform().find("b/c"), nullptr);
    EXPECT_EQ(a.transform().find("b/c")->gameObject().name(), "c");
    // A path starts at the direct children and does not search deeper, so the grandchild is not
    // found by its bare name.
    EXPECT_EQ(a.transform().find("c"), nullptr);
}
