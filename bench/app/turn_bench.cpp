// The cost of whole turns on the island, frame by frame: the built-in player
// taps the dice, a lit tile, and waits for the walk, headless at 1/60 s.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <vector>

#include "game/shell/autoplay.h"
#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"

namespace {

void BM_IslandTurnFrames(benchmark::State& state) {
    const content::IslandData island = content::loadIslandFile(STEPSTONE_CONTENT_FILE);
    std::vector<double> frameMicros;
    double firstFrame = 0.0;
    double startWorst = 0.0;  // up to 2 s: neighbour discovery and the move search's tables
    std::vector<double> playMicros;
    long turns = 0;
    for (auto _ : state) {
        eng::Scene scene(7);
        scene.log().setQuiet(true);
        scene.input().setScreenSize({540.0f, 960.0f});
        scene.load(content::islandScene(island));
        std::ostringstream sink;
        game::AutoPlayer player(static_cast<int>(state.range(0)), 7, sink);
        for (int i = 0; i < 60 * 60 * 20 && player.beforeFrame(scene); ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            scene.tick(1.0f / 60.0f);
            const auto t1 = std::chrono::steady_clock::now();
            const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
            // The first frame builds the glyph atlas and runs every start step.
            if (i == 0) {
                firstFrame = std::max(firstFrame, us);
            } else {
                frameMicros.push_back(us);
                if (i < 120) {
                    startWorst = std::max(startWorst, us);
                } else {
                    playMicros.push_back(us);
                }
            }
        }
        if (player.failed()) state.SkipWithError(player.failure().c_str());
        turns += player.turnsPlayed();
    }
    std::sort(frameMicros.begin(), frameMicros.end());
    if (!frameMicros.empty()) {
        state.counters["median_frame_us"] = frameMicros[frameMicros.size() / 2];
        state.counters["p99_frame_us"] = frameMicros[frameMicros.size() * 99 / 100];
        state.counters["worst_frame_us"] = frameMicros.back();
        state.counters["first_frame_us"] = firstFrame;
        state.counters["worst_start_frame_us"] = startWorst;
        std::sort(playMicros.begin(), playMicros.end());
        if (!playMicros.empty()) {
            state.counters["worst_play_frame_us"] = playMicros.back();
            state.counters["p99_play_frame_us"] = playMicros[playMicros.size() * 99 / 100];
        }
        state.counters["frames_per_turn"] =
            static_cast<double>(frameMicros.size()) / static_cast<double>(std::max(1L, turns));
    }
}

}  // namespace

BENCHMARK(BM_IslandTurnFrames)->Arg(10)->Iterations(3)->Unit(benchmark::kMillisecond);
