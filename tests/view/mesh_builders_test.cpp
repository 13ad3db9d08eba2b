/*
 * Tests the mesh builders and ModelBuilder by measuring the geometry they return. A test builds a
 * mesh and hands it to the checks in mesh_checks.h, which walk its triangles for closed edges,
 * flat normals, outward faces and enclosed volume. Expected extents and volumes follow from the
 * builder's arguments by plain geometry. Further tests cover texture coordinates, rejected sizes,
 * and how ModelBuilder merges parts with their poses and colours.
 */
#include "engine/view/mesh_builders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/view/mesh_checks.h"

using namespace eng;
using namespace view_checks;

namespace {

constexpr vec4 kRed{0.9f, 0.1f, 0.1f, 1.0f};
constexpr vec4 kGreen{0.2f, 0.8f, 0.3f, 1.0f};
constexpr vec4 kBlue{0.1f, 0.3f, 0.9f, 0.5f};

// Area of a regular n-gon with its corners at distance r from the centre: n triangles of r * r / 2
// * sin(2 pi / n). For r = 0.5 and n = 6 that is 0.75 * 0.866 = 0.65, against 0.785 for the full
// circle.
float polygonArea(float r, int n) {
    return 0.5f * static_cast<float>(n) * r * r * std::sin(2.0f * kPi / static_cast<float>(n));
}

struct ClosedShape {
    std::string name;
    std::function<Mesh()> build;
    vec3 halfExtent;  // expected bounds are -halfExtent..halfExtent (0 on an axis: not checked)
    // Range for signedVolume. Shapes with a simple formula use the exact value at both ends;
    // bevelled boxes and spheres get a looser lower and upper bound.
    float minVolume;
    float maxVolume;
};

}  // namespace

// The volume check backs up the others: a closed mesh can still have the wrong size, and one wound
// inside out gives a negative volume, below minVolume.
TEST(MeshBuilders, ClosedShapesAreWatertightFlatOutwardAndPainted) {
    const float hexArea = polygonArea(0.5f, 6);
    const std::vector<ClosedShape> shapes = {
        {"box",
         [] {
             return makeBox({2, 1, 3}, kRed);
         },
         {1, 0.5f, 1.5f},
         6.0f,
         6.0f},
        {"chamfered box",
         [] {
             // The lower bound is the core left after taking the bevel off both ends of each side
             // (2 - 2 * 0.2 = 1.6, then 0.6 and 2.6); the upper bound is the plain box, 2 * 1 * 3
             // = 6.
             return makeBevelBox({2, 1, 3}, 0.2f, 1, kRed);
         },
         {1, 0.5f, 1.5f},
         1.6f * 0.6f * 2.6f,
         6.0f},
        {"rounded box",
         [] {
             return makeBevelBox({2, 1, 3}, 0.3f, 4, kRed);
         },
         {1, 0.5f, 1.5f},
         1.4f * 0.4f * 2.4f,
         6.0f},
        // A bevel past half the smallest side is clamped; the thin axis has no flat face left.
        {"over-bevelled box",
         [] {
             return makeBevelBox({1, 1, 2}, 5.0f, 2, kRed);
         },
         {0.5f, 0.5f, 1.0f},
         0.5f,
         2.0f},
        {"hexagonal column",
         [] { return makeCylinder(0.5f, 2.0f, 6, kRed); },
         {0, 1.0f, 0},
         hexArea * 2.0f,
         hexArea * 2.0f},
        {"three-sided column",
         [] { return makeCylinder(1.0f, 1.0f, 3, kRed); },
         {0, 0.5f, 0},
         polygonArea(1.0f, 3),
         polygonArea(1.0f, 3)},
        {"square column",
         [] { return makeCylinder(std::sqrt(2.0f), 1.0f, 4, kRed); },
         {1.0f, 0.5f, 1.0f},
         4.0f,
         4.0f},
        {"frustum",
         [] { return makeFrustum(1.0f, 0.5f, 3.0f, 8, kRed); },
         {0, 1.5f, 0},
         [] {
             // Frustum volume is h / 3 * (a + b + sqrt(a * b)). Here a = 2.83 and b = 0.71, so the
             // result is about 2.83 + 0.71 + 1.41 = 4.95.
             const float a = polygonArea(1.0f, 8), b = polygonArea(0.5f, 8);
             return 1.0f * (a + b + std::sqrt(a * b));  // h / 3 * (...) with h = 3
         }(),
         [] {
             const float a = polygonArea(1.0f, 8), b = polygonArea(0.5f, 8);
             return 1.0f * (a + b + std::sqrt(a * b));
         }()},
        {"cone",
         [] { return makeCone(1.0f, 3.0f, 5, kRed); },
         {0, 1.5f, 0},
         polygonArea(1.0f, 5),
         polygonArea(1.0f, 5)},
        {"coarsest sphere", [] { return makeSphere(1.0f, 3, 2, kRed); }, {0, 1.0f, 0}, 0.5f, 4.19f},
        {"sphere",
         [] { return makeSphere(2.0f, 10, 6, kRed); },
         {2.0f, 2.0f, 0},
         0.8f * 33.5f,
         33.52f},
    };
    for (const ClosedShape& s : shapes) {
        SCOPED_TRACE(s.name);
        const Mesh m = s.build();
        // The checks below loop over triangles, so an empty mesh would pass them without testing
        // anything.
        ASSERT_FALSE(m.indices.empty());
        EXPECT_EQ(m.indices.size() % 3, 0u);
        EXPECT_TRUE(isClosed(m));
        EXPECT_TRUE(isFlat(m));
        EXPECT_TRUE(facesOutward(m));
        const float v = signedVolume(m);
        // The 0.1 % slack absorbs float rounding where both ends are the exact volume: the plain
        // box may measure 5.994 to 6.006.
        EXPECT_GE(v, s.minVolume * 0.999f);
        EXPECT_LE(v, s.maxVolume * 1.001f);
        for (int axis = 0; axis < 3; ++axis) {
            // A polygon need not reach equally far both ways. A triangle with a corner at +1 ends
            // at -0.5 on the opposite side, so such axes are marked 0 and skipped.
            if (s.halfExtent[axis] == 0.0f) continue;
            EXPECT_NEAR(m.boundsMin()[axis], -s.halfExtent[axis], 1e-5f) << "axis " << axis;
            EXPECT_NEAR(m.boundsMax()[axis], s.halfExtent[axis], 1e-5f) << "axis " << axis;
        }
        // ASSERT stops at the first wrong vertex, which keeps one bad colour from flooding the
        // log.
        for (const Vertex& vert : m.vertices) ASSERT_EQ(vert.color, kRed);
    }
}

// Compares index counts only: one side must give the same count as three, a 0 x 0 sphere the same
// as 3 x 2, and zero bevel steps the same as one.
TEST(MeshBuilders, LowCountsAreRaisedToTheSmallestShape) {
    EXPECT_EQ(makeCylinder(1, 1, 1).indices.size(), makeCylinder(1, 1, 3).indices.size());
    EXPECT_EQ(makeSphere(1, 0, 0).indices.size(), makeSphere(1, 3, 2).indices.size());
    EXPECT_EQ(makeBevelBox({1, 1, 1}, 0.1f, 0).indices.size(),
              makeBevelBox({1, 1, 1}, 0.1f, 1).indices.size());
}

TEST(MeshBuilders, PlaneFacesUpWithCoordinatesAcrossIt) {
    const Mesh m = makePlane({4, 2}, 3, kGreen);
    // Three divisions per side give 3 * 3 quads of two triangles, 54 indices in all.
    EXPECT_EQ(m.indices.size(), 3u * 3u * 6u);
    EXPECT_TRUE(isFlat(m));
    float area = 0.0f;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const vec3 n =
            glm::cross(corner(m, t, 1) - corner(m, t, 0), corner(m, t, 2) - corner(m, t, 0));
        EXPECT_GT(n.y, 0.0f);
        // Half the cross product's length is the triangle's area. The 18 areas must add up to 4 *
        // 2 = 8, so a gap or an overlap between quads shows here.
        area += 0.5f * glm::length(n);
    }
    EXPECT_NEAR(area, 8.0f, 1e-4f);
    for (const Vertex& v : m.vertices) {
        // Coordinates run from 0 to 1 over the plane: x = -2 gives u = 0, x = 2 gives u = 1, and v
        // follows z in the same way.
        EXPECT_NEAR(v.uv.x, v.position.x / 4.0f + 0.5f, 1e-6f);
        EXPECT_NEAR(v.uv.y, v.position.z / 2.0f + 0.5f, 1e-6f);
        EXPECT_EQ(v.color, kGreen);
    }
}

TEST(MeshBuilders, BoxFaceCoordinatesAreUprightSeenFromOutside) {
    // For each face: the corner that is top-right to someone looking at that face
    // from outside (+x is right when looking along +z, so looking back along -z
    // from the +z side, right is -x).
    struct Face {
        vec3 normal;
        vec3 topRight;
        int atlasCell;
    };
    const Face faces[] = {
        {{1, 0, 0}, {1, 1, 1}, 0},    {{-1, 0, 0}, {-1, 1, -1}, 1}, {{0, 1, 0}, {1, 1, 1}, 2},
        {{0, -1, 0}, {-1, -1, 1}, 3}, {{0, 0, 1}, {-1, 1, 1}, 4},   {{0, 0, -1}, {1, 1, -1}, 5},
    };
    // Side 2 puts the corners at +-1, so they can be compared directly with the topRight entries.
    const Mesh box = makeBox({2, 2, 2});
    Mesh atlas = box;
    atlasBoxFaces(atlas);
    EXPECT_GT(atlas.version(), box.version());
    for (const Face& f : faces) {
        SCOPED_TRACE(testing::Message() << "face " << f.atlasCell);
        int seen = 0;
        for (size_t i = 0; i < box.vertices.size(); ++i) {
            const Vertex& v = box.vertices[i];
            // Keeps only the vertices whose normal is this face's, since three faces meet at each
            // corner position with different coordinates.
            if (glm::dot(v.normal, f.normal) < 0.999f) continue;
            ++seen;
            const bool isTopRight = approxEqual(v.position, f.topRight);
            // Mirrors topRight through the face's centre: both in-plane components flip and the
            // one along the normal stays. For the +x face (1, 1, 1) becomes (1, -1, -1).
            const bool isBottomLeft = approxEqual(
                v.position, -f.topRight + 2.0f * f.normal * glm::dot(f.topRight, f.normal));
            if (isTopRight) {
                EXPECT_EQ(v.uv, vec2(1, 1));
            }
            if (isBottomLeft) {
                EXPECT_EQ(v.uv, vec2(0, 0));
            }
            // Cells are numbered along rows of three. Cell 4 is column 1, row 1, so its (1, 1)
            // corner lands at (2 / 3, 1) in the atlas.
            const vec2 cell(f.atlasCell % 3, f.atlasCell / 3);
            EXPECT_NEAR(atlas.vertices[i].uv.x, (cell.x + v.uv.x) / 3.0f, 1e-6f);
            EXPECT_NEAR(atlas.vertices[i].uv.y, (cell.y + v.uv.y) / 2.0f, 1e-6f);
        }
        // Four vertices per face means none are shared between faces; it also proves that the loop
        // above found something to check.
        EXPECT_EQ(seen, 4);
    }
}

TEST(MeshBuilders, BadSizesThrowNamingTheBuilderAndTheValue) {
    struct Bad {
        std::function<void()> call;
        std::string mentions;
    };
    // NaN compares false with everything, so a plain "radius <= 0" test in the builder would let
    // it through.
    const float nan = std::nanf("");
    // The expected text is a fragment of the message. A cone with zero height is reported under
    // makeFrustum's name, not makeCone's.
    const std::vector<Bad> cases = {
        {[] {
             makeBox({1, 0, 1});
         },
         "makeBox: size.y"},
        {[] {
             makeBevelBox({1, 1, 1}, -0.1f);
         },
         "makeBevelBox: bevel"},
        {[nan] { makeCylinder(nan, 1); }, "makeCylinder: radius"},
        {[] { makeFrustum(1, -0.5f, 1); }, "makeFrustum: topRadius"},
        {[] { makeCone(1, 0); }, "makeFrustum: height"},
        {[] { makeSphere(-2); }, "makeSphere: radius must be positive and finite, got -2"},
        {[] {
             makePlane({1, -1});
         },
         "makePlane: size.y"},
    };
    for (const Bad& b : cases) {
        try {
            b.call();
            ADD_FAILURE() << "no error for " << b.mentions;
        } catch (const std::invalid_argument& e) {
            // Only std::invalid_argument is caught, so an exception of another type also fails the
            // test.
            EXPECT_NE(std::string(e.what()).find(b.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(ModelBuilder, MergesPartsWithTheirPosesAndColours) {
    ModelBuilder tree("tree");
    tree.add(makeCylinder(0.2f, 1.0f, 6), {.position = {0, 0.5f, 0}}, kRed)
        .add(makeCone(0.8f, 1.6f, 7), {.position = {0, 1.8f, 0}}, kGreen);
    const Mesh m = tree.build();
    EXPECT_EQ(m.name, "tree");
    // Counting after build() shows that building leaves the parts in the builder; share() at the
    // end relies on the same.
    EXPECT_EQ(
        tree.triangleCount(),
        (makeCylinder(0.2f, 1.0f, 6).indices.size() + makeCone(0.8f, 1.6f, 7).indices.size()) / 3);
    // Trunk and crown touch at y = 1, but their radii differ, so welding positions does not make
    // their edges coincide.
    EXPECT_TRUE(isClosed(m));
    EXPECT_TRUE(isFlat(m));
    EXPECT_NEAR(m.boundsMin().y, 0.0f, 1e-5f);
    EXPECT_NEAR(m.boundsMax().y, 2.6f, 1e-5f);
    // The trunk is red, the crown green, by height.
    for (const Vertex& v : m.vertices) {
        // Both parts have vertices at the y = 1 seam, where height cannot tell them apart, so that
        // band is left out.
        if (v.position.y < 0.999f) {
            EXPECT_EQ(v.color, kRed);
        } else if (v.position.y > 1.001f) {
            EXPECT_EQ(v.color, kGreen);
        }
    }
    // A part painted in a colour is multiplied by the part's colour.
    ModelBuilder tinted;
    // Halving and multiplying by one are exact in float, so 0.1 * 0.5 can be compared with 0.05
    // without a tolerance.
    tinted.add(makeBox({1, 1, 1}, kBlue), mat4(1.0f), vec4(0.5f, 1.0f, 1.0f, 0.5f));
    for (const Vertex& v : tinted.mesh().vertices)
        EXPECT_EQ(v.color, vec4(0.05f, 0.3f, 0.9f, 0.25f));
    EXPECT_EQ(tree.share()->indices.size(), m.indices.size());
}

TEST(ModelBuilder, StretchedMirroredAndSquashedPartsStayFlatAndOutward) {
    struct Pose {
        std::string name;
        PartPose pose;
        float volume;  // of a unit box placed so
    };
    // One negative scale turns the winding inside out and the builder has to reverse it; two
    // cancel out and must be left alone. The expected factor is the absolute product of the
    // scales, such as 3 * 0.5 * 2 = 3.
    const std::vector<Pose> poses = {
        {"stretched and turned",
         {.position = {1, 2, 3}, .eulerDegrees = {30, 45, 10}, .scale = {3, 0.5f, 2}},
         3.0f},
        {"mirrored", {.scale = {-1, 1, 1}}, 1.0f},
        {"mirrored twice", {.scale = {-2, -1, 1}}, 2.0f},
    };
    // The sloped bevel faces matter: under uneven scaling their normals change direction, while
    // those of a plain box stay on its axes.
    const Mesh part = makeBevelBox({1, 1, 1}, 0.1f, 2);
    const float partVolume = signedVolume(part);
    for (const Pose& p : poses) {
        SCOPED_TRACE(p.name);
        ModelBuilder b;
        b.add(part, p.pose);
        const Mesh& m = b.mesh();
        EXPECT_TRUE(isClosed(m));
        EXPECT_TRUE(isFlat(m));
        // The first pose moves the part away from the origin, so outward has to be judged from the
        // part's own centre.
        EXPECT_TRUE(facesOutward(m, p.pose.position));
        EXPECT_NEAR(signedVolume(m), partVolume * p.volume, 1e-3f);
    }
    // Squashed flat: the sides vanish instead of leaving undefined normals.
    ModelBuilder flat;
    flat.add(makeBox({1, 1, 1}), {.scale = {1, 0, 1}});
    // Of the box's 12 triangles the 8 on the sides shrink to zero area and are dropped, leaving
    // two on top and two below.
    EXPECT_EQ(flat.triangleCount(), 4u);
    EXPECT_TRUE(isFlat(flat.mesh()));
}

TEST(ModelBuilder, RefusesAPartWithAnIndexPastItsVertices) {
    Mesh broken = makeBox({1, 1, 1});
    broken.name = "broken";
    // Only the last index is bad, so the builder has to look through the whole list. The error
    // must carry the mesh's name.
    broken.indices.back() = 999;
    ModelBuilder b;
    try {
        b.add(broken, mat4(1.0f));
        FAIL() << "accepted a bad index";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'broken'"), std::string::npos) << e.what();
    }
}
