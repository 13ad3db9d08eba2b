// Frames of the island at rest against a board of four times its tiles: the
// island's squares repeated two by two (the copies are plain land of the start
// area, with nothing on them). Idle frames after start-up, headless at 1/60 s,
// and the worst frame of the start, which holds the neighbour discovery.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace {

content::IslandData scaled(int times) {
    content::IslandData island = content::loadIslandFile(STEPSTONE_CONTENT_FILE);
    if (times == 1) return island;
    const int rows = island.rows;
    const int cols = island.cols;
    std::vector<std::vector<content::Square>> squares(static_cast<size_t>(rows * times));
    for (int r = 0; r < rows * times; ++r) {
        for (int c = 0; c < cols * times; ++c) {
            content::Square sq =
                island.squares[static_cast<size_t>(r % rows)][static_cast<size_t>(c % cols)];
            if (r >= rows || c >= cols) sq.area = 0;  // the copies are open land or water
            squares[static_cast<size_t>(r)].push_back(sq);
        }
    }
    island.squares = std::move(squares);
    island.rows = rows * times;
    island.cols = cols * times;
    return island;
}

void BM_IdleFrames(benchmark::State& state) {
    const int times = static_cast<int>(state.range(0));
    const content::IslandData island = scaled(times);
    std::vector<double> idle;
    double startWorst = 0.0;
    size_t colliders = 0;
    for (auto _ : state) {
        eng::Scene scene(7);
        scene.log().setQuiet(true);
        scene.input().setScreenSize({540.0f, 960.0f});
        scene.load(content::islandScene(island));
        for (int i = 0; i < 600; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            scene.tick(1.0f / 60.0f);
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                    .count();
            // The first frame runs every start step; the discovery comes at 0.8 s.
            if (i > 0 && i < 120) startWorst = std::max(startWorst, us);
            if (i >= 120) idle.push_back(us);
        }
        colliders = scene.system<eng::PhysicsWorld>().colliderCount();
    }
    std::sort(idle.begin(), idle.end());
    state.counters["tiles"] = island.rows * island.cols;
    state.counters["colliders"] = static_cast<double>(colliders);
    state.counters["median_idle_us"] = idle[idle.size() / 2];
    state.counters["p99_idle_us"] = idle[idle.size() * 99 / 100];
    state.counters["worst_start_frame_us"] = startWorst;
    state.counters["nproc"] = static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
}

}  // namespace

BENCHMARK(BM_IdleFrames)
    ->ArgName("times")
    ->Arg(1)
    ->Arg(2)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
