// Navigation costs on a board of the game's size: building the mesh from ~600
// tiles of 2 x 2 units (rebuilt in play when an area opens or an obstacle
// changes), one crowd step, and one path query across the board.

#include <benchmark/benchmark.h>

#include <vector>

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

}  // namespace
