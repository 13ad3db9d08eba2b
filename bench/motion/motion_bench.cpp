// Frames of a scene busy with tweens, state machines and particles, and the
// cost of starting and finishing short tweens.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/motion/animator.h"
#include "engine/motion/particle_effect.h"
#include "engine/motion/tween_system.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void perItem(benchmark::State& state, int n) {
    state.counters["ns_per_item"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// Live jump tweens, long enough never to end during the run.
void BM_FrameLiveJumps(benchmark::State& state) {
    Scene scene;
    const int n = static_cast<int>(state.range(0));
    TweenSystem& tweens = scene.system<TweenSystem>();
    tweens.setCapacity(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        GameObject& o = scene.createObject("unit");
        tweens.jump(o.transform(), vec3(static_cast<float>(i), 0.0f, 5.0f), 4.0f, 2, 1e6f);
    }
    scene.tick(kFrame);
    for (auto _ : state) scene.tick(kFrame);
    perItem(state, n);
}

// Tile pops: each frame n short tweens end, call back and start their way down.
void BM_TweenChurn(benchmark::State& state) {
    Scene scene;
    const int n = static_cast<int>(state.range(0));
    TweenSystem& tweens = scene.system<TweenSystem>();
    tweens.setCapacity(static_cast<size_t>(2 * n));
    std::vector<GameObject*> tiles;
    for (int i = 0; i < n; ++i) tiles.push_back(&scene.createObject("tile"));
    for (auto _ : state) {
        for (GameObject* t : tiles) {
            tweens.localMoveY(t->transform(), 2.0f, 0.0f).onComplete([&tweens, t] {
                tweens.localMoveY(t->transform(), 0.0f, 0.0f);
            });
        }
        scene.tick(kFrame);  // ends the pops up, starts the pops down
        scene.tick(kFrame);  // ends the pops down
    }
    perItem(state, n);
}

// Characters: a three-part walk with a footstep event, each on its own clock.
void BM_FrameAnimators(benchmark::State& state) {
    Scene scene;
    const int n = static_cast<int>(state.range(0));
    const AnimationClipPtr walk =
        ClipBuilder("walk", 0.8f)
            .loop()
            .rotationEuler("LegL", {{0.0f, {20, 0, 0}}, {0.4f, {-20, 0, 0}}, {0.8f, {20, 0, 0}}})
            .rotationEuler("LegR", {{0.0f, {-20, 0, 0}}, {0.4f, {20, 0, 0}}, {0.8f, {-20, 0, 0}}})
            .position("Body", {{0.0f, {0, 1, 0}}, {0.2f, {0, 1.1f, 0}}, {0.4f, {0, 1, 0}}})
            .event(0.4f, "step")
            .build();
    const ControllerPtr controller = ControllerBuilder("walker")
                                         .parameter("Player", 1)
                                         .state("Walk", walk)
                                         .when("Player", 1)
                                         .build();
    for (int i = 0; i < n; ++i) {
        GameObject& root = scene.createObject("walker");
        scene.createObject("LegL", &root);
        scene.createObject("LegR", &root);
        scene.createObject("Body", &root);
        root.addComponent<Animator>(controller).speed = 1.0f + 0.001f * static_cast<float>(i);
    }
    scene.tick(kFrame);
    for (auto _ : state) scene.tick(kFrame);
    perItem(state, n);
}

// One looping effect holding about `n` particles, simulated and gathered.
void BM_FrameParticles(benchmark::State& state) {
    Scene scene;
    const int n = static_cast<int>(state.range(0));
    ParticleSettings s;
    s.loop = true;
    s.duration = 0.5f;
    s.bursts = {{0.0f, n / 2}};
    s.lifetime = {1.0f, 1.0f};
    s.gravity = 1.0f;
    s.maxParticles = n;
    ParticleEffect& fx = scene.createObject("fx").addComponent<ParticleEffect>(s);
    RenderFrame frame;
    for (int i = 0; i < 60; ++i) scene.tick(kFrame);
    for (auto _ : state) {
        scene.tick(kFrame);
        frame.particles.clear();
        fx.contribute(frame);
        benchmark::DoNotOptimize(frame.particles.data());
    }
    state.counters["alive"] = static_cast<double>(fx.aliveCount());
    perItem(state, n);
}

}  // namespace

BENCHMARK(BM_FrameLiveJumps)->Arg(100)->Arg(1000);
BENCHMARK(BM_TweenChurn)->Arg(100)->Arg(1000);
BENCHMARK(BM_FrameAnimators)->Arg(200);
BENCHMARK(BM_FrameParticles)->Arg(1000);
