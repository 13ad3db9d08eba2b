// Offscreen frames of a full-size island on llvmpipe (or whatever GL the
// machine has): 600 tiles and 100 props at 720 x 1280.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>

#include <epoxy/gl.h>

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

// CPU seconds of every thread of the process (llvmpipe draws on a pool of
// threads), steadier than the wall clock on a shared machine.
double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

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
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        r.draw(island.frame);
        r.finish();
    }
    state.counters["cpu_ms_all_threads"] =
        (processCpuSeconds() - cpuBefore) * 1e3 / static_cast<double>(state.iterations());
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

// Stands in for the window: a plain colour renderbuffer of the window's size
// (made on the current context, which must outlive it).
struct WindowTarget {
    GLuint framebuffer = 0, color = 0;
    WindowTarget() {
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    }
    ~WindowTarget() {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &color);
    }
    WindowTarget(const WindowTarget&) = delete;
    WindowTarget& operator=(const WindowTarget&) = delete;
};

// A frame as the window gets it: drawn, then presented into a target of the
// window's size (a plain colour renderbuffer standing in for the window).
// Argument: edge smoothing (0 off, 1 on; on software GL the renderer's choice
// is on), with multisampling left to the renderer.
void BM_PresentedFrame(benchmark::State& state) {
    if (const std::string why = eng::OffscreenContext::unavailableReason(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    Island island(true);
    eng::RendererOptions options;
    options.edgeSmoothing = static_cast<int>(state.range(0));
    eng::OffscreenRenderer offscreen(options);
    eng::GlRenderer& r = offscreen.renderer();
    const WindowTarget target;
    const GLuint window = target.framebuffer;
    r.draw(island.frame);
    r.present(window, kWidth, kHeight);
    r.finish();
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        r.draw(island.frame);
        r.present(window, kWidth, kHeight);
        r.finish();
    }
    state.counters["cpu_ms_all_threads"] =
        (processCpuSeconds() - cpuBefore) * 1e3 / static_cast<double>(state.iterations());
    setCounters(state, r, island);
    state.counters["smoothing_used"] = r.edgeSmoothing() ? 1 : 0;
}
BENCHMARK(BM_PresentedFrame)
    ->ArgName("smoothing")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Only the way out of a frame drawn once: the copy to the window, through the
// edge smoothing when it is on. The frame around it is noisier than the pass
// itself on a shared machine. Argument: edge smoothing (0 off, 1 on).
void BM_PresentOnly(benchmark::State& state) {
    if (const std::string why = eng::OffscreenContext::unavailableReason(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    Island island(true);
    eng::RendererOptions options;
    options.edgeSmoothing = static_cast<int>(state.range(0));
    eng::OffscreenRenderer offscreen(options);
    eng::GlRenderer& r = offscreen.renderer();
    const WindowTarget target;
    const GLuint window = target.framebuffer;
    r.draw(island.frame);
    r.draw(island.frame);
    r.present(window, kWidth, kHeight);
    r.finish();
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        r.present(window, kWidth, kHeight);
        r.finish();
    }
    state.counters["cpu_ms_all_threads"] =
        (processCpuSeconds() - cpuBefore) * 1e3 / static_cast<double>(state.iterations());
    state.counters["nproc"] = static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
    state.counters["smoothing_used"] = r.edgeSmoothing() ? 1 : 0;
}
BENCHMARK(BM_PresentOnly)
    ->ArgName("smoothing")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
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
