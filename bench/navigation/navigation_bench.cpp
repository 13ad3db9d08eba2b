// Navigation costs on a board of the game's size: building the mesh from ~600
// tiles of 2 x 2 units, one crowd step, one path query across the board; and on
// the shipped island's ground: an area opening, at once and a few tiles a
// frame, a pet lying down or getting up, and the whole island built.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/island_data.h"
#include "engine/core/scene.h"
#include "engine/services/navigation_mesh_agent.h"
#include "engine/services/navigation_mesh_obstacle.h"
#include "engine/services/navigation_mesh_system.h"

using namespace eng;

namespace {

constexpr int kCols = 32;
constexpr int kRows = 24;

// Islands of 7 x 7 tiles in a 32 x 24 grid, parted by single strips of water
// and joined by one-tile bridges: 612 tiles.
bool isTile(int r, int c) {
    const bool waterCol = c % 8 == 7 && r % 8 != 3;
    const bool waterRow = r % 8 == 7 && c % 8 != 3;
    return !waterCol && !waterRow;
}

std::vector<NavBox> board() {
    std::vector<NavBox> boxes;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            if (!isTile(r, c)) continue;
            const float x = 2.0f * static_cast<float>(c);
            const float z = 2.0f * static_cast<float>(r);
            boxes.push_back({{x, -0.5f, z}, {x + 2.0f, 0.0f, z + 2.0f}});
        }
    }
    return boxes;
}

vec3 tile(int r, int c) {
    return {2.0f * c + 1.0f, 0.0f, 2.0f * r + 1.0f};
}

// The argument is the cell size in hundredths of a unit.
void BM_BuildBoard(benchmark::State& state) {
    Scene scene;
    NavMeshSystem& nav = scene.system<NavMeshSystem>();
    NavMeshSettings settings;
    settings.cellSize = static_cast<float>(state.range(0)) / 100.0f;
    nav.setSettings(settings);
    const std::vector<NavBox> boxes = board();
    for (auto _ : state) {
        nav.clear();  // or the build would find every tile as it was
        nav.build(boxes);
        benchmark::DoNotOptimize(nav.polygonCount());
    }
    state.counters["tiles"] = static_cast<double>(boxes.size());
    state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_BuildBoard)->Arg(50)->Arg(25)->Unit(benchmark::kMillisecond);

// Two agents crossing the board back and forth, one frame of the crowd each.
void BM_CrowdStepTwoAgents(benchmark::State& state) {
    Scene scene;
    NavMeshSystem& nav = scene.system<NavMeshSystem>();
    nav.build(board());
    const vec3 ends[2][2] = {{tile(1, 1), tile(21, 29)}, {tile(21, 1), tile(1, 29)}};
    NavMeshAgent* agents[2];
    int leg[2] = {1, 1};
    for (int i = 0; i < 2; ++i) {
        GameObject& o = scene.createObject("agent");
        o.transform().setPosition(ends[i][0]);
        agents[i] = &o.addComponent<NavMeshAgent>();
        agents[i]->setDestination(ends[i][1]);
    }
    for (auto _ : state) {
        nav.framePhase(1.0f / 60.0f);
        for (int i = 0; i < 2; ++i) {
            if (!agents[i]->hasPath()) {
                leg[i] ^= 1;
                agents[i]->setDestination(ends[i][leg[i]]);
            }
        }
    }
}
BENCHMARK(BM_CrowdStepTwoAgents)->Unit(benchmark::kMicrosecond);

// Two pets given their owner's spot every frame while the owner walks on.
void BM_CrowdStepTwoFollowers(benchmark::State& state) {
    Scene scene;
    NavMeshSystem& nav = scene.system<NavMeshSystem>();
    nav.build(board());
    NavMeshAgent* pets[2];
    for (int i = 0; i < 2; ++i) {
        GameObject& o = scene.createObject("pet");
        o.transform().setPosition(tile(3, 1 + i));
        pets[i] = &o.addComponent<NavMeshAgent>();
    }
    vec3 owner = tile(3, 3);
    float step = 2.0f / 60.0f;
    for (auto _ : state) {
        owner.x += step;
        if (owner.x > tile(3, 29).x || owner.x < tile(3, 3).x) step = -step;
        pets[0]->setDestination(owner + vec3(-1.0f, 0, 0.5f));
        pets[1]->setDestination(owner + vec3(-1.0f, 0, -0.5f));
        nav.framePhase(1.0f / 60.0f);
    }
}
BENCHMARK(BM_CrowdStepTwoFollowers)->Unit(benchmark::kMicrosecond);

// A pet lies down or gets up beside two walking agents: the frame phase that
// follows rebuilds the mesh and places both agents on it again.
void BM_FrameWithObstacleSwitched(benchmark::State& state) {
    Scene scene;
    NavMeshSystem& nav = scene.system<NavMeshSystem>();
    nav.build(board());
    for (int i = 0; i < 2; ++i) {
        GameObject& o = scene.createObject("agent");
        o.transform().setPosition(tile(1 + i, 1));
        o.addComponent<NavMeshAgent>().setDestination(tile(21, 29));
    }
    GameObject& pet = scene.createObject("pet");
    pet.transform().setPosition(tile(3, 3));
    NavMeshObstacle& obstacle = pet.addComponent<NavMeshObstacle>();
    bool on = true;
    for (auto _ : state) {
        on = !on;
        obstacle.setEnabled(on);
        nav.framePhase(1.0f / 60.0f);
    }
}
BENCHMARK(BM_FrameWithObstacleSwitched)->Unit(benchmark::kMillisecond);

void BM_FindPathAcrossTheBoard(benchmark::State& state) {
    Scene scene;
    NavMeshSystem& nav = scene.system<NavMeshSystem>();
    nav.build(board());
    size_t corners = 0;
    for (auto _ : state) {
        const std::vector<vec3> path = nav.findPath(tile(1, 1), tile(21, 29));
        corners = path.size();
        benchmark::DoNotOptimize(corners);
    }
    state.counters["corners"] = static_cast<double>(corners);
}
BENCHMARK(BM_FindPathAcrossTheBoard)->Unit(benchmark::kMicrosecond);

// ---- the shipped island ------------------------------------------------------

const content::IslandData& island() {
    static const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    return data;
}

// The pets' ground as the game lays it: a box a tile pitch wide under every
// land square of the areas open.
std::vector<NavBox> islandGround(int areasOpen) {
    const content::IslandData& d = island();
    std::vector<NavBox> boxes;
    for (int r = 0; r < d.rows; ++r) {
        for (int c = 0; c < d.cols; ++c) {
            const content::Square& sq = d.square({r, c});
            if (!sq.land || sq.area > areasOpen) continue;
            const vec3 at = d.tileCentre({r, c});
            boxes.push_back(NavBox::fromCenterSize({at.x, -0.5f, at.z}, {d.pitch, 1.0f, d.pitch}));
        }
    }
    return boxes;
}

// Two pets standing beside the player's start.
void twoPets(Scene& scene) {
    const vec3 start = island().tileCentre(island().playerStart);
    for (int i = 0; i < 2; ++i) {
        GameObject& o = scene.createObject("pet");
        o.transform().setPosition(start + vec3(1.5f * static_cast<float>(i) - 0.75f, 0.0f, 1.5f));
        o.addComponent<NavMeshAgent>();
    }
}

// The argument is the area that opens; the ones before it are open already.
// All of the tiles the new land reaches, made in one go.
void BM_IslandAreaOpensAtOnce(benchmark::State& state) {
    const int area = static_cast<int>(state.range(0));
    const std::vector<NavBox> before = islandGround(area - 1);
    const std::vector<NavBox> after = islandGround(area);
    Scene scene;
    NavMeshSystem& nav = scene.system<NavMeshSystem>();
    twoPets(scene);
    for (auto _ : state) {
        state.PauseTiming();
        nav.build(before);
        state.ResumeTiming();
        nav.build(after);
    }
    state.counters["tiles_made"] = nav.tilesRebuilt();
}
BENCHMARK(BM_IslandAreaOpensAtOnce)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

// The same land added as the game adds it, a few tiles a frame: the time is
// that of one frame phase while tiles wait.
void BM_IslandAreaOpensFrame(benchmark::State& state) {
    const int area = static_cast<int>(state.range(0));
    const std::vector<NavBox> before = islandGround(area - 1);
    const std::vector<NavBox> after = islandGround(area);
    Scene scene;
    NavMeshSystem& nav = scene.system<NavMeshSystem>();
    twoPets(scene);
    int frames = 0, opened = 0;
    for (auto _ : state) {
        if (nav.tilesPending() == 0) {
            state.PauseTiming();
            nav.build(before);
            nav.buildOverFrames(after);
            ++opened;
            state.ResumeTiming();
        }
        nav.framePhase(1.0f / 60.0f);
        ++frames;
    }
    state.counters["frames_an_area"] = static_cast<double>(frames) / std::max(opened, 1);
}
BENCHMARK(BM_IslandAreaOpensFrame)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

// A pet lies down or gets up beside the player on the whole open island, with
// the other pet standing by: the frame phase that follows.
void BM_IslandFrameWithPetSwitched(benchmark::State& state) {
    Scene scene;
    NavMeshSystem& nav = scene.system<NavMeshSystem>();
    nav.build(islandGround(3));
    twoPets(scene);
    GameObject& pet = scene.createObject("resting pet");
    pet.transform().setPosition(island().tileCentre(island().playerStart) + vec3(2, 0, -1));
    NavMeshObstacle& obstacle = pet.addComponent<NavMeshObstacle>();
    obstacle.radius = 0.7f;
    obstacle.height = 1.5f;
    bool on = true;
    for (auto _ : state) {
        on = !on;
        obstacle.setEnabled(on);
        nav.framePhase(1.0f / 60.0f);
    }
    state.counters["tiles_made"] = nav.tilesRebuilt();
}
BENCHMARK(BM_IslandFrameWithPetSwitched)->Unit(benchmark::kMicrosecond);

// The whole open island built from nothing, as at the start of play.
void BM_IslandBuildWhole(benchmark::State& state) {
    Scene scene;
    NavMeshSystem& nav = scene.system<NavMeshSystem>();
    const std::vector<NavBox> boxes = islandGround(3);
    for (auto _ : state) {
        nav.clear();
        nav.build(boxes);
    }
    state.counters["tiles"] = nav.tilesRebuilt();
    state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_IslandBuildWhole)->Unit(benchmark::kMillisecond);

}  // namespace
