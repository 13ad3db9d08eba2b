/*
 * Runs the dice code on simulated physics in headless scenes, from single parts up to a whole
 * board. Small hand-built scenes check the landing, the push of the throw, and the help given to a
 * die balancing on its edge. A larger test loads the island, throws four dice at a time through
 * the dice manager, and compares the steps the game adds with the faces that the poses show on
 * top. The last tests ask the spawn point for a place to throw from above strips of tiles. Scenes
 * are built inside load callbacks, which also fill the pointers the tests use afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "content/dice_content.h"
#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/view/layers.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/dice/dice_child.h"
#include "game/dice/dice_drop.h"
#include "game/dice/dice_manager.h"
#include "game/dice/dice_settle.h"
#include "game/dice/dice_spawn_point.h"
#include "game/shell/ui_manager.h"
#include "tests/testing/headless.h"
#include "tests/testing/island_dice.h"

namespace {

class Landing : public ::testing::TestWithParam<const char*> {};

TEST_P(Landing, OnGroundOrBorderDampsTheBounceOnceAndPuffsDust) {
    const std::string tag = GetParam();
    // "Untagged" is the counter-example: the die touches the floor all the same, but `stop` stays
    // false and runUntil gives up at its limit.
    const bool counts = tag == "Ground" || tag == "border";
    testing_support::Headless h;
    int puffs = 0;
    game::DiceChild* part = nullptr;
    eng::Rigidbody* body = nullptr;
    h.load([&](eng::Scene& s) {
        game::GameManager& gm = s.createObject("Managers").addComponent<game::GameManager>();
        gm.smokeVfx = "puff";
        // The builder runs once for every puff made, so counting its calls counts the puffs.
        s.addTemplate("puff", [&puffs](eng::Scene& sc) -> eng::GameObject& {
            ++puffs;
            return sc.createObject("Puff");
        });
        eng::GameObject& ground = s.createObject("Floor");
        ground.setTag(tag);
        // A box 1 high centred at -0.5 has its top at y = 0. The die, 1 wide and centred at 3,
        // starts with 2.5 to fall.
        ground.transform().setPosition({0.0f, -0.5f, 0.0f});
        ground.addComponent<eng::BoxCollider>(eng::vec3(20.0f, 1.0f, 20.0f));

        eng::GameObject& die = s.createObject("Die");
        die.transform().setPosition({0.0f, 3.0f, 0.0f});
        body = &die.addComponent<eng::Rigidbody>();
        eng::GameObject& landing = s.createObject("Landing", &die);
        landing.addComponent<eng::BoxCollider>(eng::vec3(1.0f));
        part = &landing.addComponent<game::DiceChild>();
        // The collider and the landing part sit on a child while the body is on the parent, so the
        // body is handed over by hand.
        part->rb = body;
    });
    const bool landed = h.runUntil([&] { return part->stop; }, 120);
    EXPECT_EQ(landed, counts);
    if (!counts) {
        EXPECT_EQ(puffs, 0);
        EXPECT_EQ(body->drag(), 0.0f);
        return;
    }
    EXPECT_EQ(puffs, 1);
    // The heavy drag lasts only briefly: it is read as soon as `stop` is set, and 0.12 s later it
    // must be 0 again.
    EXPECT_EQ(body->drag(), 10.0f);
    EXPECT_EQ(body->mass(), 200.0f);
    h.advance(0.12);
    EXPECT_EQ(body->drag(), 0.0f);
    // Bouncing and rolling on afterwards is not a second landing.
    body->setVelocity({0.0f, 4.0f, 0.0f});
    h.advance(1.0);
    EXPECT_EQ(puffs, 1);
}

// The tags become part of the test names, where googletest takes letters, digits and underscores
// only; a new tag has to keep to that.
INSTANTIATE_TEST_SUITE_P(Tags, Landing, ::testing::Values("Ground", "border", "Untagged"),
                         [](const auto& info) { return std::string(info.param); });

// The throw on its own, in empty space without gravity: the first physics step
// shows the push, and the die turns readable, with its spin damped, only once
// 0.8 s have passed.
TEST(Throw, PushesForwardAndUpThenTurnsReadableAtPointEightSeconds) {
    struct Case {
        float zForce, yForce, rotForce;
    };
    // The first case pushes up and forward without spin; the second reverses z, drops the upward
    // push and adds spin, so each force is seen both with and without the others' help.
    for (const Case c : {Case{30.0f, 60.0f, 0.0f}, Case{-40.0f, 0.0f, 50.0f}}) {
        SCOPED_TRACE(c.zForce);
        testing_support::Headless h;
        eng::Rigidbody* body = nullptr;
        game::DiceDrop* die = nullptr;
        h.load([&](eng::Scene& s) {
            eng::GameObject& o = s.createObject("Die");
            body = &o.addComponent<eng::Rigidbody>();
            body->setKinematic(true);  // as the templates wait before the throw
            body->setUseGravity(false);
            // A mass other than 1 shows that the push is divided by the mass.
            body->setMass(2.0f);
            o.addComponent<eng::BoxCollider>(eng::vec3(1.0f));
            die = &o.addComponent<game::DiceDrop>();
            die->rb = body;
            die->zForce = c.zForce;
            die->yForce = c.yForce;
            die->rotForce = c.rotForce;
        });
        const float step = h.scene.time().fixedDeltaTime;
        // Stops at the first frame in which physics has advanced, so that the velocity still shows
        // a single step of push.
        ASSERT_TRUE(h.runUntil([&] { return h.scene.time().fixedTime > 0.0; }, 10));
        EXPECT_FALSE(body->isKinematic());
        const eng::vec3 v = body->velocity();
        EXPECT_NEAR(v.x, 0.0f, 1e-5f);
        // A force held for one step gives force * step / mass. With a step of 0.02 s, for example,
        // 60 * 0.02 / 2 = 0.6.
        EXPECT_NEAR(v.y, c.yForce * step / 2.0f, 1e-4f);
        EXPECT_NEAR(v.z, c.zForce * step / 2.0f, 1e-4f);
        EXPECT_EQ(glm::length(body->angularVelocity()) > 0.0f, c.rotForce > 0.0f);

        // Together with the frames already run this stays just under 0.8 s; the 0.1 s further down
        // goes past it.
        h.advance(0.75);
        EXPECT_FALSE(die->checkIt);
        EXPECT_NE(body->angularDrag(), 4.0f);
        h.advance(0.1);
        EXPECT_TRUE(die->checkIt);
        EXPECT_EQ(body->angularDrag(), 4.0f);
    }
}

// A die come down on its edge on a floor: leaning `degrees` about z off the
// face it had up, its lower edge just touching.
struct EdgeLanding {
    EdgeLanding(float degrees, bool settling) {
        h.load([&](eng::Scene& s) {
            s.createObject("Managers").addComponent<game::GameManager>();
            eng::GameObject& floor = s.createObject("Floor");
            floor.setTag("Ground");
            floor.transform().setPosition({0.0f, -0.5f, 0.0f});
            floor.addComponent<eng::BoxCollider>(eng::vec3(20.0f, 1.0f, 20.0f));

            const float half = content::kDieSize * 0.5f;
            const float a = glm::radians(degrees);
            eng::GameObject& die = s.createObject("Die");
            die.transform().setPosition({0.0f, half * (std::cos(a) + std::sin(a)) + 0.02f, 0.0f});
            die.transform().setRotation(eng::fromEuler({0.0f, 0.0f, degrees}));
            body = &die.addComponent<eng::Rigidbody>();
            // The same angular drag that the throw test finds on a die once it has turned
            // readable.
            body->setAngularDrag(4.0f);
            eng::GameObject& landing = s.createObject("Landing", &die);
            landing.addComponent<eng::BoxCollider>(eng::vec3(content::kDieSize));
            game::DiceChild& part = landing.addComponent<game::DiceChild>();
            part.rb = body;
            settle = &die.addComponent<game::DiceSettle>();
            settle->rb = body;
            settle->landing = &part;
            // The helper is present in both runs and merely disabled in one, so the two scenes
            // differ in nothing else.
            settle->setEnabled(settling);
        });
    }
    float lean() const { return game::DiceSettle::leanOf(body->transform().rotation()).angle; }
    testing_support::Headless h;
    // These default values are set before the constructor body runs, so they do not wipe what the
    // load callback stores.
    eng::Rigidbody* body = nullptr;
    game::DiceSettle* settle = nullptr;
};

TEST(Settling, TipsADieBalancingOnItsEdgeOntoTheFaceItLeansOff) {
    // All close to 45 degrees, where two faces are equally near to upright, and on both sides of
    // zero.
    for (const float degrees : {40.0f, 43.0f, -43.0f, 44.5f}) {
        SCOPED_TRACE(degrees);
        EdgeLanding alone(degrees, false);
        alone.h.advance(0.6);
        EXPECT_GT(alone.lean(), glm::radians(15.0f)) << "falls flat by itself: nothing to show";

        EdgeLanding helped(degrees, true);
        helped.h.advance(0.6);
        EXPECT_LT(helped.lean(), 0.01f);
        EXPECT_LT(glm::length(helped.body->angularVelocity()), 0.1f);
        // Back onto the face it had up, not over the edge onto the next one.
        const eng::vec3 up = helped.body->transform().rotation() * eng::kUp;
        // The lean is close to 0 on whichever face the die lies, so it can't tell them apart. The
        // die's own up axis can: y is near 1 on the face it had up and near 0 if it tipped over
        // the edge.
        EXPECT_GT(up.y, 0.99f);
    }
}

TEST(Settling, LeanIsMeasuredFromTheMostUpwardFace) {
    struct Case {
        eng::vec3 euler;
        float lean;  // degrees
    };
    // Past 45 degrees the neighbouring face is the nearer one, so a turn of 60 leans by 30, and
    // turns of 90 or 180 lean by 0 because another face is then exactly on top.
    const Case cases[] = {{{0, 0, 0}, 0},   {{0, 0, 30}, 30}, {{-20, 0, 0}, 20}, {{0, 0, 60}, 30},
                          {{180, 0, 0}, 0}, {{0, 0, 90}, 0},  {{0, 45, 10}, 10}, {{0, 0, 45}, 45}};
    for (const Case& c : cases) {
        const eng::quat q = eng::fromEuler(c.euler);
        const game::DiceSettle::Lean lean = game::DiceSettle::leanOf(q);
        EXPECT_NEAR(glm::degrees(lean.angle), c.lean, 0.01f)
            << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        // Without a lean there is no turn to check.
        if (c.lean == 0.0f) continue;
        // Turning about the axis by the angle brings some face straight up.
        const eng::quat flat = glm::angleAxis(lean.angle, lean.axis) * q;
        EXPECT_NEAR(game::DiceSettle::leanOf(flat).angle, 0.0f, 1e-3f)
            << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
}

// The board of the island with its dice, shore walls and managers, and a
// stand-in player: the dice are thrown through the dice manager from beside any
// tile of the board, as a tap there would throw them.
struct IslandDice {
    explicit IslandDice(uint64_t seed) : h(seed, 1.0f / 60.0f) {
        data = content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
        // The data has to be loaded before the builder uses it, and `parts` and the manager's
        // Instance are read only after load has built the scene.
        h.load(parts.builder(data));
        ui = parts.ui;
        player = parts.player;
        dm = game::DiceManager::Instance;
        ui->setStateOfGame(game::GameState::Play);
        h.frame();
        land = testing_support::landSquares(data);
    }

    // Every kind of die, thrown by a player standing on `tile`.
    void throwFrom(content::GridPos tile) {
        // Filled afresh for each throw, so that every throw has one die of each kind whatever the
        // list held before.
        dm->totalDice.clear();
        for (const content::DiceData& k : data.dice)
            dm->totalDice.push_back(content::dieTemplateName(k.type));
        player->transform().setPosition(data.tileCentre(tile));
        h.frames(2);
        dm->isTap = true;
        h.tap({1.0f, 1.0f});
    }

    testing_support::Headless h;
    content::IslandData data;
    testing_support::IslandDiceScene parts;
    game::UiManager* ui = nullptr;
    game::DiceManager* dm = nullptr;
    eng::GameObject* player = nullptr;
    std::vector<content::GridPos> land;
};

// The face that points up: face k's marker sits on the die's local axis as the
// templates lay them out (1 up, 2 forward, 3 right, 4 left, 5 back, 6 down).
struct UpFace {
    int face;
    float alignment;  // cosine between that face's normal and straight up
};

// Works from the pose alone, so it can serve as a check on the face the game reads. It takes the
// face whose turned normal has the largest cosine with straight up: a die rolled by 180 degrees
// about z gives face 6 with an alignment of 1.
UpFace upFace(const eng::Transform& die) {
    const eng::vec3 normals[6] = {{0, 1, 0},  {0, 0, 1},  {1, 0, 0},
                                  {-1, 0, 0}, {0, 0, -1}, {0, -1, 0}};
    // Lower than any cosine, so the first face tried always replaces it and the result is never
    // face 0.
    UpFace best{0, -2.0f};
    for (int k = 0; k < 6; ++k) {
        const float a = glm::dot(die.rotation() * normals[k], eng::kUp);
        if (a > best.alignment) best = {k + 1, a};
    }
    return best;
}

// The angle of the turn from one pose to the next, radians.
float turnBetween(const eng::quat& a, const eng::quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
    // keeps rounding from pushing the argument out of acos's range, which would give NaN. A dot
    // product of 0.7071 gives 2 * 45 = 90 degrees.
    return 2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b))));
}

// Seconds after the throw at which the die last moved more than a centimetre
// or a degree away from where it lies now.
struct Track {
    struct Pose {
        double t;
        eng::vec3 p;
        eng::quat q;
    };
    std::vector<Pose> poses;
    // Each pose is compared with the final one and not with the one before it, so a slow creep
    // counts as movement too. The poses are in order of time, so the last match wins; 0 means that
    // none was away from the final pose.
    double stillSince(const eng::Transform& now) const {
        double last = 0.0;
        for (const Pose& ps : poses) {
            const float angle = turnBetween(ps.q, now.rotation());
            if (glm::length(ps.p - now.position()) > 0.01f || angle > 0.02f) last = ps.t;
        }
        return last;
    }
};

TEST(IslandThrows, EveryDieSettlesOnTheGroundAndReadsTheFaceThatIsUp) {
    IslandDice island(2024);
    std::mt19937 pick(99);
    constexpr int kThrows = 200;
    double latestSettle = 0.0;
    int dice = 0;
    // Indexed by the face number itself, 1 to 6; slot 0 stays unused.
    int faces[7] = {};
    float minAirTurn = 1e9f;
    double allAirTurn = 0.0;
    for (int t = 0; t < kThrows; ++t) {
        // Both seeds are fixed, so the same tiles come up in the same order on every run.
        const content::GridPos from = island.land[pick() % island.land.size()];
        island.throwFrom(from);
        const std::vector<game::DiceDrop*> rolling =
            island.h.scene.findObjectsOfType<game::DiceDrop>();
        // Exactly four also means that no die of the previous throw is left in the scene.
        ASSERT_EQ(rolling.size(), 4u);
        const double thrown = island.h.scene.time().time;
        std::vector<Track> tracks(rolling.size());
        std::vector<float> airTurn(rolling.size(), 0.0f);
        std::vector<bool> read(rolling.size(), false);
        std::vector<eng::quat> lastPose(rolling.size());
        for (size_t i = 0; i < rolling.size(); ++i)
            lastPose[i] = rolling[i]->transform().rotation();
        int before = game::GameManager::Instance->stepsTomove;
        while (std::find(read.begin(), read.end(), false) != read.end()) {
            // Ends the test if a die is never read; the loop would otherwise run forever.
            ASSERT_LT(island.h.scene.time().time - thrown, 3.0) << "throw " << t;
            island.h.frame();
            const double now = island.h.scene.time().time - thrown;
            int expected = 0;
            for (size_t i = 0; i < rolling.size(); ++i) {
                // A die counts once, in the frame it is read, and its pointer is not used again
                // after that.
                if (read[i]) continue;
                game::DiceDrop& d = *rolling[i];
                // Adds up the turn frame by frame until the first landing. The sum can pass 180
                // degrees, which a single comparison of the first and last pose never could.
                if (!d.gameObject().getComponentInChildren<game::DiceChild>()->stop) {
                    airTurn[i] += turnBetween(lastPose[i], d.transform().rotation());
                    lastPose[i] = d.transform().rotation();
                }
                tracks[i].poses.push_back(
                    {now, d.transform().position(), d.transform().rotation()});
                // `checkIt` is false both before the die turns readable and after it has been
                // read; the timer tells the two apart.
                if (d.checkIt || d.timer <= game::DiceDrop::kReadAfter) continue;
                // Read in this frame: the pose now is the pose it was read in.
                read[i] = true;
                ++dice;
                const UpFace up = upFace(d.transform());
                const eng::vec3 at = d.transform().position();
                const double still = tracks[i].stillSince(d.transform());
                const std::string where = "throw " + std::to_string(t) + " from " +
                                          std::to_string(from.row) + "," +
                                          std::to_string(from.col) + ", die " + std::to_string(i);
                // A cosine of 0.99 allows a tilt of about 8 degrees.
                EXPECT_GT(up.alignment, 0.99f) << where << " is not lying flat";
                EXPECT_NEAR(at.y, content::kDieSize * 0.5f, 0.05f)
                    << where << " is not on the ground";
                EXPECT_LT(still, 1.5) << where << " was still moving late";
                latestSettle = std::max(latestSettle, still);
                expected += up.face;
                ++faces[up.face];
            }
            const int steps = game::GameManager::Instance->stepsTomove;
            // Several dice may be read in the same frame, so their sum is compared: faces 2 and 5
            // must add 7 steps. `before` then moves on, so that the next frame is judged by its
            // own gain.
            EXPECT_EQ(steps - before, expected)
                << "throw " << t << ": the faces read are not the faces up";
            before = steps;
        }
        for (float turned : airTurn) {
            minAirTurn = std::min(minAirTurn, turned);
            allAirTurn += turned;
        }
        // Leaves time for the thrown dice to be cleared away before the next throw, which expects
        // to find only its own four.
        island.h.advance(0.35);
        EXPECT_TRUE(island.dm->dropDiceList.empty());
        game::GameManager::Instance->stepsTomove = 0;
    }
    EXPECT_EQ(dice, 4 * kThrows);
    // A fair throw: 800 dice give each face about 133 times.
    for (int f = 1; f <= 6; ++f) EXPECT_GT(faces[f], 90) << "face " << f;
    // They tumble on the way down rather than fall square.
    const double meanAirTurn = allAirTurn / dice;
    EXPECT_GT(meanAirTurn, glm::radians(180.0));
    std::printf(
        "dice lay still at the latest %.2f s after the throw; in the air they turned "
        "%.0f degrees on average, %.0f at the least\n",
        latestSettle, glm::degrees(meanAirTurn), glm::degrees(minAirTurn));
}

}  // namespace

namespace {

// Tiles as the board makes them: solid boxes tagged "Ground" on the Ground
// layer with their tops at y = 0, one per square of land, 6 apart.
struct StripBoard {
    // Land in one column of squares, from z = `southZ` to z = `northZ` (tile centres).
    StripBoard(float southZ, float northZ) {
        h.load([&](eng::Scene& s) {
            // The small margin keeps rounding in z from losing the northernmost tile. From 0 to 30
            // this makes six tiles; equal ends make a single one.
            for (float z = southZ; z <= northZ + 0.01f; z += 6.0f) {
                eng::GameObject& t = s.createObject("Tile");
                t.setTag("Ground");
                t.setLayer(eng::Layer::Ground);
                // A box 7 high centred at -3.5 puts the top at y = 0. At 5.82 wide and 6 apart,
                // neighbouring tiles leave a gap of 0.18.
                t.transform().setPosition({0.0f, -3.5f, z});
                t.addComponent<eng::BoxCollider>(eng::vec3(5.82f, 7.0f, 5.82f));
            }
            eng::GameObject& p = s.createObject("Player");
            player = &p;
            eng::GameObject& point = s.createObject("DiceSpawn");
            spawn = &point.addComponent<game::DiceSpawnPoint>();
            spawn->target = &p;
            spawn->offset = content::kDiceSpawnOffset;
        });
        h.frame();
    }
    testing_support::Headless h;
    eng::GameObject* player = nullptr;
    game::DiceSpawnPoint* spawn = nullptr;
};

TEST(ThrowPoint, SlidesAlongTheBoardUntilTheDiceLandOnTiles) {
    StripBoard board(0.0f, 30.0f);  // water just south of the player's tile
    const eng::vec3 at{0.0f, 0.0f, 0.0f};
    // Makes sure that the unshifted place loses some samples to the water, so that the search has
    // something to improve.
    ASSERT_LT(board.spawn->landingOnTiles(at + content::kDiceSpawnOffset),
              board.spawn->landingSamples());
    const eng::vec3 from = board.spawn->placeFor(at);
    EXPECT_EQ(board.spawn->landingOnTiles(from), board.spawn->landingSamples());
    EXPECT_GT(from.z, at.z) << "away from the water";
    EXPECT_LE(from.z - at.z, board.spawn->shiftStep * static_cast<float>(board.spawn->maxShifts));
    // The search may slide the point along the board but must keep its height.
    EXPECT_FLOAT_EQ(from.y, content::kDiceSpawnOffset.y);
}

TEST(ThrowPoint, IsPlacedBesideThePlayerAsTheDiceAreThrown) {
    StripBoard board(-30.0f, 30.0f);
    board.player->transform().setPosition({0.0f, 0.0f, 12.0f});
    // A frame after the player has moved must leave the point where it was; only placeNow brings
    // it along.
    board.h.frame();
    const eng::vec3 beside = eng::vec3(0.0f, 0.0f, 12.0f) + content::kDiceSpawnOffset;
    EXPECT_NE(board.spawn->transform().position(), beside) << "nothing looks for room per frame";
    board.spawn->placeNow();
    EXPECT_EQ(board.spawn->transform().position(), beside) << "room enough right beside him";
}

TEST(ThrowPoint, KeepsTheDiceOffTilesWithATreeOrABuilding) {
    StripBoard board(-30.0f, 30.0f);
    const eng::vec3 at{0.0f, 0.0f, 0.0f};
    const int all = board.spawn->landingSamples();
    // With the strip reaching far to both sides, every sample lands before the building is added,
    // so a later drop in the count comes from the building alone.
    ASSERT_EQ(board.spawn->landingOnTiles(at + content::kDiceSpawnOffset), all);
    // The tile just behind the player holds a building.
    for (eng::GameObject* t : board.h.scene.findWithTag("Ground")) {
        // Picks the tile centred at z = -6, the one next to the player's own at 0.
        if (std::abs(t->transform().position().z + 6.0f) < 0.1f)
            t->addComponent<game::Node>().isSpecial = true;
    }
    // No frame runs after the node is added, so the count has to look at the tiles as they are at
    // the moment of the call.
    EXPECT_LT(board.spawn->landingOnTiles(at + content::kDiceSpawnOffset), all);
    const eng::vec3 from = board.spawn->placeFor(at);
    EXPECT_EQ(board.spawn->landingOnTiles(from), all);
    EXPECT_GT(from.z, at.z) << "clear of the building behind";
}

TEST(ThrowPoint, TakesTheMostLandWhereNoLineFits) {
    StripBoard board(0.0f, 0.0f);  // a single tile
    const eng::vec3 from = board.spawn->placeFor({0.0f, 0.0f, 0.0f});
    const int best = board.spawn->landingOnTiles(from);
    EXPECT_GT(best, 0);
    EXPECT_LT(best, board.spawn->landingSamples());
    // The player stands at the origin, so the offset alone is the unshifted place. The result may
    // not be worse than that one, even though no place gets every sample onto land.
    EXPECT_GE(best, board.spawn->landingOnTiles(content::kDiceSpawnOffset));
}

}  // namespace
