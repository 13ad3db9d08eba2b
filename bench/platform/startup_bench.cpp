// Start-up: from process start to the first rendered frame, and the peak
// memory of such a run; then the same steps in-process, one by one.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/frame_gather.h"
#include "app/test_scene.h"
#include "engine/core/scene.h"
#include "engine/platform/offscreen_context.h"
#include "engine/platform/offscreen_renderer.h"

extern char** environ;

namespace {

// With `cold`, the GL driver's own shader cache is switched off for the child.
pid_t spawn(std::vector<std::string>& args, bool cold = false) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    if (cold) env.emplace_back("MESA_SHADER_CACHE_DISABLE=true");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

bool succeeded(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the program to completion; false when it failed.
bool runProgram(std::vector<std::string> args, bool cold = false) {
    const pid_t pid = spawn(args, cold);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && succeeded(status);
}

// The program's peak resident memory in MB, or a negative value when it failed.
// The kernel's own maximum (wait4) would start from this benchmark's memory,
// which the child shares until it execs, so read the child's high-water mark
// from /proc instead, every millisecond until it exits.
double peakMemoryMb(std::vector<std::string> args, bool cold = false) {
    const pid_t pid = spawn(args, cold);
    if (pid <= 0) return -1.0;
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    long peakKb = 0;
    int exitStatus = 0;
    while (waitpid(pid, &exitStatus, WNOHANG) == 0) {
        std::ifstream in(status);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("VmHWM:", 0) == 0) peakKb = std::max(peakKb, std::stol(line.substr(6)));
        }
        usleep(1000);
    }
    return succeeded(exitStatus) ? static_cast<double>(peakKb) / 1024.0 : -1.0;
}

std::filesystem::path scratch(const char* name) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("stepstone-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

// The whole program: start, build the island, one frame, render it offscreen,
// write the PNG, exit. Argument 0 stops after one simulated frame with nothing
// rendered; 1 adds the screenshot, with the shaders kept from the run before
// (the game's program binaries and the driver's own cache); 2 starts cold,
// with neither.
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    const bool render = state.range(0) != 0;
    const bool cold = state.range(0) == 2;
    const std::string save = scratch("progress.db").string();
    std::vector<std::string> args = {STEPSTONE_BINARY, "--headless", "--frames", "1",
                                     "--size",         "720x1280",   "--save",   save};
    if (render) {
        args.push_back("--screenshot");
        args.push_back(scratch("first.png").string());
    }
    const std::filesystem::path shaders = std::filesystem::path(save).parent_path() / "shaders";
    if (render && !cold) runProgram(args);  // the run that keeps the shaders
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            std::filesystem::remove_all(shaders);
            state.ResumeTiming();
        }
        if (!runProgram(args, cold)) {
            state.SkipWithError("stepstone failed");
            return;
        }
    }
    if (cold) std::filesystem::remove_all(shaders);
    state.counters["peak_rss_MB"] = peakMemoryMb(args, cold);
    std::filesystem::remove_all(std::filesystem::path(save).parent_path());
    state.counters["nproc"] = static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
}
BENCHMARK(BM_ProcessStartToFirstFrame)
    ->ArgName("screenshot")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

// The game in a window for 300 frames (five seconds), as a player starts it:
// its peak resident memory. Argument 1 is a first start (no shaders kept by
// the game, the driver's cache off), 0 a start after one. Needs a display
// (DISPLAY, e.g. an Xvfb server); without one it reports an error.
void BM_WindowedPeakMemory(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no DISPLAY: run under an X server (Xvfb will do)");
        return;
    }
    const bool first = state.range(0) != 0;
    const std::string save = scratch("windowed.db").string();
    const std::vector<std::string> args = {STEPSTONE_BINARY, "--frames", "300",
                                           "--mute",         "--save",   save};
    const std::filesystem::path shaders = std::filesystem::path(save).parent_path() / "shaders";
    if (!first && !runProgram(args)) {
        state.SkipWithError("stepstone failed");
        return;
    }
    double peak = 0.0;
    for (auto _ : state) {
        if (first) std::filesystem::remove_all(shaders);
        peak = peakMemoryMb(args, first);
        if (peak < 0.0) {
            state.SkipWithError("stepstone failed");
            return;
        }
    }
    state.counters["peak_rss_MB"] = peak;
    state.counters["nproc"] = static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
    std::filesystem::remove_all(std::filesystem::path(save).parent_path());
}
BENCHMARK(BM_WindowedPeakMemory)
    ->ArgName("first_start")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// In-process: the context, the renderer's shaders, the island and the first
// frame with its uploads, timed apart.
void BM_FirstFrameSteps(benchmark::State& state) {
    if (const std::string why = eng::OffscreenContext::unavailableReason(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    double context = 0, build = 0, first = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        eng::OffscreenRenderer offscreen;
        const auto t1 = Clock::now();
        eng::Scene scene(1);
        scene.log().setQuiet(true);
        scene.input().setScreenSize(eng::vec2(720, 1280));
        scene.load([](eng::Scene& s) { app::buildTestScene(s); });
        scene.tick(1.0f / 60.0f);
        eng::RenderFrame frame;
        app::gatherFrame(scene, frame);
        const auto t2 = Clock::now();
        offscreen.renderer().draw(frame);
        offscreen.renderer().finish();
        const auto t3 = Clock::now();
        context += std::chrono::duration<double, std::milli>(t1 - t0).count();
        build += std::chrono::duration<double, std::milli>(t2 - t1).count();
        first += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["context_and_shaders_ms"] = context / n;
    state.counters["scene_build_ms"] = build / n;
    state.counters["first_draw_ms"] = first / n;
    state.counters["nproc"] = static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
}
BENCHMARK(BM_FirstFrameSteps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
