/*
 * Runs navigation agents, obstacles and mesh rebuilds in a headless scene, frame by frame, and
 * checks where the agents end up and what they report on the way. The tests draw a small board as
 * text, build the mesh from it, give agents a destination and then step the scene, because paths,
 * steps and obstacle cuts take effect as frames run. The scene owns the navigation system, agents
 * and obstacles; the tests hold only references or pointers into it. Board places are given as row
 * and column: a tile is 2 units wide, so row 1, column 2 has its centre at x = 5, z = 3.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/services/navigation_mesh_agent.h"
#include "engine/services/navigation_mesh_obstacle.h"
#include "engine/services/navigation_mesh_system.h"
#include "tests/navigation/tile_board.h"
#include "tests/testing/headless.h"

using namespace eng;
using nav_test::tileCenter;
using nav_test::tiles;

namespace {

// Height is left out because the mesh surface may lie up to about a cell height off the tile,
// which would otherwise swamp limits as tight as 1e-3.
float flatDistance(const vec3& a, const vec3& b) {
    return glm::length(vec2(a.x - b.x, a.z - b.z));
}

// Every case runs on a mesh of one tile and on one of tiles smaller than the
// board's squares, whose edges cross the bridges lengthwise and across.
struct NavAgents : ::testing::TestWithParam<int> {
    testing_support::Headless h;
    // Borrowed from the scene in h and set in SetUp, so it must not outlive the fixture's scene.
    NavMeshSystem* nav = nullptr;

    void SetUp() override {
        h.load([](Scene&) {});
        nav = &h.scene.system<NavMeshSystem>();
        // Starts from the default settings and changes only the tile size. They are set before any
        // test calls build, so the first mesh is already made with them.
        NavMeshSettings s;
        s.tileCells = GetParam();
        nav->setSettings(s);
    }

    // The position is set before the component is added, so the agent starts at p and not at the
    // object's initial place. The scene owns the result; the reference dies with the object or the
    // component.
    NavMeshAgent& agentAt(const vec3& p, const char* name = "agent") {
        GameObject& o = h.scene.createObject(name);
        o.transform().setPosition(p);
        return o.addComponent<NavMeshAgent>();
    }

    // Steps frames until the agent has no path left; false if it took longer.
    bool walk(NavMeshAgent& a, double seconds = 10.0) {
        // Frames are counted at 60 a second, so the default 10 seconds gives up after 600. A true
        // result only says that the path is gone, which also happens at the end of a partial path,
        // so callers check pathPartial or the position themselves.
        return h.runUntil([&] { return !a.hasPath(); }, static_cast<int>(seconds * 60));
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Tiles, NavAgents, ::testing::Values(32, 5),
                         [](const ::testing::TestParamInfo<int>& p) {
                             // Test names must be unique within a suite: a third tile size would
                             // need a name of its own here, since everything but 32 maps to the
                             // same one.
                             return p.param == 32 ? std::string("OneTile")
                                                  : std::string("SmallTiles");
                         });

TEST_P(NavAgents, AnAgentWalksToItsDestinationFacingTheWayItGoesAtItsSpeed) {
    nav->build(tiles({"#####"}));
    NavMeshAgent& a = agentAt(tileCenter(0, 0));
    a.speed = 2.0f;
    // Eight units along x, from 1 to 9. At speed 2 that takes at least four seconds, so the agent
    // is still walking after the one second advanced below.
    const vec3 goal = tileCenter(0, 4);
    ASSERT_TRUE(a.setDestination(goal));
    EXPECT_TRUE(a.hasPath());
    // The destination is accepted at once but the path is not planned yet; no frame has run in
    // between.
    EXPECT_TRUE(a.pathPending());

    h.advance(1.0);
    const vec3 p = a.transform().position();
    EXPECT_FALSE(a.pathPending());
    EXPECT_GT(p.x - 1.0f, 1.0f);                 // well under way ...
    EXPECT_LE(p.x - 1.0f, 2.0f * 1.0f + 0.01f);  // ... never faster than its speed
    EXPECT_NEAR(p.y, 0.0f, nav->settings().cellHeight + 1e-3f);
    EXPECT_GT(a.transform().forward().x, 0.99f);
    // On a single straight row the path length is simply the difference in x, so the two can be
    // compared directly.
    EXPECT_NEAR(a.remainingDistance(), goal.x - p.x, 0.05f);

    // Game time: with the clock stopped, so is the agent.
    h.scene.time().timeScale = 0.0f;
    h.frames(30);
    // Compared exactly: even a tiny drift over the 30 frames would mean that something still moved
    // with the clock stopped.
    EXPECT_EQ(a.transform().position(), p);
    h.scene.time().timeScale = 1.0f;

    ASSERT_TRUE(walk(a));
    EXPECT_LT(flatDistance(a.transform().position(), goal), 1e-3f);
    EXPECT_FALSE(a.pathPartial());
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    EXPECT_EQ(a.velocity(), vec3(0.0f));
}

TEST_P(NavAgents, AnAgentStopsAtItsStoppingDistance) {
    nav->build(tiles({"#####"}));
    NavMeshAgent& a = agentAt(tileCenter(0, 0));
    a.stoppingDistance = 2.0f;
    a.setDestination(tileCenter(0, 4));
    ASSERT_TRUE(walk(a));
    const vec3 stop = a.transform().position();
    const float left = flatDistance(stop, tileCenter(0, 4));
    EXPECT_LE(left, 2.0f);
    // The agent may overshoot the stopping circle by what it covers in one frame, speed / 60, plus
    // a little slack. Without this lower bound an agent that walked right up to the goal would
    // pass as well.
    EXPECT_GT(left, 2.0f - a.speed / 60.0f - 0.01f);
    h.frames(30);
    EXPECT_EQ(a.transform().position(), stop);
}

TEST_P(NavAgents, AnAgentWalksAroundAnEnabledObstacleAndThroughADisabledOne) {
    struct Case {
        const char* name;
        NavMeshObstacle::Shape shape;
        bool enabled;
    };
    const Case cases[] = {
        {"cylinder", NavMeshObstacle::Shape::Cylinder, true},
        {"turned box", NavMeshObstacle::Shape::Box, true},
        {"disabled cylinder", NavMeshObstacle::Shape::Cylinder, false},
    };
    // Three rows leave room on both sides of the middle one. The agent walks that row from x = 1
    // to x = 9 and the obstacle ends up at x = 5, right on the straight line.
    nav->build(tiles({"#####", "#####", "#####"}));
    for (const Case& c : cases) {
        // It starts in a corner and is then moved into the way: the cut follows
        // the obstacle's object.
        GameObject& rock = h.scene.createObject("rock");
        rock.transform().setPosition(tileCenter(2, 4));
        // Turned so that the long side of the box stands mostly across the way.
        rock.transform().setEulerAngles({0, 60, 0});
        NavMeshObstacle& obstacle = rock.addComponent<NavMeshObstacle>();
        obstacle.shape = c.shape;
        obstacle.center = {0, 1, 0};
        obstacle.radius = 0.8f;
        obstacle.size = {2.4f, 2.0f, 0.4f};
        obstacle.setEnabled(c.enabled);
        // One frame with the obstacle in its corner, so that the move below changes an obstacle
        // already in use and not a new one.
        h.frame();
        rock.transform().setPosition(tileCenter(1, 2));

        NavMeshAgent& a = agentAt(tileCenter(1, 0));
        const vec3 goal = tileCenter(1, 4);
        a.setDestination(goal);
        // How close the agent's edge came to the obstacle's outline.
        float closest = kFloatMax;
        const bool arrived = h.runUntil(
            [&] {
                const vec3 p = a.transform().position();
                const vec3 d = p - rock.transform().position();
                float gap;
                if (c.shape == NavMeshObstacle::Shape::Cylinder) {
                    // Distance from the agent's centre to the cylinder's side, negative once the
                    // centre is inside.
                    gap = glm::length(vec2(d.x, d.z)) - obstacle.radius;
                } else {
                    // Turns the offset into the box's own axes, where its outline is axis-aligned.
                    // The obstacle's centre is offset only in y, so the object's position serves
                    // as the middle of the outline.
                    const vec3 l = glm::inverse(rock.transform().rotation()) * d;
                    // 1.2 and 0.2 are half of the 2.4 by 0.4 size set above and must change with
                    // it. A point at local x = 1.5, z = 0.6 is 0.3 and 0.4 outside, which gives a
                    // gap of 0.5; anywhere inside the box both parts are clamped to 0.
                    const vec2 out(std::max(std::fabs(l.x) - 1.2f, 0.0f),
                                   std::max(std::fabs(l.z) - 0.2f, 0.0f));
                    gap = glm::length(out);
                }
                // Sampled at each check, since an agent can arrive properly and still have cut
                // through the obstacle halfway. Below zero the agent's circle overlaps the
                // outline.
                closest = std::min(closest, gap - a.radius);
                return !a.hasPath();
            },
            600);
        EXPECT_TRUE(arrived) << c.name;
        EXPECT_LT(flatDistance(a.transform().position(), goal), 1e-3f) << c.name;
        if (c.enabled) {
            EXPECT_GE(closest, -0.02f) << c.name << ": the agent walked into the obstacle";
        } else {
            // Arriving is not enough here: a detour would arrive too. Walking through the middle
            // brings the gap near -0.8 before the agent's own radius is taken off, well under the
            // limit.
            EXPECT_LT(closest, -0.5f) << c.name << ": the agent went around a disabled obstacle";
        }
        // Clears the board for the next case; the frame after it lets the removal take effect
        // before a new rock is placed.
        h.scene.destroy(rock);
        h.scene.destroy(a.gameObject());
        h.frame();
    }
}

TEST_P(NavAgents, AnObstacleSwitchedOnWhereAnAgentStandsPutsItBesideTheObstacle) {
    nav->build(tiles({"###", "###", "###"}));
    // Off the middle by 0.3 in x, so that there is a nearest way out. Dead centre, every direction
    // would be equally good and the side check below would mean nothing.
    NavMeshAgent& a = agentAt(tileCenter(1, 1) + vec3(0.3f, 0, 0));
    h.frame();
    GameObject& pet = h.scene.createObject("resting pet");
    pet.transform().setPosition(tileCenter(1, 1));
    NavMeshObstacle& obstacle = pet.addComponent<NavMeshObstacle>();
    obstacle.radius = 0.5f;
    h.frame();
    const vec3 p = a.transform().position();
    // The agent's centre has to keep its own radius away from the obstacle's edge, so the two
    // radii add up. The upper limit next to it makes sure that it was put just beside the obstacle
    // and not somewhere far off.
    EXPECT_GE(flatDistance(p, pet.transform().position()), obstacle.radius + a.radius - 0.05f);
    EXPECT_LT(flatDistance(p, pet.transform().position()), obstacle.radius + a.radius + 0.5f);
    EXPECT_GT(p.x, pet.transform().position().x);  // out on the side it stood

    // A second agent walking through the spot goes around it.
    NavMeshAgent& b = agentAt(tileCenter(1, 0) + vec3(0, 0, 0.2f));
    b.setDestination(tileCenter(1, 2) - vec3(0, 0, 0.2f));
    float closest = kFloatMax;
    ASSERT_TRUE(h.runUntil(
        [&] {
            closest = std::min(closest, flatDistance(b.transform().position(), tileCenter(1, 1)));
            return !b.hasPath();
        },
        300));
    EXPECT_FALSE(b.pathPartial());
    EXPECT_GE(closest, obstacle.radius + b.radius - 0.05f);
}

TEST_P(NavAgents, AnObstacleOnABridgeHoldsAnAgentBackUntilItIsSwitchedOff) {
    nav->build(tiles({"##.##", "#####", "##.##"}));
    GameObject& pet = h.scene.createObject("resting pet");
    pet.transform().setPosition(tileCenter(1, 2));
    NavMeshObstacle& obstacle = pet.addComponent<NavMeshObstacle>();
    // The cut is made as the frame runs; asked before it, the bridge would still count as open.
    h.frame();
    EXPECT_FALSE(nav->isReachable(tileCenter(1, 0), tileCenter(1, 4)));

    NavMeshAgent& a = agentAt(tileCenter(1, 0));
    a.setDestination(tileCenter(1, 4));
    ASSERT_TRUE(walk(a));
    EXPECT_TRUE(a.pathPartial());
    // Held on the near side: the goal lies beyond the pet in x, so a larger x would mean that the
    // agent squeezed past or crossed over.
    EXPECT_LT(a.transform().position().x, pet.transform().position().x - obstacle.radius);

    obstacle.setEnabled(false);  // the pet gets up and runs off
    h.frame();                   // the mesh is rebuilt in the frame phase
    // No new setDestination is made here. The agent remembers where it was sent, and the rebuilt
    // mesh gives it a path again.
    EXPECT_TRUE(a.hasPath());
    ASSERT_TRUE(walk(a));
    EXPECT_FALSE(a.pathPartial());
    EXPECT_LT(flatDistance(a.transform().position(), tileCenter(1, 4)), 1e-3f);
}

// An obstacle's rebuild starts from the board as last eroded: settings changed
// since the board was built must reach it, not the erosion made before them.
// Pets lying down and getting up beside a walker's way make its tile again
// under it, over and over: it walks on from where it is, never put elsewhere,
// never lost from the crowd, and arrives.
TEST_P(NavAgents, AnAgentOnATileMadeAgainUnderItWalksOnFromWhereItIs) {
    nav->build(tiles({"########", "########", "########"}));
    NavMeshAgent& a = agentAt(tileCenter(0, 0));
    const vec3 goal = tileCenter(0, 7);
    ASSERT_TRUE(a.setDestination(goal));
    GameObject& pet = h.scene.createObject("resting pet");
    NavMeshObstacle& obstacle = pet.addComponent<NavMeshObstacle>();
    // Starts switched off, so the first switch, at frame 10, turns it on after it has been moved
    // to its place.
    obstacle.setEnabled(false);
    int frame = 0, switches = 0;
    vec3 before = a.transform().position();
    ASSERT_TRUE(h.runUntil(
        [&] {
            const vec3 p = a.transform().position();
            // No sample may be further from the last than one frame's walk, speed / 60. Being put
            // elsewhere by a rebuild would show up as a jump even if the agent still arrived.
            EXPECT_LE(flatDistance(p, before), a.speed / 60.0f + 1e-3f) << "frame " << frame;
            EXPECT_TRUE(a.isOnNavMesh()) << "frame " << frame;
            before = p;
            if (++frame % 10 == 0) {
                // Two rows off its way, level with it.
                pet.transform().setPosition({p.x, 0.0f, tileCenter(2, 0).z});
                obstacle.setEnabled(!obstacle.enabled());
                ++switches;
            }
            return !a.hasPath();
        },
        600));
    // Guards the test itself: six switches need at least 60 checks, so a walk that ended early
    // could not pass without the mesh having been remade several times.
    EXPECT_GT(switches, 5);
    EXPECT_FALSE(a.pathPartial());
    EXPECT_LT(flatDistance(a.transform().position(), goal), 1e-3f);
}

TEST_P(NavAgents, AnObstacleRebuildAfterNewSettingsErodesForTheNewAgentSize) {
    nav->build(tiles({"##.##", "#####", "##.##"}));
    EXPECT_TRUE(nav->isReachable(tileCenter(0, 0), tileCenter(0, 4)));
    NavMeshSettings wide = nav->settings();
    // A tile is 2 units wide, so a radius of 1 takes 1 unit off either side of the one-tile bridge
    // and leaves nothing to walk on.
    wide.agentRadius = 1.0f;
    nav->setSettings(wide);
    GameObject& rock = h.scene.createObject("rock");
    // On the far island and off the bridge's row, with a small radius, so that the rock causes a
    // rebuild but cannot itself be what closes the bridge.
    rock.transform().setPosition(tileCenter(2, 4));
    rock.addComponent<NavMeshObstacle>().radius = 0.2f;
    h.frame();  // the rock makes the mesh again, under the new settings
    EXPECT_FALSE(nav->isReachable(tileCenter(0, 0), tileCenter(0, 4)))
        << "a one-tile bridge is closed to the wider agent";
    // The left island is 4 by 6 units and keeps 2 by 4 after losing 1 on each side. This shows
    // that the wider agent closed the bridge and did not just empty the mesh.
    EXPECT_TRUE(nav->isReachable(tileCenter(0, 0), tileCenter(2, 1)));
}

TEST_P(NavAgents, AnAgentsOwnObstacleDoesNotHoldItBackWhileItWalks) {
    nav->build(tiles({"#####"}));
    NavMeshAgent& a = agentAt(tileCenter(0, 0));
    a.gameObject().addComponent<NavMeshObstacle>().radius = 0.5f;
    a.setDestination(tileCenter(0, 4));
    // Taken before the first frame with the agent's obstacle and compared after the walk: a cut
    // left in the mesh would most likely change the count.
    const int polygons = nav->polygonCount();
    vec3 before = a.transform().position();
    ASSERT_TRUE(h.runUntil(
        [&] {
            const vec3 p = a.transform().position();
            // If the agent's own obstacle were cut out under it, it would be pushed beside its
            // spot, which is a longer step than one frame of walking.
            EXPECT_LE(flatDistance(p, before), a.speed / 60.0f + 1e-4f)
                << "thrown off its own spot";
            before = p;
            return !a.hasPath();
        },
        300));
    EXPECT_LT(flatDistance(a.transform().position(), tileCenter(0, 4)), 1e-3f);
    EXPECT_EQ(nav->polygonCount(), polygons);  // nothing was cut

    // Resting, the same object is in the way of others: its spot is cut out.
    a.setEnabled(false);
    h.frame();
    // The mesh holds places for an agent's centre, so the hole is wider than the obstacle by the
    // agent's radius. The nearest free point therefore lies about 0.5 plus that radius away.
    const auto free = nav->nearestPoint(a.transform().position());
    ASSERT_TRUE(free.has_value());
    EXPECT_GE(flatDistance(*free, a.transform().position()), 0.5f + a.radius - 0.05f);
}

TEST_P(NavAgents, AnAgentDoesNotCrossTheWaterBetweenIslandsThatAreNotJoined) {
    nav->build(tiles({"##.##", "##.##"}));
    NavMeshAgent& a = agentAt(tileCenter(0, 0));
    const vec3 goal = tileCenter(1, 4);
    a.setDestination(goal);
    float furthest = 0.0f;
    const bool stopped = h.runUntil(
        [&] {
            // The largest x over the whole walk, so that an agent which went over the water and
            // came back would be noticed too.
            furthest = std::max(furthest, a.transform().position().x);
            return !a.hasPath();
        },
        600);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(a.pathPartial());
    // The left island ends at x = 4, two tiles of 2 units. The mesh stops one agent radius before
    // that shore.
    EXPECT_LE(furthest, 4.0f - nav->settings().agentRadius + 0.02f);
    // It waits at the shore, as close to the goal as the island allows.
    EXPECT_NEAR(a.transform().position().x, 4.0f - nav->settings().agentRadius, 0.05f);
    EXPECT_NEAR(a.transform().position().z, goal.z, 0.05f);
    // Another second without a path: the agent must stay on its island and not drift towards the
    // goal.
    h.advance(1.0);
    EXPECT_LE(a.transform().position().x, 4.0f);
}

TEST_P(NavAgents, ARebuildThatJoinsTheIslandsLetsAWaitingAgentGoOn) {
    nav->build(tiles({"##.##", "##.##"}));
    NavMeshAgent& a = agentAt(tileCenter(0, 0));
    const vec3 goal = tileCenter(1, 4);
    a.setDestination(goal);
    ASSERT_TRUE(walk(a));
    ASSERT_TRUE(a.pathPartial());
    // Asked from where the agent waits, the same question as after the rebuild, so the change in
    // the answer comes from the new board alone.
    EXPECT_FALSE(nav->isReachable(a.transform().position(), goal));

    // The area in between opens: the board is built again with the bridge tiles.
    nav->build(tiles({"#####", "##.##"}));
    EXPECT_TRUE(nav->isReachable(a.transform().position(), goal));
    EXPECT_TRUE(a.isOnNavMesh());
    // The path is back as soon as build returns, with no frame run and no new destination given.
    EXPECT_TRUE(a.hasPath());
    ASSERT_TRUE(walk(a));
    EXPECT_FALSE(a.pathPartial());
    EXPECT_LT(flatDistance(a.transform().position(), goal), 1e-3f);
}

TEST_P(NavAgents, ADisabledAgentDoesNotMoveAndForgetsItsPath) {
    struct Case {
        const char* name;
        // Plain function pointers suffice, as the lambdas below capture nothing. Each case pairs
        // its own way of switching off with the matching way back on.
        void (*off)(NavMeshAgent&);
        void (*on)(NavMeshAgent&);
    };
    const Case cases[] = {
        {"component disabled", [](NavMeshAgent& a) { a.setEnabled(false); },
         [](NavMeshAgent& a) { a.setEnabled(true); }},
        {"object inactive", [](NavMeshAgent& a) { a.gameObject().setActive(false); },
         [](NavMeshAgent& a) { a.gameObject().setActive(true); }},
    };
    nav->build(tiles({"#####"}));
    for (const Case& c : cases) {
        NavMeshAgent& a = agentAt(tileCenter(0, 0));
        a.setDestination(tileCenter(0, 4));
        h.frames(10);
        c.off(a);
        const vec3 held = a.transform().position();
        // Makes sure that the agent had left its start at x = 1; otherwise standing still
        // afterwards would prove nothing.
        EXPECT_GT(held.x, 1.0f) << c.name;
        EXPECT_FALSE(a.hasPath()) << c.name;
        // A switched-off agent refuses new destinations as well, so none is left waiting for when
        // it is switched on again.
        EXPECT_FALSE(a.setDestination(tileCenter(0, 3))) << c.name;
        // Switching off takes the agent out of the count at once, before another frame runs. It is
        // the only agent, so the count drops to 0; the cleanup at the end of the loop keeps that
        // true for the next case.
        EXPECT_EQ(nav->agentCount(), 0u) << c.name;
        h.advance(2.0);
        EXPECT_EQ(a.transform().position(), held) << c.name;

        // Switched on again it stands where it was left, with no path.
        c.on(a);
        h.advance(0.5);
        EXPECT_FALSE(a.hasPath()) << c.name;
        EXPECT_LT(flatDistance(a.transform().position(), held), 1e-3f) << c.name;
        h.scene.destroy(a.gameObject());
        h.frame();
    }
}

TEST_P(NavAgents, DestroyingAWalkingAgentIsSafeForTheOthers) {
    struct Case {
        const char* name;
        bool objectToo;
    };
    const Case cases[] = {{"object destroyed", true}, {"agent component destroyed", false}};
    nav->build(tiles({"#####", "#####"}));
    for (const Case& c : cases) {
        NavMeshAgent& doomed = agentAt(tileCenter(0, 0), "doomed");
        NavMeshAgent& other = agentAt(tileCenter(1, 0), "other");
        // Goes false once the component is destroyed, so the loss can be checked without touching
        // the dead agent through its plain reference.
        Ref<NavMeshAgent> doomedRef(&doomed);
        // Fetched while the agent still lives: in the second case the component goes first, and
        // its object is still needed for the cleanup at the end.
        GameObject& doomedObject = doomed.gameObject();
        doomed.setDestination(tileCenter(0, 4));
        other.setDestination(tileCenter(0, 4));
        // Long enough for both to be on their way, so that the agent is removed in the middle of
        // its walk.
        h.frames(20);
        if (c.objectToo) {
            h.scene.destroy(doomedObject);
        } else {
            h.scene.destroy(doomed);
        }
        h.frame();
        EXPECT_FALSE(doomedRef) << c.name;
        EXPECT_EQ(nav->agentCount(), 1u) << c.name;
        // Rebuilding the mesh does not touch the departed agent either.
        nav->build(tiles({"#####", "#####"}));
        EXPECT_TRUE(walk(other)) << c.name;
        EXPECT_LT(flatDistance(other.transform().position(), tileCenter(0, 4)), 1e-3f) << c.name;
        h.scene.destroy(other.gameObject());
        // When only the component was destroyed, its object is still in the scene and has to be
        // removed here; in the other case it is already gone and must not be used.
        if (!c.objectToo) h.scene.destroy(doomedObject);
        h.frame();
        EXPECT_EQ(nav->agentCount(), 0u);
    }
}

TEST_P(NavAgents, AStoppedAgentBrakesAndKeepsItsPathUntilResumed) {
    nav->build(tiles({"#####"}));
    NavMeshAgent& a = agentAt(tileCenter(0, 0));
    a.setDestination(tileCenter(0, 4));
    h.frames(20);
    a.setStopped(true);
    h.advance(1.0);  // braking from full speed takes under half a second
    // Taken only after the braking is over. The agent may roll on a little after setStopped, so
    // comparing with the place where it was told to stop would fail.
    const vec3 held = a.transform().position();
    h.advance(0.5);
    EXPECT_LT(flatDistance(a.transform().position(), held), 1e-4f);
    EXPECT_TRUE(a.hasPath());
    a.setStopped(false);
    ASSERT_TRUE(walk(a));
    EXPECT_LT(flatDistance(a.transform().position(), tileCenter(0, 4)), 1e-3f);
}

TEST_P(NavAgents, WarpMovesTheAgentOntoTheMeshAndDropsItsPath) {
    nav->build(tiles({"###", "...", "###"}));
    NavMeshAgent& a = agentAt(tileCenter(0, 0));
    a.setDestination(tileCenter(0, 2));
    h.frames(5);
    // The target lies on the other island, where walking could not take the agent, and 0.7 above
    // the ground. The height check below shows that the agent is set on the mesh and not left in
    // the air.
    ASSERT_TRUE(a.warp(tileCenter(2, 1) + vec3(0, 0.7f, 0)));
    EXPECT_LT(flatDistance(a.transform().position(), tileCenter(2, 1)), 1e-4f);
    EXPECT_NEAR(a.transform().position().y, 0.0f, nav->settings().cellHeight + 1e-3f);
    EXPECT_FALSE(a.hasPath());
    // Gives a leftover path or speed time to show itself: either would carry the agent away from
    // where it was put.
    h.advance(0.5);
    EXPECT_LT(flatDistance(a.transform().position(), tileCenter(2, 1)), 1e-3f);

    // Nowhere near the mesh: refused, and nothing moves.
    const vec3 before = a.transform().position();
    EXPECT_FALSE(a.warp({50, 0, 50}));
    EXPECT_EQ(a.transform().position(), before);
}

TEST_P(NavAgents, AnObjectMovedFromOutsideWalksOnFromWhereItWasPut) {
    nav->build(tiles({"#####", ".....", "#####"}));
    NavMeshAgent& a = agentAt(tileCenter(0, 0));
    a.setDestination(tileCenter(0, 4));
    h.frames(10);
    a.transform().setPosition(tileCenter(2, 0));  // onto the other island
    h.frame();
    // The frame may already contain a first step of walking, hence the wider tolerance.
    EXPECT_LT(flatDistance(a.transform().position(), tileCenter(2, 0)), 0.1f);
    ASSERT_TRUE(walk(a));
    EXPECT_TRUE(a.pathPartial());
    // The destination is still on the first island, so the agent walks to the nearest shore. Row 2
    // begins at z = 4, and a smaller z would mean that it had gone into the water between the
    // islands.
    EXPECT_GT(a.transform().position().z, 4.0f);
}

TEST_P(NavAgents, AnAgentPlacedBeforeTheMeshExistsKeepsItsDestination) {
    NavMeshAgent& a = agentAt(tileCenter(0, 0));
    // Reports false because no path can be had without a mesh, yet the destination is remembered:
    // after build the agent sets off without being told again.
    EXPECT_FALSE(a.setDestination(tileCenter(0, 3)));
    EXPECT_FALSE(a.isOnNavMesh());
    h.frames(10);
    EXPECT_EQ(a.transform().position(), tileCenter(0, 0));
    nav->build(tiles({"####"}));
    EXPECT_TRUE(a.isOnNavMesh());
    ASSERT_TRUE(walk(a));
    EXPECT_LT(flatDistance(a.transform().position(), tileCenter(0, 3)), 1e-3f);
}

TEST_P(NavAgents, AnAgentFollowingAMovingTargetStaysOnTheGroundAndCatchesUp) {
    // The target walks the L of tiles from one end to the other, as an owner
    // walks ahead of a pet that is given the owner's position every frame.
    nav->build(tiles({"#####", "....#", "....#", "....#"}));
    const std::vector<vec3> route = {tileCenter(0, 0), tileCenter(0, 4), tileCenter(3, 4)};
    NavMeshAgent& a = agentAt(tileCenter(0, 0));
    a.speed = 1.5f;  // slower than the target, so it trails behind on its way
    size_t leg = 1;
    vec3 target = route[0];
    // The route is 8 units along x and then 6 along z, 14 in all. At 2 units a second that takes
    // about 420 frames, so the limit of 600 only stops a target that got stuck.
    for (int frame = 0; frame < 600 && leg < route.size(); ++frame) {
        target = moveTowards(target, route[leg], 2.0f / 60.0f);
        if (approxEqual(target, route[leg])) ++leg;
        // A destination that creeps along while the agent is on its way keeps the
        // path, so its length stays known.
        const bool onItsWay = a.hasPath() && !a.pathPending();
        a.setDestination(target);
        if (onItsWay) {
            ASSERT_FALSE(a.pathPending()) << "planned anew at frame " << frame;
        }
        const vec3 before = a.transform().position();
        h.frame();
        const vec3 p = a.transform().position();
        ASSERT_LE(flatDistance(p, before), a.speed / 60.0f + 1e-4f)
            << "too fast at frame " << frame;
        // The board is an L, so the straight line to the target can lead over water. An agent more
        // than 0.02 from its nearest mesh point has cut the corner.
        const auto onMesh = nav->nearestPoint(p);
        ASSERT_TRUE(onMesh.has_value());
        ASSERT_LT(flatDistance(*onMesh, p), 0.02f) << "left the ground at frame " << frame;
    }
    ASSERT_EQ(leg, route.size());
    a.setDestination(target);
    ASSERT_TRUE(walk(a, 8.0));
    EXPECT_LT(flatDistance(a.transform().position(), route.back()), 1e-3f);
}

TEST_P(NavAgents, TheCrowdGrowsForManyAgentsAndKeepsTheirPaths) {
    nav->build(tiles({"##########", "##########", "##########", "##########"}));
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 20; ++i) {
        // Odd agents start in row 3 and even ones in row 0, two to a column. Number 7 starts in
        // row 3, column 3.
        NavMeshAgent& a = agentAt(tileCenter(i % 2 * 3, i / 2));
        // One tile towards the middle: even agents end in row 1, odd ones in row 2. No two share a
        // goal, so all of them can arrive without pushing each other off the spot.
        a.setDestination(tileCenter(i % 2 * 3, i / 2) + vec3(0, 0, i % 2 ? -2.0f : 2.0f));
        agents.push_back(&a);
    }
    EXPECT_EQ(nav->agentCount(), 20u);
    h.advance(1.0);
    for (NavMeshAgent* a : agents) EXPECT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(h.runUntil(
        [&] {
            return std::none_of(agents.begin(), agents.end(),
                                [](NavMeshAgent* a) { return a->hasPath(); });
        },
        1200))
        <<
        [&] {
            // Lists the agents still walking, with place, goal and remaining distance. The
            // assertion evaluates what is streamed into it only when it fails, so this costs
            // nothing on a passing run.
            std::string s;
            for (NavMeshAgent* a : agents) {
                if (!a->hasPath()) continue;
                const vec3 p = a->transform().position();
                s += "(" + std::to_string(p.x) + "," + std::to_string(p.z) + " -> " +
                     std::to_string(a->destination().x) + "," + std::to_string(a->destination().z) +
                     " rem " + std::to_string(a->remainingDistance()) + ") ";
            }
            return s;
        }();
    for (NavMeshAgent* a : agents) EXPECT_FALSE(a->pathPartial());
}
