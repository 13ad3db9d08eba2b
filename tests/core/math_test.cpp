/*
 * Checks the vector, rotation and smoothing helpers against hand-worked values, then the random
 * generator against its range limits. Exact comparison is used where a helper must land on a given
 * value, and a tolerance where quaternions or repeated steps bring rounding. Rotations are
 * compared by the absolute value of their dot product, since q and -q turn a vector the same way.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/math.h"
#include "engine/core/random.h"

using namespace eng;

TEST(Math, MoveTowardsStopsExactlyOnTheTarget) {
    const vec3 a{0, 0, 0}, b{3, 4, 0};
    // b lies 5 units from a, so one unit of travel gives b / 5 = (0.6, 0.8, 0).
    EXPECT_EQ(moveTowards(a, b, 1.0f), vec3(0.6f, 0.8f, 0.0f));
    EXPECT_EQ(moveTowards(a, b, 5.0f), b);
    EXPECT_EQ(moveTowards(a, b, 50.0f), b);
    EXPECT_EQ(moveTowards(2.0f, 3.0f, 0.25f), 2.25f);
}

TEST(Math, ApproxEqualUsesTheSquaredDistanceTolerance) {
    // Squared, the two gaps are 8.1e-11 and 4e-10, so the tolerance has to fall between them.
    EXPECT_TRUE(approxEqual({0, 0, 0}, {0.000009f, 0, 0}));
    EXPECT_FALSE(approxEqual({0, 0, 0}, {0.00002f, 0, 0}));
}

TEST(Math, InterpolationIsCappedAtTheWholeWay) {
    EXPECT_EQ(lerpClamped(vec3(0), vec3(10), 2.0f), vec3(10));
    EXPECT_EQ(lerpClamped(vec3(0), vec3(10), -1.0f), vec3(0));
    const quat a = identityQuat(), b = fromEuler({0, 90, 0});
    EXPECT_NEAR(glm::abs(glm::dot(slerpClamped(a, b, 3.0f), b)), 1.0f, 1e-5f);
}

TEST(Math, EulerRoundTrip) {
    // Angles may come back as a different triple for the same turn, so the rotations are compared
    // instead of the numbers.
    for (const vec3 e : {vec3(10, 20, 30), vec3(0, 270, 0), vec3(350, 5, 0), vec3(0, 0, 0)}) {
        const vec3 back = toEuler(fromEuler(e));
        EXPECT_NEAR(glm::abs(glm::dot(fromEuler(back), fromEuler(e))), 1.0f, 1e-4f)
            << e.x << "," << e.y << "," << e.z;
    }
    EXPECT_NEAR(toEuler(fromEuler({0, 90, 0})).y, 90.0f, 1e-3f);
}

TEST(Math, HorizontalLookIgnoresHeight) {
    const quat q = lookRotationHorizontal({0, 0, 0}, {5, 100, 0});
    const vec3 f = q * kForward;
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.y, 0.0f, 1e-5f);
}

TEST(Math, SmoothDampConvergesWithoutOvershoot) {
    vec3 v{0.0f};
    vec3 p{0.0f};
    float maxX = 0.0f;
    for (int i = 0; i < 300; ++i) {
        // v carries the speed from one call to the next and must outlive the loop; 300 steps of
        // 1/60 make 5 seconds.
        p = smoothDamp(p, {10, 0, 0}, v, 0.3f, 1.0f / 60.0f);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_NEAR(p.x, 10.0f, 1e-3f);
    EXPECT_LE(maxX, 10.0f + 1e-4f);
}

TEST(Random, RangesFollowTheirEndRules) {
    Random r(7);
    std::set<int> seen;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 20000; ++i) {
        seen.insert(r.range(1, 6));
        const float f = r.range(0.42f, 0.57f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        EXPECT_LE(glm::length(r.insideUnitSphere()), 1.0f);
        EXPECT_LE(glm::length(r.insideUnitCircle()), 1.0f);
    }
    // The integer range leaves out its upper end, so 6 must not turn up in 20000 draws; float
    // draws may touch either end.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_GE(lo, 0.42f);
    EXPECT_LE(hi, 0.57f);
    // An empty range gives back its lower bound.
    EXPECT_EQ(r.range(3, 3), 3);
    Random a(42), b(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}
