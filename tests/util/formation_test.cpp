/*
 * Checks the point sets that spawn formations are built from, the level's bounding borders and the
 * frame of a drawn box. The Formations tests call a generator on a list and check its count,
 * spacing and symmetry; the list is added to and sometimes shifted, so what it held before a call
 * matters. The Bounds tests place six border objects and check clamping, random positions,
 * conversion between fractions and world positions, and centres. Both fixtures load a small scene
 * without a window before the test body runs. Expected values are worked out from geometry, with
 * exact comparison where no rounding is expected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/util/giz_draw.h"
#include "game/util/formations/level_bounds.h"
#include "game/util/formations/spawn_related_utility.h"
#include "tests/testing/headless.h"

using game::LevelBounds;
using game::SpawnRelatedUtility;
using namespace eng;

namespace {

// Distance between the centres of neighbouring hexagons of radius 1; for another radius it is
// multiplied by that radius.
constexpr float kSqrt3 = 1.7320508f;

// The parent for markers is set during the load, and one frame passes before a test uses the
// component.
struct Formations : ::testing::Test {
    testing_support::Headless h;
    SpawnRelatedUtility* util = nullptr;
    GameObject* markers = nullptr;
    void SetUp() override {
        h.load([&](Scene& s) {
            markers = &s.createObject("markers");
            util = &s.createObject("util").addComponent<SpawnRelatedUtility>();
            util->parentObj = markers;
        });
        h.frame();
    }
};

// Compares each pair once. With fewer than two points the result is the largest float, which is
// why the table marks the spacing of a one-point shape as not checked. The largest shape here has
// 469 points, or 109746 pairs.
float minSpacing(const std::vector<vec3>& ps) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < ps.size(); ++i)
        for (size_t j = i + 1; j < ps.size(); ++j)
            best = std::min(best, glm::distance(ps[i], ps[j]));
    return best;
}

// Centre of the bounding box, not the average of the points, so uneven density does not pull it
// aside. It reads the first point and so needs a list that is not empty.
vec3 boxCentre(const std::vector<vec3>& ps) {
    vec3 lo = ps.front(), hi = ps.front();
    for (const vec3& p : ps) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return (lo + hi) * 0.5f;
}

// The tolerance absorbs rounding in the mirrored points and stays far below the smallest spacing
// checked, about 0.3.
bool holdsNear(const std::vector<vec3>& ps, const vec3& q) {
    for (const vec3& p : ps)
        if (glm::distance(p, q) < 1e-4f) return true;
    return false;
}

// Central means that a half turn about the box centre maps the set onto itself, MirrorX that a
// left-right flip does. None means not checked; it does not claim that the shape lacks symmetry.
enum class Symmetry { None, Central, MirrorX };
// The plane a shape lies in. The remaining coordinate, y for XZ and z for XY, must be exactly
// zero.
enum class Plane { XZ, XY };

}  // namespace

TEST_F(Formations, EveryShapesPointSet) {
    // The counts follow from the shapes. A hexagon of size n has 1 + 3n(n + 1) points: 7, 19 and
    // 469 for 1, 2 and 12. A parallelogram has (width + 1)(height + 1), so 3 by 2 gives 12 and a
    // width of -1 gives none. A triangle of side n has (n + 1)(n + 2) / 2, so side 3 gives 10. Six
    // points on a circle of radius 2 stand 60 degrees apart, where the chord equals the radius.
    struct Case {
        const char* name;
        std::function<void(SpawnRelatedUtility&, std::vector<vec3>&)> make;
        size_t count;
        float spacing;  // smallest distance between two points; NaN: not checked
        Symmetry symmetry;
        Plane plane;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"hexagon of size 1", [](auto& u, auto& l) { u.GenHexShape(1, 1, 0, l, false); }, 7, kSqrt3,
         Symmetry::Central, Plane::XZ},
        {"hexagon of size 2", [](auto& u, auto& l) { u.GenHexShape(1, 0, 2, l, true); }, 19, kSqrt3,
         Symmetry::Central, Plane::XZ},
        {"hexagon of the scene switch",
         [](auto& u, auto& l) { u.GenHexShape(0.175f, 12, 12, l, false); }, 469, 0.175f * kSqrt3,
         Symmetry::Central, Plane::XZ},
        {"parallelogram 3 x 2", [](auto& u, auto& l) { u.GenParrallShape(1, 2, 3, l); }, 12, kSqrt3,
         Symmetry::Central, Plane::XY},
        {"parallelogram of one point", [](auto& u, auto& l) { u.GenParrallShape(1, 0, 0, l); }, 1,
         nan, Symmetry::None, Plane::XY},
        {"parallelogram of negative width",
         [](auto& u, auto& l) { u.GenParrallShape(1, 3, -1, l); }, 0, nan, Symmetry::None,
         Plane::XY},
        {"triangle of side 1", [](auto& u, auto& l) { u.GenTriShape(1, 1, 0, l); }, 3, kSqrt3,
         Symmetry::None, Plane::XY},
        {"triangle of side 3", [](auto& u, auto& l) { u.GenTriShape(0.5f, 0, 3, l); }, 10,
         0.5f * kSqrt3, Symmetry::None, Plane::XY},
        {"rectangle of 3 columns", [](auto& u, auto& l) { u.GenRectShape(1, 4, 3, l, nullptr); },
         12, kSqrt3, Symmetry::MirrorX, Plane::XY},
        {"rectangle of no columns", [](auto& u, auto& l) { u.GenRectShape(1, 4, 0, l, nullptr); },
         0, nan, Symmetry::None, Plane::XY},
        {"circle of six", [](auto& u, auto& l) { u.GenSpiralShape(6, 2, 60, l); }, 6, 2.0f,
         Symmetry::Central, Plane::XY},
        {"left half circle", [](auto& u, auto& l) { u.GetHalfStart(1, 19, l); }, 19, nan,
         Symmetry::None, Plane::XY},
        {"right half circle", [](auto& u, auto& l) { u.GetHalfRightStart(1, 19, l); }, 19, nan,
         Symmetry::None, Plane::XY},
        {"no half circle", [](auto& u, auto& l) { u.GetHalfStart(1, 0, l); }, 0, nan,
         Symmetry::None, Plane::XY},
        {"ring packing, first ring", [](auto& u, auto& l) { u.GenCircleShape(10, 0, 4, 0, l); }, 4,
         nan, Symmetry::Central, Plane::XY},
        {"ring packing, overflow", [](auto& u, auto& l) { u.GenCircleShape(10, 0, 5, 0, l); }, 6,
         nan, Symmetry::None, Plane::XY},
        {"half bow of 10", [](auto& u, auto& l) { u.GenHalfBowShape(10, 0, l); }, 10, nan,
         Symmetry::None, Plane::XY},
        {"half bow of 100", [](auto& u, auto& l) { u.GenHalfBowShape(100, 0, l); }, 100, nan,
         Symmetry::None, Plane::XY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<vec3> points;
        c.make(*util, points);
        ASSERT_EQ(points.size(), c.count);
        // An empty set is a valid result for some cases, but the box centre below needs a point.
        if (points.empty()) continue;
        if (!std::isnan(c.spacing)) {
            EXPECT_NEAR(minSpacing(points), c.spacing, 1e-4f);
        }
        for (const vec3& p : points) EXPECT_EQ(c.plane == Plane::XZ ? p.y : p.z, 0.0f);
        const vec3 centre = boxCentre(points);
        for (const vec3& p : points) {
            if (c.symmetry == Symmetry::Central) {
                // The centre is measured from the points themselves, so a shape that was shifted
                // after it was built still passes.
                EXPECT_TRUE(holdsNear(points, 2.0f * centre - p))
                    << p.x << " " << p.y << " " << p.z;
            } else if (c.symmetry == Symmetry::MirrorX) {
                EXPECT_TRUE(holdsNear(points, vec3(2.0f * centre.x - p.x, p.y, p.z)))
                    << p.x << " " << p.y;
            }
        }
    }
}

// The list starts empty, so marker i and point i belong together; names count from 1 while the
// indices count from 0.
TEST_F(Formations, HexagonMarkersAreNamedInOrderUnderTheParent) {
    std::vector<vec3> points;
    util->GenHexShape(1, 1, 0, points, false);
    ASSERT_EQ(markers->transform().childCount(), 7);
    for (int i = 0; i < 7; ++i) {
        const GameObject& m = markers->transform().child(i)->gameObject();
        EXPECT_EQ(m.name(), "P_" + std::to_string(i + 1));
        EXPECT_EQ(m.transform().position(), points[static_cast<size_t>(i)]);
    }
    // The centre and its six neighbours at √3.
    EXPECT_TRUE(holdsNear(points, vec3(0)));
    // The point at the origin is skipped, which leaves the six neighbours to be measured.
    for (const vec3& p : points) {
        if (p != vec3(0)) {
            EXPECT_NEAR(glm::length(p), kSqrt3, 1e-5f);
        }
    }
}

// The switch must clear itself in the frame that acts on it. Left on, it would be acted on again
// in the next frame.
TEST_F(Formations, TheSceneSwitchMakesOneHexagonOnce) {
    util->GenerateHex = true;
    h.frame();
    EXPECT_FALSE(util->GenerateHex);
    EXPECT_EQ(util->HexPos.size(), 469u);
    h.frame();
    EXPECT_EQ(util->HexPos.size(), 469u);
}

// A triangle of side 1 moves the whole list by -0.5 in x and y, points from earlier calls
// included: {5, 5, 5} becomes {4.5, 4.5, 5}, and the new corner at the origin ends at {-0.5, -0.5,
// 0}. Callers that reuse a list must expect their older points to move.
TEST_F(Formations, ShiftingShapesMoveWhatTheListHeldBefore) {
    std::vector<vec3> points{{5, 5, 5}};
    util->GenTriShape(1, 1, 0, points);
    EXPECT_EQ(points[0], vec3(4.5f, 4.5f, 5.0f));
    EXPECT_TRUE(holdsNear(points, vec3(-0.5f, -0.5f, 0)));
    // Kept from before the second call, to measure how far that call moves the same points.
    const std::vector<vec3> once = points;
    util->GenTriShape(1, 1, 0, points);
    // The first call's points move again; the new ones land where the first
    // call's did before its shift, so nothing is a duplicate.
    EXPECT_EQ(points.size(), 7u);
    EXPECT_EQ(points[1], once[1] - vec3(0.5f, 0.5f, 0));
    util->GenRectShape(1, 1, 1, points, nullptr);
    // Two triangles have moved the first point from 5 to 4 in x and y; the rectangle then takes
    // one more from x alone.
    EXPECT_EQ(points[0], vec3(3.0f, 4.0f, 5.0f));
}

// The parallelogram is not shifted afterwards, so the second call produces the very same 3 * 3
// positions and adds none. The triangle test above shows the opposite outcome.
TEST_F(Formations, DuplicatesOfHeldPointsAreNotAddedAgain) {
    std::vector<vec3> points;
    util->GenParrallShape(1, 2, 2, points);
    util->GenParrallShape(1, 2, 2, points);
    EXPECT_EQ(points.size(), 9u);
}

// Points are 10 degrees apart and the radius grows by 0.001 with each, so index 18 has turned 180
// degrees at radius 1.018. Index 19 is back at the starting angle at 1.019, which keeps it from
// coinciding with the first point. The left half starts at the top and the right half at the
// bottom.
TEST_F(Formations, HalfCirclesWrapBackToTheirStartSlightlyWider) {
    std::vector<vec3> left, right;
    util->GetHalfStart(1, 20, left);
    util->GetHalfRightStart(1, 20, right);
    ASSERT_EQ(left.size(), 20u);
    EXPECT_NEAR(left[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(left[0].y, 1.0f, 1e-6f);
    EXPECT_NEAR(left[18].y, -1.018f, 1e-5f);  // 270 degrees
    EXPECT_NEAR(left[19].x, 0.0f, 1e-6f);
    EXPECT_NEAR(left[19].y, 1.019f, 1e-5f);
    EXPECT_NEAR(right[0].y, -1.0f, 1e-6f);
    EXPECT_NEAR(right[19].y, -1.019f, 1e-5f);
    // The small allowance is for the ends of the arc, where x should be zero but carries rounding.
    for (const vec3& p : left) EXPECT_LE(p.x, 1e-5f);
    for (const vec3& p : right) EXPECT_GE(p.x, -1e-5f);
}

TEST_F(Formations, RingPackingFillsRingsOfDoublingSize) {
    std::vector<vec3> points;
    util->GenCircleShape(10, 0, 4, 0, points);
    // 0.03 x 10 times 0.15 x 10.
    for (const vec3& p : points) EXPECT_NEAR(glm::length(p), 0.45f, 1e-6f);
    // Generators add to the list they are given, so it is emptied before the next count.
    points.clear();
    // Four steps fill the first ring; the fifth overflows it and adds two.
    util->GenCircleShape(10, 0, 6, 0, points);
    // Four points from the first ring, two from the fifth step that overflows it, and one from the
    // sixth.
    ASSERT_EQ(points.size(), 4u + 2u + 1u);
    // Ring two holds eight places, 45 degrees apart, at 0.3 x 3.5, to two decimals.
    EXPECT_EQ(points[4], vec3(1.05f, 0.0f, 0.0f));
    // At 45 degrees both coordinates are 1.05 * 0.7071 = 0.742, rounded to 0.74. The rounding is
    // what makes an exact comparison possible.
    EXPECT_EQ(points[5], vec3(0.74f, 0.74f, 0.0f));
    EXPECT_NEAR(points[6].x, 0.0f, 1e-6f);
    EXPECT_EQ(points[6].y, 1.05f);
    EXPECT_THROW(util->GenCircleShape(0, 1, 3, 1, points), std::invalid_argument);
}

TEST_F(Formations, HalfBowColumns) {
    std::vector<vec3> points;
    util->GenHalfBowShape(10, 1, points);
    // The sweep goes in steps of 10 degrees, and the angle left afterwards is one step past 170,
    // the last column checked below.
    EXPECT_EQ(util->Angle(), 180.0f);
    // Four points in column 0 (90 degrees), one in each of 100..130, two at 140.
    auto inColumn = [&](float degrees) {
        // A column's x lies on an arc of radius 0.5, with degrees turned into radians: column 120
        // is at 0.5 * cos(120) = -0.25.
        const float x = 0.5f * std::cos(degrees * 0.017453292f);
        int n = 0;
        for (const vec3& p : points) n += std::abs(p.x - x) < 1e-6f ? 1 : 0;
        return n;
    };
    EXPECT_EQ(inColumn(90), 4);
    for (float d : {100.0f, 110.0f, 120.0f, 130.0f}) EXPECT_EQ(inColumn(d), 1) << d;
    EXPECT_EQ(inColumn(140), 2);
    for (float d : {150.0f, 160.0f, 170.0f}) EXPECT_EQ(inColumn(d), 0) << d;
    // Column 0 runs down from the arc top in quarters of its height.
    EXPECT_NEAR(points[0].y, 0.5f, 1e-6f);
    // Three steps of 0.25 down from 0.5 put the fourth point at -0.25.
    EXPECT_NEAR(points[3].y, 0.5f - 3.0f * 0.25f, 1e-6f);
}

// The parent sits at x = 10 with scale 2, so a world point is moved back by 10 and then halved:
// {12, 0, 0} becomes {1, 0, 0} and {10, 4, 0} becomes {0, 2, 0}.
TEST_F(Formations, PositionsInAParentsSpaceAndCentres) {
    GameObject& parent = h.scene.createObject("parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setLocalScale(vec3(2));
    std::vector<Ref<GameObject>> objects;
    for (vec3 p : {vec3(12, 0, 0), vec3(10, 4, 0)}) {
        GameObject& o = h.scene.createObject("o");
        o.transform().setPosition(p);
        objects.push_back(&o);
    }
    std::vector<vec3> local;
    util->AssignMyPositions(parent, objects, local);
    ASSERT_EQ(local.size(), 2u);
    EXPECT_NEAR(glm::distance(local[0], vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(local[1], vec3(0, 2, 0)), 0.0f, 1e-5f);

    EXPECT_EQ(SpawnRelatedUtility::GetCenterPoint({vec3(3, 4, 5)}), vec3(3, 4, 5));
    // Tells the box centre from the average: the extents 0 to 4, 0 to 6 and -2 to 0 give {2, 3,
    // -1}, whereas the mean height of the points would be 2.
    EXPECT_EQ(SpawnRelatedUtility::GetCenterPoint({vec3(0), vec3(4, 0, 0), vec3(1, 6, -2)}),
              vec3(2, 3, -1));
    // An empty list has no centre and is refused with an exception rather than answered with the
    // origin.
    EXPECT_THROW(SpawnRelatedUtility::GetCenterPoint({}), std::invalid_argument);
}

namespace {

// A level spanning x -5 to 5, y 0 to 4 and z -10 to 10. Each border limits one axis; its other
// coordinates lie within the level, so they do not widen the box around the limiters.
struct Bounds : ::testing::Test {
    testing_support::Headless h;
    LevelBounds* bounds = nullptr;
    void SetUp() override {
        h.load([&](Scene& s) {
            auto border = [&](const char* name, vec3 at) {
                GameObject& o = s.createObject(name);
                o.transform().setPosition(at);
                return Ref<GameObject>(&o);
            };
            bounds = &s.createObject("bounds").addComponent<LevelBounds>();
            game::Limits& l = bounds->allLimits;
            l.leftBorder = border("left", {-5, 1, 0});
            l.rightBorder = border("right", {5, 1, 0});
            l.downBorder = border("down", {0, 0, 2});
            l.upBorder = border("up", {0, 4, 2});
            l.backBorder = border("back", {0, 1, -10});
            l.forwardBorder = border("forward", {0, 1, 10});
            // The same six objects serve twice: by role in allLimits for clamping and fractions,
            // and as a plain list for the centre and the editor box.
            bounds->limiters = {l.leftBorder, l.rightBorder, l.downBorder,
                                l.upBorder,   l.backBorder,  l.forwardBorder};
        });
    }
};

}  // namespace

// The last case leaves the level on all three axes at once and must land on a corner. Exact
// comparison works because a coordinate is either kept or taken from a border.
TEST_F(Bounds, GivePositionClampsEachAxisOnItsOwn) {
    struct Case {
        vec3 in, out;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}},      // inside: unchanged
        {{-5, 0, 10}, {-5, 0, 10}},  // on the borders
        {{-9, 2, 3}, {-5, 2, 3}},    {{9, 2, 3}, {5, 2, 3}},     {{1, -1, 3}, {1, 0, 3}},
        {{1, 7, 3}, {1, 4, 3}},      {{1, 2, -30}, {1, 2, -10}}, {{1, 2, 30}, {1, 2, 10}},
        {{99, -99, 99}, {5, 0, 10}},
    };
    for (const Case& c : cases) EXPECT_EQ(bounds->GivePosition(c.in), c.out);
}

// The height must be that of the lower border, while x and z spread over the floor.
TEST_F(Bounds, RandomPositionsCoverTheFloorPlan) {
    vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 2000; ++i) {
        const vec3 p = bounds->GetRandomPos();
        ASSERT_EQ(p.y, 0.0f);
        ASSERT_GE(p.x, -5.0f);
        ASSERT_LE(p.x, 5.0f);
        ASSERT_GE(p.z, -10.0f);
        ASSERT_LE(p.z, 10.0f);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Each margin is 1 percent of its side, 0.1 of 10 and 0.2 of 20. If the draws are uniform,
    // 2000 of them miss such a strip with a chance of 0.99 to the power 2000, about two in a
    // billion.
    EXPECT_LT(lo.x, -4.9f);
    EXPECT_GT(hi.x, 4.9f);
    EXPECT_LT(lo.z, -9.8f);
    EXPECT_GT(hi.z, 9.8f);
}

// The first fraction runs along z and the second along y, with x halfway between left and right:
// 0.25 gives z = -10 + 20 * 0.25 = -5 and 0.5 gives y = 2.
TEST_F(Bounds, FractionsMapToTheMiddlePlaneAndBack) {
    const vec3 w = bounds->GiveWorldPos({0.25f, 0.5f});
    EXPECT_EQ(w, vec3(0, 2, -5));
    GameObject& probe = h.scene.createObject("probe");
    probe.transform().setPosition({3, 3, 5});
    // Going back, z is 15 / 20 and y is 3 / 4. The probe's x of 3 has no part in the result, which
    // reports 0 there.
    EXPECT_EQ(bounds->provideLocalCoordinates(probe), vec3(0, 0.75f, 0.75f));
    probe.transform().setPosition(bounds->GiveWorldPos({0.1f, 0.9f}));
    const vec3 back = bounds->provideLocalCoordinates(probe);
    EXPECT_NEAR(back.z, 0.1f, 1e-6f);
    EXPECT_NEAR(back.y, 0.9f, 1e-6f);
    // Puts the upper border level with the lower one. A height of zero leaves nothing to divide
    // by, and an exception is expected instead of an infinite fraction.
    bounds->allLimits.upBorder->transform().setPosition({0, 0, 0});
    EXPECT_THROW(bounds->provideLocalCoordinates(probe), std::invalid_argument);
}

// The centre comes from the extents of the limiters: y from 0 to 4 gives 2, although the mean of
// their six heights is about 1.33.
TEST_F(Bounds, CentreAndEditorBoxOfTheLimiters) {
    EXPECT_EQ(bounds->GetCenterPos(), vec3(0, 2, 0));
    const game::BoundsBox box = bounds->EditorBox();
    EXPECT_EQ(box.center, vec3(0, 2, 0));
    EXPECT_EQ(box.size, vec3(10, 4, 20));
    bounds->limiters = {bounds->allLimits.upBorder};
    // A single limiter is its own centre; with none left the next call must throw.
    EXPECT_EQ(bounds->GetCenterPos(), vec3(0, 4, 2));
    bounds->limiters.clear();
    EXPECT_THROW(bounds->GetCenterPos(), std::invalid_argument);
}

// The other five borders stay set, so the message has to name the one that is missing to pass.
// FAIL is reached when no exception comes.
TEST_F(Bounds, AMissingBorderIsNamed) {
    bounds->allLimits.backBorder.reset();
    try {
        bounds->GivePosition(vec3(0));
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("backBorder"), std::string::npos) << e.what();
    }
}

// The box's own size is left unscaled at twice the half extents, because the frame already carries
// the object's scale. Applying it in both places would draw the box too large.
TEST(GizDraws, TheFrameCarriesTheObjectsPoseAndScale) {
    testing_support::Headless h;
    game::GizDraw* giz = nullptr;
    h.load([&](Scene& s) {
        GameObject& o = s.createObject("area");
        o.transform().setPosition({1, 2, 3});
        o.transform().setEulerAngles({0, 90, 0});
        o.transform().setLocalScale({2, 2, 2});
        giz = &o.addComponent<game::GizDraw>();
        giz->center = {1, 0, 0};
        giz->halfExtents = {0.5f, 1, 2};
    });
    const mat4 f = giz->DrawingFrame();
    // The centre, one unit along the object's x, turned to -z and scaled by 2.
    const vec3 origin = vec3(f * vec4(0, 0, 0, 1));
    EXPECT_NEAR(glm::distance(origin, vec3(1, 2, 1)), 0.0f, 1e-5f);
    // A w of 0 leaves out the translation, so this is the direction and length of one unit along
    // the object's x.
    const vec3 unitX = vec3(f * vec4(1, 0, 0, 0));
    EXPECT_NEAR(glm::distance(unitX, vec3(0, 0, -2)), 0.0f, 1e-5f);
    EXPECT_EQ(giz->BoxSize(), vec3(1, 2, 4));
}
