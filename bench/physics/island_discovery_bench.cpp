// The shipped island's neighbour discovery, frame by frame: every tile switches
// its four probes on (in a frame's per-frame pass, as the start's delayed call
// does), and the next frame's physics step finds the neighbours, with the
// game's own probe and tile components hearing the contacts.
//
// Each round first switches every probe off again and lets a frame pass, so
// that each discovery starts from the board as the start leaves it.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

std::vector<eng::GameObject*> probesOf(const game::GameManager& gm) {
    std::vector<eng::GameObject*> probes;
    for (const eng::Ref<game::Node>& n : gm.nodes) {
        for (const eng::Ref<eng::GameObject>& p : n->checkers) {
            if (p) probes.push_back(p.get());
        }
    }
    return probes;
}

size_t linksOf(const game::GameManager& gm) {
    size_t links = 0;
    for (const eng::Ref<game::Node>& n : gm.nodes) links += n->connections.size();
    return links;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void loadIsland(eng::Scene& scene, const content::IslandData& island) {
    scene.log().setQuiet(true);
    scene.input().setScreenSize({540.0f, 960.0f});
    scene.load(content::islandScene(island));
}

// The start's discovery, on a freshly loaded island: the frame whose delayed
// call switches the probes on, and the next one, whose physics step finds the
// neighbours.
void BM_IslandDiscovery(benchmark::State& state) {
    const content::IslandData island = content::loadIslandFile(STEPSTONE_CONTENT_FILE);
    std::vector<double> on, step;
    size_t links = 0, probeCount = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eng::Scene scene(7);
        loadIsland(scene, island);
        scene.tick(1.0f / 60.0f);  // every start step
        const std::vector<eng::GameObject*> probes = probesOf(*game::GameManager::Instance);
        probeCount = probes.size();
        state.ResumeTiming();
        const auto anyOn = [&] {
            return std::any_of(probes.begin(), probes.end(),
                               [](const eng::GameObject* p) { return p->activeSelf(); });
        };
        double before = 0.0;
        for (int i = 0; i < 120; ++i) {
            const auto t0 = Clock::now();
            scene.tick(1.0f / 60.0f);
            const double us = micros(Clock::now() - t0);
            state.PauseTiming();
            const bool switchedOn = anyOn();
            state.ResumeTiming();
            if (switchedOn) {
                before = us;
                const auto t1 = Clock::now();
                scene.tick(1.0f / 60.0f);
                step.push_back(micros(Clock::now() - t1));
                on.push_back(before);
                break;
            }
        }
        state.PauseTiming();
        links = linksOf(*game::GameManager::Instance);
        state.ResumeTiming();
    }
    state.counters["probes"] = static_cast<double>(probeCount);
    state.counters["links"] = static_cast<double>(links);
    state.counters["on_frame_us"] = median(on);      // the frame that switches the probes on
    state.counters["step_frame_us"] = median(step);  // the next, whose physics step finds them
    state.counters["nproc"] = static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
}

// Discovery again on the same board, as after an area unlock: every probe is
// switched off and a frame passes first, so that each round starts from the
// board as the start leaves it.
void BM_IslandRediscovery(benchmark::State& state) {
    const content::IslandData island = content::loadIslandFile(STEPSTONE_CONTENT_FILE);
    eng::Scene scene(7);
    loadIsland(scene, island);
    // Past the start's own discovery and the move search's tables.
    for (int i = 0; i < 150; ++i) scene.tick(1.0f / 60.0f);
    game::GameManager& gm = *game::GameManager::Instance;
    const std::vector<eng::GameObject*> probes = probesOf(gm);
    std::vector<double> on, step;
    for (auto _ : state) {
        state.PauseTiming();
        for (eng::GameObject* p : probes) p->setActive(false);
        scene.tick(1.0f / 60.0f);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        gm.findConnection();
        const auto t1 = Clock::now();
        // A frame at 1/60 s holds one physics step, now and then none.
        const long steps = scene.time().fixedStepCount;
        while (scene.time().fixedStepCount == steps) scene.tick(1.0f / 60.0f);
        on.push_back(micros(t1 - t0));
        step.push_back(micros(Clock::now() - t1));
    }
    state.counters["probes"] = static_cast<double>(probes.size());
    state.counters["links"] = static_cast<double>(linksOf(gm));
    state.counters["on_us"] = median(on);      // the probes switching on
    state.counters["step_us"] = median(step);  // the frame whose physics step finds them
    state.counters["nproc"] = static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
}

}  // namespace

BENCHMARK(BM_IslandDiscovery)->Unit(benchmark::kMicrosecond)->Iterations(20)->Repetitions(3);
BENCHMARK(BM_IslandRediscovery)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(3);
