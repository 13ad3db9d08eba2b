// Saved-progress store: sets, frame commits and gets on a real file. The file
// lives under $STEPSTONE_BENCH_DIR when set, else the system's temporary
// folder: synchronous commits cost what that disk's fsync costs.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/key_value_store.h"

namespace {

namespace fs = std::filesystem;

class BenchFolder {
  public:
    BenchFolder() {
        const char* base = std::getenv("STEPSTONE_BENCH_DIR");
        std::string pattern =
            ((base ? fs::path(base) : fs::temp_directory_path()) / "stepstone-bench-XXXXXX")
                .string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

std::vector<std::string> keys(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("Workshop_" + std::to_string(i) + "_IncCount");
    return out;
}

double percentile(std::vector<double>& v, double q) {
    if (v.empty()) return 0;
    const auto k = static_cast<size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

// One iteration is one frame of play on a real file: `range(0)` sets, each
// timed on its own, then the frame's end. Counters give the main thread's
// cost per set and per frame commit at p50 and p99, in microseconds. In the
// background mode the commit is one journal append; the synchronous mode
// commits and syncs the frame on the main thread, as every set did before
// writes moved off the frame (one fsync per set then, see BM_StoreSetDurable
// in the history).
void storeFrames(benchmark::State& state, eng::StoreWriteMode mode) {
    BenchFolder dir;
    eng::Scene scene;
    scene.log().setQuiet(true);
    auto& store = scene.system<eng::KeyValueStore>();
    if (store.open(dir.path() / "progress.db", mode) != eng::KeyValueStore::OpenResult::Opened) {
        state.SkipWithError("cannot open the store file");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto micros = [](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count();
    };
    const auto names = keys(64);
    const int perFrame = static_cast<int>(state.range(0));
    std::vector<double> sets;
    std::vector<double> commits;
    int32_t value = 0;
    for (auto _ : state) {
        for (int i = 0; i < perFrame; ++i) {
            const auto t0 = Clock::now();
            store.setInt(names[static_cast<size_t>(value) % names.size()], value);
            sets.push_back(micros(Clock::now() - t0));
            ++value;
        }
        const auto t0 = Clock::now();
        store.commitFrame();
        commits.push_back(micros(Clock::now() - t0));
    }
    state.counters["set_p50_us"] = percentile(sets, 0.50);
    state.counters["set_p99_us"] = percentile(sets, 0.99);
    state.counters["commit_p50_us"] = percentile(commits, 0.50);
    state.counters["commit_p99_us"] = percentile(commits, 0.99);
    state.counters["commit_max_us"] = percentile(commits, 1.0);
    state.SetItemsProcessed(state.iterations() * perFrame);
}

void BM_StoreFrameBackground(benchmark::State& state) {
    storeFrames(state, eng::StoreWriteMode::Background);
}
BENCHMARK(BM_StoreFrameBackground)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StoreFrameSynchronous(benchmark::State& state) {
    storeFrames(state, eng::StoreWriteMode::Synchronous);
}
// Wall time: the cost is waiting for the disk, not the processor.
BENCHMARK(BM_StoreFrameSynchronous)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The in-memory store the tests use, for comparison.
void BM_StoreSetInMemory(benchmark::State& state) {
    eng::Scene scene;
    auto& store = scene.system<eng::KeyValueStore>();
    const auto names = keys(64);
    int32_t value = 0;
    for (auto _ : state) {
        store.setInt(names[static_cast<size_t>(value) % names.size()], value);
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreSetInMemory);

// Gets on an opened file store holding `range(0)` keys, a fifth of them
// absent so the default path is measured too.
void BM_StoreGet(benchmark::State& state) {
    BenchFolder dir;
    eng::Scene scene;
    scene.log().setQuiet(true);
    auto& store = scene.system<eng::KeyValueStore>();
    store.open(dir.path() / "progress.db");
    const int n = static_cast<int>(state.range(0));
    const auto names = keys(n);
    for (int i = 0; i < n; ++i) {
        if (i % 5 != 0) store.setInt(names[static_cast<size_t>(i)], i);
    }
    size_t i = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        sum += store.getInt(names[i], -1);
        if (++i == names.size()) i = 0;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreGet)->Arg(100)->Arg(2000);

// Opening a store of 2000 keys, as the app does once at start.
void BM_StoreOpen(benchmark::State& state) {
    BenchFolder dir;
    const fs::path file = dir.path() / "progress.db";
    {
        eng::Scene scene;
        auto& store = scene.system<eng::KeyValueStore>();
        store.open(file);
        for (const std::string& k : keys(2000)) store.setString(k, "isDone");
    }
    for (auto _ : state) {
        eng::Scene scene;
        auto& store = scene.system<eng::KeyValueStore>();
        benchmark::DoNotOptimize(store.open(file));
    }
}
BENCHMARK(BM_StoreOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
