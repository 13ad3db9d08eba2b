/*
 * Checks ray hits, sphere overlap, scaling and box-to-box gaps for box, sphere and capsule
 * geometry against results worked out by hand. The three builders at the top make unscaled shapes
 * for the ray and overlap tables, while the scaling test goes through scaledGeometry from a
 * ColliderShape instead. Oriented boxes get two tests: one compares boxGap with known distances,
 * the other holds the quicker boxesTouch to the sign of boxGap over thousands of generated pairs.
 * The tests share no state, and a failing table row is named by its trace.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/shape_geometry.h"

using namespace eng;
using detail::ShapeGeometry;

namespace {

// Takes half sizes, so {1, 2, 3} spans -1..1, -2..2 and -3..3 about the origin.
ShapeGeometry boxOf(vec3 half) {
    ShapeGeometry g;
    g.type = ColliderShape::Type::Box;
    g.halfExtents = half;
    return g;
}
ShapeGeometry sphereOf(float r) {
    ShapeGeometry g;
    g.type = ColliderShape::Type::Sphere;
    g.radius = r;
    return g;
}
// Along y: caps centred at +-halfSegment.
ShapeGeometry capsuleOf(float r, float halfSegment, int axis = 1) {
    ShapeGeometry g;
    g.type = ColliderShape::Type::Capsule;
    g.radius = r;
    g.halfSegment = halfSegment;
    g.axis = axis;
    return g;
}

// One ray and its expected answer. For a miss the distance and normal are not compared, so those
// rows leave them at zero.
struct RayCase {
    const char* name;
    ShapeGeometry shape;
    vec3 origin;
    vec3 direction;
    float maxDistance;
    bool hit;
    float distance;
    vec3 normal;
};

}  // namespace

TEST(ShapeGeometry, RaysHitTheNearSurfaceAndSkipShapesTheyStartIn) {
    const ShapeGeometry b = boxOf({1, 2, 3});
    const ShapeGeometry s = sphereOf(1);
    const ShapeGeometry c = capsuleOf(0.5f, 1.0f);
    // The distances follow from the reach of each shape. The box top is at y = 2, so a ray from y
    // = 9 travels 7. A capsule's caps end at 1 + 0.5 = 1.5, so from y = 5 it is 3.5, and its side
    // at x = -0.5 is 3.5 from x = -4.
    const RayCase cases[] = {
        {"box face", b, {-5, 0, 0}, {1, 0, 0}, 100, true, 4, {-1, 0, 0}},
        {"box top from above", b, {0.5f, 9, 1}, {0, -1, 0}, 100, true, 7, {0, 1, 0}},
        {"box too short", b, {-5, 0, 0}, {1, 0, 0}, 3.9f, false, 0, {}},
        {"box behind", b, {5, 0, 0}, {1, 0, 0}, 100, false, 0, {}},
        {"box parallel outside", b, {0, 2.5f, -9}, {0, 0, 1}, 100, false, 0, {}},
        {"box from inside", b, {0, 0, 0}, {0, 1, 0}, 100, false, 0, {}},
        {"box from its surface", b, {1, 0, 0}, {1, 0, 0}, 100, false, 0, {}},
        {"sphere", s, {0, 0, -3}, {0, 0, 1}, 100, true, 2, {0, 0, -1}},
        {"sphere grazed", s, {1.01f, 0, -3}, {0, 0, 1}, 100, false, 0, {}},
        {"sphere from inside", s, {0.5f, 0, 0}, {1, 0, 0}, 100, false, 0, {}},
        {"sphere away", s, {0, 0, -3}, {0, 0, -1}, 100, false, 0, {}},
        {"capsule side", c, {-4, 0.5f, 0}, {1, 0, 0}, 100, true, 3.5f, {-1, 0, 0}},
        {"capsule top cap", c, {0, 5, 0}, {0, -1, 0}, 100, true, 3.5f, {0, 1, 0}},
        {"capsule bottom cap", c, {0, -5, 0}, {0, 1, 0}, 100, true, 3.5f, {0, -1, 0}},
        {"capsule beside the cap", c, {-4, 1.8f, 0}, {1, 0, 0}, 100, false, 0, {}},
        {"capsule from inside the cap", c, {0, 1.3f, 0}, {0, 1, 0}, 100, false, 0, {}},
        {"capsule along x",
         capsuleOf(0.5f, 1.0f, 0),
         {5, 0, 0},
         {-1, 0, 0},
         100,
         true,
         3.5f,
         {1, 0, 0}},
    };
    for (const RayCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        const auto hit =
            detail::raycastShape(rc.shape, rc.origin, glm::normalize(rc.direction), rc.maxDistance);
        // Ends the test on a mismatch, so the reads through hit below are reached only when a hit
        // was both expected and found.
        ASSERT_EQ(hit.has_value(), rc.hit);
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, rc.distance, 1e-4f);
        EXPECT_NEAR(hit->normal.x, rc.normal.x, 1e-4f);
        EXPECT_NEAR(hit->normal.y, rc.normal.y, 1e-4f);
        EXPECT_NEAR(hit->normal.z, rc.normal.z, 1e-4f);
    }
}

TEST(ShapeGeometry, SphereOverlapCountsTouching) {
    struct Case {
        const char* name;
        ShapeGeometry shape;
        vec3 centre;
        float radius;
        bool overlaps;
    };
    // Touching rows use sums a float holds exactly: 1 + 0.5 = 1.5 for the box face. For the
    // capsule side, the nearest point of the segment is (0, 0.9, 0), 1 away, which equals the two
    // radii 0.5 + 0.5.
    const Case cases[] = {
        {"box face", boxOf({1, 1, 1}), {1.5f, 0, 0}, 0.5f, true},
        {"box face gap", boxOf({1, 1, 1}), {1.6f, 0, 0}, 0.5f, false},
        // The corner is 0.5 * sqrt(3) = 0.866 away from (1.5, 1.5, 1.5).
        {"box corner", boxOf({1, 1, 1}), {1.5f, 1.5f, 1.5f}, 0.87f, true},
        {"box corner gap", boxOf({1, 1, 1}), {1.5f, 1.5f, 1.5f}, 0.85f, false},
        {"inside box", boxOf({1, 1, 1}), {0.2f, 0, 0}, 0.1f, true},
        {"sphere", sphereOf(1), {0, 2.9f, 0}, 2.0f, true},
        {"sphere gap", sphereOf(1), {0, 3.1f, 0}, 2.0f, false},
        {"capsule side", capsuleOf(0.5f, 1), {1, 0.9f, 0}, 0.5f, true},
        {"capsule above", capsuleOf(0.5f, 1), {0, 2.1f, 0}, 0.5f, false},
        {"capsule beside", capsuleOf(0.5f, 1), {1.1f, 0.5f, 0}, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detail::sphereOverlapsShape(c.shape, c.centre, c.radius), c.overlaps);
    }
}

TEST(ShapeGeometry, ScaleUsesAbsoluteAxesAndCapsuleHeightIncludesCaps) {
    ColliderShape box;
    box.size = {2, 4, 6};
    // Half of {2, 4, 6} is {1, 2, 3}; times the absolute scales 1, 0.5 and 2 that is {1, 1, 6}. A
    // sign kept by mistake would give a negative half extent.
    EXPECT_EQ(detail::scaledGeometry(box, {1, -0.5f, 2}).halfExtents, vec3(1, 1, 6));

    ColliderShape sphere;
    sphere.type = ColliderShape::Type::Sphere;
    sphere.radius = 1;
    // A sphere stays a sphere under uneven scale by taking the largest absolute factor: 1 * max(1,
    // 3, 2) = 3.
    EXPECT_FLOAT_EQ(detail::scaledGeometry(sphere, {1, 3, -2}).radius, 3.0f);

    ColliderShape capsule;
    capsule.type = ColliderShape::Type::Capsule;
    capsule.radius = 0.5f;
    capsule.height = 3.0f;
    capsule.axis = 2;
    const auto g = detail::scaledGeometry(capsule, {2, 1, 1});
    EXPECT_FLOAT_EQ(g.radius, 1.0f);       // larger of the cross axes
    EXPECT_FLOAT_EQ(g.halfSegment, 0.5f);  // 3 long, minus a 1-radius cap at each end
    capsule.height = 0.5f;                 // shorter than its caps: a sphere
    // Half the height less the radius is 0.25 - 0.5 = -0.25, which has to be clamped to 0.
    EXPECT_FLOAT_EQ(detail::scaledGeometry(capsule, {1, 1, 1}).halfSegment, 0.0f);
}

TEST(ShapeGeometry, BoxGapSeparatesOnFacesAndEdges) {
    using detail::OrientedBox;
    // Builds a box from a centre, half sizes and a turn. glm's quat constructor takes w first, so
    // the default is no rotation, and the columns of the matrix are the box's own axes in world
    // space.
    const auto at = [](vec3 centre, vec3 half, quat turn = quat(1, 0, 0, 0)) {
        OrientedBox b;
        b.centre = centre;
        b.half = half;
        const glm::mat3 m = glm::mat3_cast(turn);
        for (int i = 0; i < 3; ++i) b.axes[i] = m[i];
        return b;
    };
    const float deg = glm::pi<float>() / 180.0f;
    // One turned 45 degrees about x, the other about z and above it: the
    // first's ridge runs along x, the second's along z, and where they cross
    // only the cross of the two edges (y) sees the gap; every face axis
    // overlaps.
    const quat aboutY = glm::angleAxis(45.0f * deg, vec3(0, 1, 0));
    const quat aboutX = glm::angleAxis(45.0f * deg, vec3(1, 0, 0));
    const quat aboutZ = glm::angleAxis(45.0f * deg, vec3(0, 0, 1));
    // A box turned 45 degrees reaches sqrt(1 + 1) = 1.414 along the axis its ridge points to,
    // instead of 1.
    const float ridge = std::sqrt(2.0f);  // half-diagonal of a unit-half box
    struct Case {
        const char* name;
        OrientedBox a, b;
        float gap;  // expected; NAN: touching, by at most 0
    };
    const vec3 unit(1.0f);
    // A gap is the centre distance less both reaches along the best separating axis. "Inside"
    // gives 0.5 - 3 - 0.2 = -2.7. The turned box reaches ridge along z and the other box's near
    // face lies at ridge + 1.5 - 1, which leaves 0.5.
    const Case cases[] = {
        {"overlapping", at({0, 0, 0}, unit), at({1, 0, 0}, unit), -1.0f},
        {"faces touching", at({0, 0, 0}, unit), at({2, 0, 0}, unit), 0.0f},
        {"face gap", at({0, 0, 0}, unit), at({2.3f, 0, 0}, unit), 0.3f},
        {"gap on the other box's face", at({0, 0, 0}, {1, 1, 1}, aboutY),
         at({0, 0, ridge + 1.5f}, unit), 0.5f},
        {"inside", at({0, 0, 0}, vec3(3.0f)), at({0.5f, 0, 0}, vec3(0.2f)), -2.7f},
        {"edges crossing apart", at({0, 0, 0}, unit, aboutX),
         at({0, 2 * ridge + 0.1f, 0}, unit, aboutZ), 0.1f},
        {"edges crossing, touching", at({0, 0, 0}, unit, aboutX),
         at({0, 2 * ridge - 0.01f, 0}, unit, aboutZ), NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // NAN compares unequal to everything, itself included, so these rows must be told apart by
        // isnan before any comparison.
        if (std::isnan(c.gap)) {
            EXPECT_LE(detail::boxGap(c.a, c.b), 0.0f);
            EXPECT_LE(detail::boxGap(c.b, c.a), 0.0f);
            continue;
        }
        EXPECT_NEAR(detail::boxGap(c.a, c.b), c.gap, 1e-4f);
        EXPECT_NEAR(detail::boxGap(c.b, c.a), c.gap, 1e-4f) << "the gap is symmetric";
    }
}

// The shortcut for unturned boxes must say exactly what boxGap says, also a
// hair either side of touching, where boxGap's pads decide.
TEST(ShapeGeometry, UnturnedBoxesTouchExactlyWhenTheirGapSaysSo) {
    using detail::OrientedBox;
    // A fixed seed gives the same boxes on every run. The unsigned arithmetic wraps modulo 2^32,
    // and the top 24 bits fit a float exactly, so next() stays in [0, 1).
    uint32_t seed = 12345u;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    // Offsets from touching along one axis: well inside, at the pads and the
    // float noise around them, and apart.
    const float nudges[] = {-0.5f, -1e-3f, -1e-4f, -2e-5f, -1e-5f, -1e-6f, 0.0f,
                            1e-6f, 1e-5f,  2e-5f,  1e-4f,  1e-3f,  0.5f};
    int touching = 0, apart = 0;
    for (int n = 0; n < 4000; ++n) {
        OrientedBox a, b;
        a.centre = {next() * 200.0f - 100.0f, next() * 4.0f, next() * 200.0f - 100.0f};
        a.half = {0.05f + next() * 4.0f, 0.05f + next() * 4.0f, 0.05f + next() * 4.0f};
        b.half = {0.05f + next() * 4.0f, 0.05f + next() * 4.0f, 0.05f + next() * 4.0f};
        // Axis, side and nudge change at different rates, so all 3 * 2 * 13 = 78 combinations come
        // round. For n = 10 the axis is 1, the side is -1 and the nudge is -1e-3.
        const int axis = n % 3;
        const float side = (n / 3) % 2 == 0 ? 1.0f : -1.0f;
        const float nudge = nudges[(n / 6) % std::size(nudges)];
        // Each offset is at most half the summed half sizes, so the boxes overlap on every axis
        // until the chosen one is overwritten below and decides alone.
        vec3 d{(next() - 0.5f) * (a.half.x + b.half.x), (next() - 0.5f) * (a.half.y + b.half.y),
               (next() - 0.5f) * (a.half.z + b.half.z)};
        d[axis] = side * (a.half[axis] + b.half[axis] + nudge * (1.0f + a.half[axis]));
        b.centre = a.centre + d;
        // The expected answer comes from boxGap and not from the sign of the nudge: near 100
        // floats lie about 7.6e-6 apart, so adding the centre can swallow the smallest nudges.
        const bool gapSays = detail::boxGap(a, b) <= 0.0f;
        EXPECT_EQ(detail::boxesTouch(a, b), gapSays) << n;
        EXPECT_EQ(detail::boxesTouch(b, a), detail::boxGap(b, a) <= 0.0f) << n;
        (gapSays ? touching : apart) += 1;
    }
    // Both answers come up often enough to mean something.
    EXPECT_GT(touching, 1000);
    EXPECT_GT(apart, 1000);
    // Turned boxes take boxGap itself.
    OrientedBox a, b;
    const glm::mat3 m = glm::mat3_cast(glm::angleAxis(0.3f, vec3(0, 1, 0)));
    for (int i = 0; i < 3; ++i) b.axes[i] = m[i];
    b.centre = {1.1f, 0, 0};
    EXPECT_EQ(detail::boxesTouch(a, b), detail::boxGap(a, b) <= 0.0f);
}
