// One frame of a scene full of per-frame components, and of live routines.

#include <benchmark/benchmark.h>

#include "engine/core/scene.h"

using namespace eng;

namespace {

// Measures what a scene tick costs per object when n objects each hold one component: Spinner
// works in update, Waiter in a routine that resumes every frame. frameOf fills the scene, ticks it
// once untimed, then times further ticks.
struct Spinner : Component {
    float angle = 0.0f;
    void update() override {
        angle += time().deltaTime;
        transform().setLocalEulerAngles({0.0f, angle, 0.0f});
    }
};

struct Waiter : Component {
    Routine loop() {
        // Never returns, so the number of live routines stays at n throughout.
        for (;;) co_await nextFrame();
    }
    void start() override { startRoutine(loop()); }
};

template <class T>
void frameOf(benchmark::State& state) {
    Scene scene;
    const int n = static_cast<int>(state.range(0));
    scene.load([n](Scene& s) {
        for (int i = 0; i < n; ++i) s.createObject("o").addComponent<T>();
    });
    // Keeps the start calls, where Waiter launches its routine, out of the timing.
    scene.tick(1.0f / 60.0f);
    for (auto _ : state) scene.tick(1.0f / 60.0f);
    // A 50 us tick over 1000 objects gives 50 ns.
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                    benchmark::Counter::kInvert);
}

void BM_FramePerFrameComponents(benchmark::State& s) { frameOf<Spinner>(s); }
void BM_FrameLiveRoutines(benchmark::State& s) { frameOf<Waiter>(s); }

}  // namespace

BENCHMARK(BM_FramePerFrameComponents)->Arg(1000);
BENCHMARK(BM_FrameLiveRoutines)->Arg(1000);
