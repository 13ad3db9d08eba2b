// The first frames of a returning player: a progress with every area open and
// the buildings up, restored at start. The start steps and the first physics
// step then carry the whole board at once, under the start screen.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"
#include "game/shell/guided_player.h"

namespace {

using Entries = std::vector<std::pair<std::string, eng::KeyValueStore::Value>>;

void put(eng::KeyValueStore& store, const Entries& entries) {
    for (const auto& [key, value] : entries) store.set(key, value);
}

// The progress after the guided player's 300 turns: the whole objective chain.
const Entries& returningProgress(const content::IslandData& island) {
    // Runs the long play once per process, on the first call; later calls get the same entries
    // whatever island they pass.
    static const Entries entries = [&] {
        eng::Scene scene(1);
        scene.log().setQuiet(true);
        scene.input().setScreenSize({540.0f, 960.0f});
        scene.load(content::islandScene(island));
        std::ostringstream sink;
        game::GuidedPlayer player(300, 1, sink);
        // The bound allows 120 game seconds for each of the 300 turns, 300 * 60 * 120 = 2,160,000
        // frames, so a stuck player cannot loop forever; the play ends sooner once beforeFrame
        // returns false.
        for (long i = 0; i < 300L * 60 * 120 && player.beforeFrame(scene); ++i) {
            scene.tick(1.0f / 60.0f);
        }
        return scene.system<eng::KeyValueStore>().entries();
    }();
    return entries;
}

void BM_ReturningStartFrames(benchmark::State& state) {
    const content::IslandData island = content::loadIslandFile(STEPSTONE_CONTENT_FILE);
    const Entries& progress = returningProgress(island);
    std::vector<double> first, second, third, worst;
    for (auto _ : state) {
        eng::Scene scene(1);
        scene.log().setQuiet(true);
        scene.input().setScreenSize({540.0f, 960.0f});
        // The store is filled before the load and the first tick, so the start steps find the
        // progress already there; each iteration gets a new scene and so starts from the same
        // entries.
        put(scene.system<eng::KeyValueStore>(), progress);
        scene.load(content::islandScene(island));
        double worstUs = 0.0;
        for (int i = 0; i < 300; ++i) {
            // Only the tick lies between the two clock readings, so building and loading the scene
            // stay out of the counters, though the benchmark's own time includes them.
            const auto t0 = std::chrono::steady_clock::now();
            scene.tick(1.0f / 60.0f);
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                    .count();
            if (i == 0) first.push_back(us);
            if (i == 1) second.push_back(us);
            if (i == 2) third.push_back(us);
            worstUs = std::max(worstUs, us);
        }
        worst.push_back(worstUs);
    }
    // Takes its vector by value, so the sort leaves the caller's samples in order. With nine runs
    // it picks index 9 / 2 = 4, the fifth smallest; no samples give 0.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["keys"] = static_cast<double>(progress.size());
    state.counters["frame1_us"] = median(first);
    state.counters["frame2_us"] = median(second);
    state.counters["frame3_us"] = median(third);
    state.counters["worst_frame_us"] = median(worst);
}

}  // namespace

BENCHMARK(BM_ReturningStartFrames)->Iterations(9)->Unit(benchmark::kMillisecond);
