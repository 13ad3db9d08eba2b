/*
 * Builds meshes from small sets of boxes, mostly boards drawn as rows of characters, and checks
 * them from outside through nearest points, paths, reachability and polygon counts. The scene owns
 * the mesh system, and settings go in before the boxes they are to shape. A build takes the whole
 * set of boxes, so the table-driven cases reuse one system and build again for each entry. Cases
 * with bad input expect std::invalid_argument and then check that what stood before the call still
 * answers.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "engine/services/navigation_mesh_obstacle.h"
#include "engine/services/navigation_mesh_system.h"
#include "tests/navigation/tile_board.h"

using namespace eng;
using nav_test::tileCenter;
using nav_test::tiles;

namespace {

// Every case runs on a mesh of one tile and on one of tiles smaller than the
// board's squares, whose edges cross the bridges lengthwise and across.
struct NavMesh : ::testing::TestWithParam<int> {
    // Must stay above nav: members are initialised in declaration order, and nav is a reference
    // obtained from this scene.
    Scene scene;
    NavMeshSystem& nav = scene.system<NavMeshSystem>();

    // Runs before each test body on a new fixture, so settings changed by one case never reach
    // another.
    void SetUp() override {
        NavMeshSettings s;
        s.tileCells = GetParam();
        nav.setSettings(s);
    }
};

// Every point of the path lies on the mesh: walking it never leaves the ground.
void expectOnGround(const NavMeshSystem& nav, const std::vector<vec3>& path) {
    // A path of fewer than two points passes unchecked, so callers test its size or emptiness
    // first.
    for (size_t i = 1; i < path.size(); ++i) {
        for (int k = 0; k <= 20; ++k) {
            const vec3 p = glm::mix(path[i - 1], path[i], static_cast<float>(k) / 20.0f);
            // A point on the ground snaps to itself, so the sideways shift measures how far the
            // path strays. Height is left out of the comparison.
            const auto onMesh = nav.nearestPoint(p);
            ASSERT_TRUE(onMesh.has_value());
            EXPECT_NEAR(onMesh->x, p.x, 0.05f) << "segment " << i << " leaves the ground";
            EXPECT_NEAR(onMesh->z, p.z, 0.05f) << "segment " << i << " leaves the ground";
        }
    }
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Tiles, NavMesh, ::testing::Values(32, 5),
                         [](const ::testing::TestParamInfo<int>& p) {
                             // Test names must be unique within the suite: a third tile size would
                             // also be named SmallTiles and clash.
                             return p.param == 32 ? std::string("OneTile")
                                                  : std::string("SmallTiles");
                         });

TEST_P(NavMesh, TheMeshLiesOnTheTileTopsAndKeepsTheAgentRadiusFromTheEdges) {
    nav.build(tiles({"###"}));
    ASSERT_TRUE(nav.hasMesh());
    EXPECT_GT(nav.polygonCount(), 0);

    // Asked from one unit above the tile centre (3, 0, 1), so the answer has to drop onto the top.
    const auto centre = nav.nearestPoint(tileCenter(0, 1) + vec3(0, 1, 0));
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 3.0f, 1e-4f);
    EXPECT_NEAR(centre->z, 1.0f, 1e-4f);
    EXPECT_NEAR(centre->y, 0.0f, nav.settings().cellHeight + 1e-4f);

    // A point over the water beside the row comes back half an agent width
    // inside the edge.
    const auto edge = nav.nearestPoint({3.0f, 0.0f, -0.5f});
    ASSERT_TRUE(edge.has_value());
    EXPECT_NEAR(edge->z, nav.settings().agentRadius, 0.05f);

    // The row ends at x = 6. A point this far off yields no value instead of snapping to the
    // distant shore.
    EXPECT_FALSE(nav.nearestPoint({40.0f, 0.0f, 1.0f}).has_value());
}

TEST_P(NavMesh, APathTurnsTheCornerOfAnLShapedBoardWithoutCuttingAcrossTheWater) {
    nav.build(tiles({
        "###",
        "#..",
        "#..",
    }));
    // From (1, 0, 5) to (5, 0, 1): the midpoint (3, 0, 3) is in the water square at row 1, column
    // 1, so a valid path needs at least one bend.
    const vec3 from = tileCenter(2, 0);
    const vec3 to = tileCenter(0, 2);
    const std::vector<vec3> path = nav.findPath(from, to);
    ASSERT_GE(path.size(), 3u);  // the straight line crosses water
    EXPECT_NEAR(glm::distance(path.front(), from), 0.0f, 0.03f);
    EXPECT_NEAR(glm::distance(path.back(), to), 0.0f, 0.03f);
    expectOnGround(nav, path);
    EXPECT_TRUE(nav.isReachable(from, to));
}

TEST_P(NavMesh, IslandsSeparatedByWaterAreNotJoined) {
    nav.build(tiles({
        "##.##",
        "##.##",
    }));
    const vec3 left = tileCenter(0, 0);
    const vec3 right = tileCenter(1, 4);
    EXPECT_TRUE(nav.isReachable(left, tileCenter(1, 1)));
    EXPECT_FALSE(nav.isReachable(left, right));

    // The path toward the other island stops at this island's shore.
    const std::vector<vec3> path = nav.findPath(left, right);
    // An unreachable goal still gives a partial path, so a non-empty result doesn't mean arrival;
    // isReachable tells the two apart.
    ASSERT_FALSE(path.empty());
    for (const vec3& p : path) EXPECT_LE(p.x, 4.0f - nav.settings().agentRadius + 0.05f);
    expectOnGround(nav, path);
}

TEST_P(NavMesh, TheMiddleTileDecidesWhetherTheEndsOfARowAreJoined) {
    struct Case {
        const char* name;
        std::vector<NavBox> middle;
        bool joined;
    };
    // The middle square spans x 2 to 4 and z 0 to 2. The low boxes overhang it in z, from -0.5 to
    // 2.5, so there is no way round them. Their underside at 1.0 leaves too little headroom,
    // however high their top is, while one at 3 leaves enough.
    const std::vector<Case> cases = {
        {"a tile at the same height", {{{2, -0.5f, 0}, {4, 0.0f, 2}}}, true},
        {"a step the agent can climb", {{{2, -0.5f, 0}, {4, 0.3f, 2}}}, true},
        {"a step too high to climb", {{{2, -0.5f, 0}, {4, 1.0f, 2}}}, false},
        {"a tile under a box that leaves no headroom",
         {{{2, -0.5f, 0}, {4, 0.0f, 2}}, {{2.5f, 1.0f, -0.5f}, {3.5f, 1.5f, 2.5f}}},
         false},
        {"a tile under a tall box whose body comes low",
         {{{2, -0.5f, 0}, {4, 0.0f, 2}}, {{2.5f, 1.0f, -0.5f}, {3.5f, 6.0f, 2.5f}}},
         false},
        {"a tile under a box high above",
         {{{2, -0.5f, 0}, {4, 0.0f, 2}}, {{2, 3, 0}, {4, 3.5f, 2}}},
         true},
        {"water", {}, false},
    };
    for (const Case& c : cases) {
        std::vector<NavBox> boxes = tiles({"#.#"});
        boxes.insert(boxes.end(), c.middle.begin(), c.middle.end());
        nav.build(boxes);
        EXPECT_EQ(nav.isReachable(tileCenter(0, 0), tileCenter(0, 2)), c.joined) << c.name;
    }
}

TEST_P(NavMesh, NothingWalkableLeavesNoMeshAndQueriesComeBackEmpty) {
    struct Case {
        const char* name;
        std::vector<NavBox> boxes;
    };
    // The strip is 0.8 wide and loses the agent radius from both long sides, which leaves nothing
    // to stand on.
    const std::vector<Case> cases = {
        {"no boxes", {}},
        {"ground narrower than an agent", {{{0, -0.5f, 0}, {0.8f, 0.0f, 10}}}},
    };
    for (const Case& c : cases) {
        // A real mesh comes first, so the checks below show that an empty result replaces it.
        nav.build(tiles({"##"}));
        ASSERT_TRUE(nav.hasMesh());
        nav.build(c.boxes);
        EXPECT_FALSE(nav.hasMesh()) << c.name;
        EXPECT_EQ(nav.polygonCount(), 0) << c.name;
        EXPECT_FALSE(nav.nearestPoint({0.4f, 0, 5}).has_value()) << c.name;
        EXPECT_TRUE(nav.findPath({0.4f, 0, 1}, {0.4f, 0, 9}).empty()) << c.name;
        EXPECT_FALSE(nav.isReachable({0.4f, 0, 1}, {0.4f, 0, 9})) << c.name;
    }
}

TEST_P(NavMesh, ABadBoxIsNamedAndTheMeshBeforeItIsKept) {
    struct Case {
        NavBox bad;
        std::string expected;
    };
    // NaN compares false with everything, so a test for min above max alone would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Boxes are numbered from zero: the bad one is passed second and reported as box 1.
    const std::vector<Case> cases = {
        {{{0, 0, 3}, {2, 1, 2}}, "walkable box 1 has min above max on z (3 > 2)"},
        {{{5, 0, 0}, {4, 1, 2}}, "walkable box 1 has min above max on x (5 > 4)"},
        {{{0, nan, 0}, {2, 0, 2}}, "walkable box 1 has a non-finite corner"},
    };
    nav.build(tiles({"##"}));
    for (const Case& c : cases) {
        try {
            nav.build({{{0, -0.5f, 0}, {2, 0, 2}}, c.bad});
            ADD_FAILURE() << "no error for: " << c.expected;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        // The good box passed with the bad one covers only the first tile. Reaching the second
        // proves the earlier board is still in use.
        EXPECT_TRUE(nav.hasMesh());
        EXPECT_TRUE(nav.isReachable(tileCenter(0, 0), tileCenter(0, 1)));
    }
    // An obstacle appearing rebuilds the mesh from the boxes that were kept.
    GameObject& faraway = scene.createObject("obstacle far away");
    faraway.transform().setPosition({50, 0, 50});
    faraway.addComponent<NavMeshObstacle>();
    // The obstacle is too far away to cut anything, so the rebuild in framePhase must give the
    // same count.
    const int polygons = nav.polygonCount();
    nav.framePhase(0.0f);
    EXPECT_EQ(nav.polygonCount(), polygons);
    const auto second = nav.nearestPoint(tileCenter(0, 1));
    ASSERT_TRUE(second.has_value());
    EXPECT_LT(glm::distance(*second, tileCenter(0, 1)), 0.03f);
}

TEST_P(NavMesh, BadSettingsAreNamedAndNotTaken) {
    struct Case {
        NavMeshSettings settings;
        const char* field;
    };
    // Each entry starts from the defaults and spoils one field, so the error can only come from
    // that field.
    std::vector<Case> cases(6);
    cases[0].settings.cellSize = 0.0f;
    cases[0].field = "cellSize";
    cases[1].settings.cellHeight = -0.1f;
    cases[1].field = "cellHeight";
    cases[2].settings.agentRadius = -1.0f;
    cases[2].field = "agentRadius";
    cases[3].settings.agentHeight = 10.0f;  // more headroom cells than the heightfield keeps
    cases[3].field = "agentHeight";
    cases[4].settings.queryExtents = {1.0f, 0.0f, 1.0f};
    cases[4].field = "queryExtents";
    cases[5].settings.tileCells = 2;
    cases[5].field = "tileCells";
    for (const Case& c : cases) {
        try {
            nav.setSettings(c.settings);
            ADD_FAILURE() << "no error for " << c.field;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
        // SetUp changed only tileCells, so the other fields must still equal the defaults; a
        // cellSize of 0 or an agentHeight of 10 that got in would show here.
        EXPECT_EQ(nav.settings().cellSize, NavMeshSettings{}.cellSize);
        EXPECT_EQ(nav.settings().agentHeight, NavMeshSettings{}.agentHeight);
    }
}

TEST_P(NavMesh, AWiderAgentRadiusClosesAOneTileBridge) {
    const std::vector<NavBox> boxes = tiles({
        "##.##",
        "#####",
        "##.##",
    });
    nav.build(boxes);
    EXPECT_TRUE(nav.isReachable(tileCenter(0, 0), tileCenter(0, 4)));

    // Copied from the current settings to keep this run's tile size.
    NavMeshSettings wide = nav.settings();
    // The bridge is 2 wide, and a radius of 1 taken from both sides leaves no width.
    wide.agentRadius = 1.0f;
    nav.setSettings(wide);
    nav.build(boxes);
    EXPECT_FALSE(nav.isReachable(tileCenter(0, 0), tileCenter(0, 4)));
    // The left island, 4 by 6, keeps x 1 to 3 and z 1 to 5, with both points on its rim. The
    // islands survive, so it is the bridge that closed.
    EXPECT_TRUE(nav.isReachable(tileCenter(0, 0), tileCenter(2, 1)));
}
