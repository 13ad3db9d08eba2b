// Saved-progress store: durable sets and gets per second on a real file.
// The file lives under $STEPSTONE_BENCH_DIR when set, else the system's
// temporary folder: durable sets cost what that disk's fsync costs.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

// Each iteration is one set that is on disk when it returns.
void BM_StoreSetDurable(benchmark::State& state) {
    BenchFolder dir;
    eng::Scene scene;
    scene.log().setQuiet(true);
    auto& store = scene.system<eng::KeyValueStore>();
    if (store.open(dir.path() / "progress.db") != eng::KeyValueStore::OpenResult::Opened) {
        state.SkipWithError("cannot open the store file");
        return;
    }
    const auto names = keys(64);
    int32_t value = 0;
    for (auto _ : state) {
        store.setInt(names[static_cast<size_t>(value) % names.size()], value);
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall time: the cost is waiting for the disk, not the processor.
BENCHMARK(BM_StoreSetDurable)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
