// The mesh in tiles: tile edges across and along bridges, remaking only the
// tiles that changed, and land added a few tiles a frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/services/navigation_mesh_agent.h"
#include "engine/services/navigation_mesh_obstacle.h"
#include "engine/services/navigation_mesh_system.h"
#include "tests/navigation/tile_board.h"

using namespace eng;
using nav_test::tileCenter;
using nav_test::tiles;

namespace {

NavMeshSettings withTiles(int cells) {
    NavMeshSettings s;
    s.tileCells = cells;
    return s;
}

float length(const std::vector<vec3>& path) {
    float total = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) total += glm::distance(path[i - 1], path[i]);
    return total;
}

struct Rock {
    vec3 at;
    float radius;
};

// A scene with a mesh built from scratch, with cylinder obstacles standing in it.
struct Fresh {
    Scene scene;
    NavMeshSystem& nav = scene.system<NavMeshSystem>();

    Fresh(const NavMeshSettings& s, const std::vector<NavBox>& boxes,
          const std::vector<Rock>& rocks = {}) {
        nav.setSettings(s);
        for (const Rock& r : rocks) {
            GameObject& o = scene.createObject("rock");
            o.transform().setPosition(r.at);
            o.addComponent<NavMeshObstacle>().radius = r.radius;
        }
        nav.build(boxes);
    }
};

// The same ground: every point of a fine grid over the board snaps to the same
// place on both meshes.
void expectSameGround(const NavMeshSystem& got, const NavMeshSystem& want, float width,
                      float depth) {
    EXPECT_EQ(got.polygonCount(), want.polygonCount());
    int differ = 0;
    for (float z = -1.0f; z <= depth + 1.0f; z += 0.25f) {
        for (float x = -1.0f; x <= width + 1.0f; x += 0.25f) {
            const auto a = got.nearestPoint({x, 0.0f, z});
            const auto b = want.nearestPoint({x, 0.0f, z});
            if (a.has_value() != b.has_value() || (a && glm::distance(*a, *b) > 1e-4f)) ++differ;
        }
    }
    EXPECT_EQ(differ, 0) << "grid points that snap elsewhere";
}

}  // namespace

// Islands three tiles wide joined by a one-tile bridge, laid along x and along
// z. Tiles of 4 to 16 cells put tile edges across the bridge, along its lane
// (6 cells: right down the middle of it) and on the island shores.
TEST(NavTiles, TileEdgesAcrossAndAlongABridgeNeitherCutItNorBendTheWayOverIt) {
    struct Board {
        const char* name;
        std::vector<std::string> rows;
        bool alongX;
    };
    const Board boards[] = {
        {"bridge along x", {"###.###", "#######", "###.###"}, true},
        {"bridge along z", {"###", "###", "###", ".#.", "###", "###", "###"}, false},
    };
    // In the board's own terms: along is the axis over the bridge, across the other.
    auto at = [](bool alongX, float along, float across) {
        return alongX ? vec3(along, 0, across) : vec3(across, 0, along);
    };
    // How far a point is from the water square beside the bridge on the near
    // side: along 6 to 8, across 0 to 2.
    auto fromWater = [](float along, float across) {
        const float da = std::max({6.0f - along, 0.0f, along - 8.0f});
        return std::hypot(da, std::max(across - 2.0f, 0.0f));
    };
    for (const Board& b : boards) {
        for (int cells : {1024, 4, 5, 6, 7, 12, 13, 16}) {
            SCOPED_TRACE(std::string(b.name) + ", tiles of " + std::to_string(cells) + " cells");
            Scene scene;
            NavMeshSystem& nav = scene.system<NavMeshSystem>();
            nav.setSettings(withTiles(cells));
            nav.build(tiles(b.rows));

            // Down the middle of the lane: one straight line.
            const std::vector<vec3> straight =
                nav.findPath(at(b.alongX, 1, 3), at(b.alongX, 13, 3));
            ASSERT_FALSE(straight.empty());
            for (const vec3& p : straight) EXPECT_NEAR(b.alongX ? p.z : p.x, 3.0f, 0.02f);
            EXPECT_NEAR(length(straight), 12.0f, 0.05f);

            // From corner to corner: round the bridge's mouths, an agent radius
            // off the water beside the bridge. The shortest such way passes
            // the mouths' corners, 12.49 long.
            const std::vector<vec3> round = nav.findPath(at(b.alongX, 1, 1), at(b.alongX, 13, 1));
            ASSERT_FALSE(round.empty());
            EXPECT_LT(glm::distance(round.back(), at(b.alongX, 13, 1)), 0.03f);
            EXPECT_NEAR(length(round), 12.49f, 0.06f);
            float closest = kFloatMax;
            for (size_t i = 1; i < round.size(); ++i) {
                for (int k = 0; k <= 200; ++k) {
                    const vec3 p = glm::mix(round[i - 1], round[i], static_cast<float>(k) / 200.0f);
                    closest =
                        std::min(closest, fromWater(b.alongX ? p.x : p.z, b.alongX ? p.z : p.x));
                }
            }
            EXPECT_GT(closest, 0.47f);
            const auto water = nav.nearestPoint(at(b.alongX, 7, 1));
            ASSERT_TRUE(water.has_value());
            EXPECT_GT(fromWater(b.alongX ? water->x : water->z, b.alongX ? water->z : water->x),
                      0.47f);
        }
    }
}

// The changes that are made tile by tile, each checked against the mesh a
// scene builds from scratch with the same boxes and obstacles.
TEST(NavTiles, OnlyTheTilesABoxOrAnObstacleReachesAreMadeAgainAndTheMeshIsAsIfBuiltAnew) {
    const NavMeshSettings s = withTiles(8);  // tiles of 4 x 4 units: 2 x 2 board squares
    const std::vector<std::string> start = {
        "######......",
        "######......",
        "######......",
        "######......",
    };
    const std::vector<std::string> grown = {
        "######......",
        "############",
        "######..####",
        "######......",
    };
    const std::vector<std::string> shrunk = {
        "######......",
        "####.#######",
        "######..####",
        "######......",
    };
    Scene scene;
    NavMeshSystem& nav = scene.system<NavMeshSystem>();
    nav.setSettings(s);
    nav.build(tiles(start));
    EXPECT_EQ(nav.tilesRebuilt(), 6) << "the tiles with land: 3 x 2";

    nav.build(tiles(start));
    EXPECT_EQ(nav.tilesRebuilt(), 0) << "the same boxes";

    // Five new tiles, and the two whose borders the new land reaches: the
    // tiles further left keep what they had.
    nav.build(tiles(grown));
    EXPECT_EQ(nav.tilesRebuilt(), 7);
    EXPECT_TRUE(nav.isReachable(tileCenter(0, 0), tileCenter(2, 11)));
    expectSameGround(nav, Fresh(s, tiles(grown)).nav, 24, 8);

    nav.build(tiles(shrunk));
    EXPECT_EQ(nav.tilesRebuilt(), 4) << "the square gone stood where four tiles meet";
    expectSameGround(nav, Fresh(s, tiles(shrunk)).nav, 24, 8);

    // A small obstacle inside one tile, then on the corner where four meet.
    GameObject& rock = scene.createObject("rock");
    rock.transform().setPosition({2.0f, 0.0f, 2.0f});
    rock.addComponent<NavMeshObstacle>().radius = 0.1f;
    nav.framePhase(0.0f);
    EXPECT_EQ(nav.tilesRebuilt(), 1);
    expectSameGround(nav, Fresh(s, tiles(shrunk), {{{2, 0, 2}, 0.1f}}).nav, 24, 8);
    rock.transform().setPosition({4.0f, 0.0f, 4.0f});
    nav.framePhase(0.0f);
    EXPECT_EQ(nav.tilesRebuilt(), 4) << "the one it left is one of the four it stands on";
    expectSameGround(nav, Fresh(s, tiles(shrunk), {{{4, 0, 4}, 0.1f}}).nav, 24, 8);

    // A bad box changes nothing, kept tiles and obstacles included.
    const int polygons = nav.polygonCount();
    std::vector<NavBox> bad = tiles(grown);
    bad.push_back({{0, 0, 3}, {2, 1, 2}});
    EXPECT_THROW(nav.build(bad), std::invalid_argument);
    EXPECT_EQ(nav.polygonCount(), polygons);
    rock.transform().setPosition({2.0f, 0.0f, 2.0f});
    nav.framePhase(0.0f);
    expectSameGround(nav, Fresh(s, tiles(shrunk), {{{2, 0, 2}, 0.1f}}).nav, 24, 8);
}

TEST(NavTiles, LandAddedOverFramesComesAFewTilesAFrameNearestTheAgentsFirst) {
    NavMeshSettings s = withTiles(4);  // a tile to each board square
    s.tilesPerFrame = 3;
    const std::vector<std::string> start = {"####............"};
    const std::vector<std::string> whole = {"################"};
    Scene scene;
    NavMeshSystem& nav = scene.system<NavMeshSystem>();
    nav.setSettings(s);
    // The first mesh comes a few tiles a frame as well.
    nav.buildOverFrames(tiles(start));
    EXPECT_EQ(nav.tilesPending(), 4);
    EXPECT_FALSE(nav.hasMesh());
    nav.framePhase(1.0f / 60.0f);
    EXPECT_EQ(nav.tilesRebuilt(), 3);
    EXPECT_EQ(nav.tilesPending(), 1);
    EXPECT_TRUE(nav.hasMesh());
    nav.framePhase(1.0f / 60.0f);
    EXPECT_EQ(nav.tilesPending(), 0);
    EXPECT_TRUE(nav.isReachable(tileCenter(0, 0), tileCenter(0, 3)));

    GameObject& o = scene.createObject("agent");
    o.transform().setPosition(tileCenter(0, 2));
    NavMeshAgent& agent = o.addComponent<NavMeshAgent>();
    nav.framePhase(1.0f / 60.0f);
    const vec3 standing = o.transform().position();

    // The tile at the old shore changes too: its border sees the new land.
    nav.buildOverFrames(tiles(whole));
    EXPECT_EQ(nav.tilesPending(), 13);
    EXPECT_EQ(nav.tilesRebuilt(), 0);
    std::vector<int> made;
    for (int frame = 0; frame < 10 && nav.tilesPending() > 0; ++frame) {
        nav.framePhase(1.0f / 60.0f);
        made.push_back(nav.tilesRebuilt());
        if (frame == 0) {
            EXPECT_TRUE(nav.isReachable(standing, tileCenter(0, 5))) << "the nearest first";
            EXPECT_FALSE(nav.isReachable(standing, tileCenter(0, 7)));
        }
        EXPECT_TRUE(agent.isOnNavMesh());
        EXPECT_LT(glm::distance(o.transform().position(), standing), 1e-3f);
    }
    EXPECT_EQ(made, (std::vector<int>{3, 3, 3, 3, 1}));
    expectSameGround(nav, Fresh(s, tiles(whole)).nav, 32, 2);

    // While land waits, an obstacle is cut from the tiles as they are; a bad
    // box is refused at once and leaves the waiting land as it was.
    nav.buildOverFrames(tiles(start));  // land is taken away at once
    EXPECT_FALSE(nav.isReachable(standing, tileCenter(0, 5)));
    nav.buildOverFrames(tiles(whole));
    std::vector<NavBox> bad = tiles(whole);
    bad[3].max.x = std::numeric_limits<float>::infinity();
    EXPECT_THROW(nav.buildOverFrames(bad), std::invalid_argument);
    EXPECT_EQ(nav.tilesPending(), 12) << "the shore tile was still as it was for the whole row";
    GameObject& rock = scene.createObject("rock");
    rock.transform().setPosition(tileCenter(0, 1));
    rock.addComponent<NavMeshObstacle>();
    nav.framePhase(1.0f / 60.0f);
    EXPECT_FALSE(nav.isReachable(tileCenter(0, 0), tileCenter(0, 3))) << "the rock cuts the row";
    for (int frame = 0; frame < 10 && nav.tilesPending() > 0; ++frame) nav.framePhase(0.0f);
    expectSameGround(nav, Fresh(s, tiles(whole), {{tileCenter(0, 1), 0.5f}}).nav, 32, 2);

    // New settings leave nothing to stand in while tiles wait: the next change
    // makes every tile at once.
    NavMeshSettings finer = s;
    finer.cellHeight = 0.01f;
    nav.setSettings(finer);
    rock.transform().setPosition(tileCenter(0, 14));
    nav.framePhase(0.0f);
    EXPECT_EQ(nav.tilesPending(), 0);
    EXPECT_EQ(nav.tilesRebuilt(), 16);
    expectSameGround(nav, Fresh(finer, tiles(whole), {{tileCenter(0, 14), 0.5f}}).nav, 32, 2);
}

// Detour's references leave room for so many tiles: a board that outgrows the
// mesh it had gets a larger one, with the agents still on their way.
TEST(NavTiles, ABoardThatOutgrowsItsMeshGetsALargerOneAndTheAgentsWalkOn) {
    const NavMeshSettings s = withTiles(4);  // a tile to each board square
    const std::vector<std::string> small(2, std::string(8, '#'));
    const std::vector<std::string> large(20, std::string(20, '#'));  // 400 tiles
    Scene scene;
    NavMeshSystem& nav = scene.system<NavMeshSystem>();
    nav.setSettings(s);
    nav.build(tiles(small));
    GameObject& o = scene.createObject("agent");
    o.transform().setPosition(tileCenter(0, 0));
    NavMeshAgent& agent = o.addComponent<NavMeshAgent>();
    ASSERT_TRUE(agent.setDestination(tileCenter(1, 7)));
    for (int i = 0; i < 30; ++i) nav.framePhase(1.0f / 60.0f);
    const vec3 walking = o.transform().position();

    nav.build(tiles(large));
    // Of the small board, the first row stays but for its last tile: their
    // borders reach no new land.
    EXPECT_EQ(nav.tilesRebuilt(), 400 - 7);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.hasPath());
    EXPECT_TRUE(nav.isReachable(tileCenter(0, 0), tileCenter(19, 19)));
    expectSameGround(nav, Fresh(s, tiles(large)).nav, 40, 40);
    for (int i = 0; i < 600 && agent.hasPath(); ++i) {
        nav.framePhase(1.0f / 60.0f);
        if (i == 0) {
            EXPECT_LT(glm::distance(o.transform().position(), walking),
                      agent.speed / 60.0f + 1e-3f);
        }
    }
    const vec3 end = o.transform().position();
    EXPECT_LT(glm::length(vec2(end.x, end.z) - vec2(tileCenter(1, 7).x, tileCenter(1, 7).z)),
              1e-3f);
}
