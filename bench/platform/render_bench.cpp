// Offscreen frames of a full-size island on llvmpipe (or whatever GL the
// machine has): 600 tiles and 100 props at 720 x 1280.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>

#include "app/frame_gather.h"
#include "app/test_scene.h"
#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"
#include "engine/platform/offscreen_context.h"
#include "engine/platform/offscreen_renderer.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

struct Island {
    eng::Scene scene{1};
    eng::RenderFrame frame;

    // The engine's test island, or with `game` the game's own at play.
    explicit Island(bool game = false) {
        scene.log().setQuiet(true);
        scene.input().setScreenSize(eng::vec2(kWidth, kHeight));
        if (game) {
            scene.load(content::islandScene(content::loadIslandFile(STEPSTONE_CONTENT_FILE)));
        } else {
            scene.load([](eng::Scene& s) {
                app::buildTestScene(s, {.columns = 24, .rows = 25, .props = 100});
            });
        }
        for (int i = 0; i < (game ? 120 : 3); ++i) scene.tick(1.0f / 60.0f);
        frame.width = kWidth;
        frame.height = kHeight;
        app::gatherFrame(scene, frame);
    }
};

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void setCounters(benchmark::State& state, const eng::GlRenderer& r, const Island& island) {
    const eng::RenderStats& s = r.stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["shadow_draw_calls"] = s.shadowDrawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["items"] = static_cast<double>(island.frame.items.size());
    state.counters["ui_quads"] = static_cast<double>(island.frame.ui.size());
    state.counters["peak_rss_MB"] = peakRssMb();
    state.counters["nproc"] = static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
    state.counters["msaa_used"] = r.msaaSamples();
    state.counters["taps_used"] = r.shadowTaps();
    state.counters["shadow_map_used"] = r.shadowMapSize();
    state.counters["still_shadow_reused"] = s.stillShadowReuses;
}

// Draw and wait for the GPU. Arguments: multisampling samples (-1: the
// renderer's choice for this GL), shadow map size, shadow taps (0: its choice).
// {4, 2048, 9} is how every frame was drawn before the renderer chose by GL.
void BM_OffscreenFrame(benchmark::State& state) {
    if (const std::string why = eng::OffscreenContext::unavailableReason(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    Island island(state.range(3) != 0);
    eng::RendererOptions options;
    options.msaaSamples = static_cast<int>(state.range(0));
    options.shadowMapSize = static_cast<int>(state.range(1));
    options.shadowTaps = static_cast<int>(state.range(2));
    eng::OffscreenRenderer offscreen(options);
    eng::GlRenderer& r = offscreen.renderer();
    r.draw(island.frame);  // uploads and shader warm-up stay out of the timing
    r.finish();
    for (auto _ : state) {
        r.draw(island.frame);
        r.finish();
    }
    setCounters(state, r, island);
}
BENCHMARK(BM_OffscreenFrame)
    ->ArgNames({"msaa", "shadow", "taps", "game"})
    ->Args({4, 2048, 9, 1})
    ->Args({-1, -1, 0, 1})
    ->Args({-1, 2048, 0, 1})
    ->Args({-1, 0, 0, 1})
    ->Args({4, 2048, 9, 0})
    ->Args({-1, -1, 0, 0})
    ->Args({0, 2048, 4, 0})
    ->Args({4, 2048, 1, 0})
    ->Args({0, 0, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What a screenshot costs on top: the frame and its read-back.
void BM_OffscreenFrameWithReadback(benchmark::State& state) {
    if (const std::string why = eng::OffscreenContext::unavailableReason(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    Island island;
    eng::OffscreenRenderer offscreen;
    offscreen.render(island.frame);
    for (auto _ : state) benchmark::DoNotOptimize(offscreen.render(island.frame));
    setCounters(state, offscreen.renderer(), island);
}
BENCHMARK(BM_OffscreenFrameWithReadback)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scene side of a frame: one tick plus gathering the world and the interface.
void BM_TickAndGather(benchmark::State& state) {
    Island island;
    for (auto _ : state) {
        island.scene.tick(1.0f / 60.0f);
        app::gatherFrame(island.scene, island.frame);
        benchmark::DoNotOptimize(island.frame.items.data());
    }
    state.counters["items"] = static_cast<double>(island.frame.items.size());
    state.counters["nproc"] = static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
}
BENCHMARK(BM_TickAndGather)->Unit(benchmark::kMicrosecond);

}  // namespace
