// One physics step of a board-sized scene, and ray casts against it.
//
// The board: 600 tiles (20 x 30, 2 units apart), each a static "Ground" trigger
// with a solid top and four inactive neighbour probes (2,400 in all); 4 dice kept
// in flight (each a body with six trigger face markers), thrown again in turn;
// 8 kinematic characters walking circles over the tiles.
//
// Neighbour discovery: an island of 700 tiles switches on all 2,800 of its
// probes at once; each probe that lands on a neighbouring tile notes it and
// switches itself off inside its trigger enter, as the board's probes do.
// Argument 1 puts the probes on a layer of their own that ignores itself, as
// the game does; 0 leaves them on the default layer, where they meet each other.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/view/layers.h"

using namespace eng;

namespace {

constexpr int kRows = 30;
constexpr int kCols = 20;
constexpr float kSpacing = 2.0f;

// Stands in for the tile's own behaviour, which listens to its trigger.
struct TileListener : Component {
    int contacts = 0;
    void onTriggerEnter(Collider&) override { ++contacts; }
    void onTriggerExit(Collider&) override { --contacts; }
};

// One tile as the board makes it: a "Ground" trigger with its listener, a
// solid top, and four switched-off neighbour probes, returned for the caller
// to dress.
std::vector<GameObject*> addTile(Scene& s, int r, int c) {
    const vec3 probeOffsets[4] = {
        {-kSpacing, 0, 0}, {kSpacing, 0, 0}, {0, 0, kSpacing}, {0, 0, -kSpacing}};
    GameObject& tile = s.createObject("tile");
    tile.setTag("Ground");
    tile.transform().setPosition({c * kSpacing, 0, r * kSpacing});
    tile.addComponent<BoxCollider>(vec3(1.9f, 1.0f, 1.9f)).setTrigger(true);
    tile.addComponent<TileListener>();
    GameObject& top = s.createObject("top", &tile);
    top.transform().setLocalPosition({0, 0.4f, 0});
    top.addComponent<BoxCollider>(vec3(1.9f, 0.2f, 1.9f));
    std::vector<GameObject*> probes;
    for (const vec3& offset : probeOffsets) {
        GameObject& probe = s.createObject("probe", &tile);
        probe.transform().setLocalPosition(offset + vec3(0, 0.5f, 0));
        probe.addComponent<BoxCollider>(vec3(0.4f)).setTrigger(true);
        probe.setActive(false);
        probes.push_back(&probe);
    }
    return probes;
}

struct Board {
    Scene scene{7};
    std::vector<GameObject*> dice;
    std::vector<GameObject*> walkers;
    long step = 0;

    Board() {
        scene.log().setQuiet(true);
        scene.load([this](Scene& s) { build(s); });
    }

    void build(Scene& s) {
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) addTile(s, r, c);
        }
        for (int i = 0; i < 4; ++i) {
            GameObject& die = s.createObject("die");
            die.addComponent<BoxCollider>(vec3(1.0f));
            die.addComponent<Rigidbody>();
            const vec3 normals[6] = {{0, 1, 0},  {0, -1, 0}, {1, 0, 0},
                                     {-1, 0, 0}, {0, 0, 1},  {0, 0, -1}};
            for (int f = 0; f < 6; ++f) {
                GameObject& marker = s.createObject(std::to_string(f + 1), &die);
                marker.transform().setLocalPosition(normals[f] * 0.55f);
                const vec3 n = glm::abs(normals[f]);
                marker.addComponent<BoxCollider>(vec3(0.8f) * (vec3(1.0f) - n) + 0.05f * n)
                    .setTrigger(true);
            }
            dice.push_back(&die);
        }
        for (int i = 0; i < 8; ++i) {
            GameObject& w = s.createObject("walker");
            w.addComponent<Rigidbody>().setKinematic(true);
            w.addComponent<CapsuleCollider>(0.3f, 1.6f);
            walkers.push_back(&w);
        }
    }

    void throwDie(GameObject& die) {
        Random& r = scene.random();
        const vec3 centre(r.range(4.0f, 34.0f), 4.0f, r.range(4.0f, 54.0f));
        die.transform().setPositionAndRotation(
            centre, glm::normalize(quat(r.value(), r.value(), r.value(), r.value())));
        Rigidbody& rb = *die.getComponent<Rigidbody>();
        rb.setVelocity({r.range(-2.0f, 2.0f), 3.0f, r.range(2.0f, 5.0f)});
        rb.setAngularVelocity(r.insideUnitSphere() * 12.0f);
    }

    // Moves the characters and re-throws one die in turn, then steps.
    void advance(PhysicsWorld& world) {
        ++step;
        const float t = static_cast<float>(step) * 0.02f;
        for (size_t i = 0; i < walkers.size(); ++i) {
            const float a = t * 0.8f + static_cast<float>(i);
            const vec3 centre(6.0f + 4.0f * i, 0.8f, 10.0f + 5.0f * i);
            walkers[i]->transform().setPosition(centre + vec3(std::cos(a), 0, std::sin(a)) * 5.0f);
        }
        if (step % 20 == 0) throwDie(*dice[(step / 20) % dice.size()]);
        world.fixedStep(0.02f);
    }
};

void BM_PhysicsStepBoard(benchmark::State& state) {
    Board board;
    PhysicsWorld& world = board.scene.system<PhysicsWorld>();
    for (GameObject* d : board.dice) board.throwDie(*d);
    for (int i = 0; i < 100; ++i) board.advance(world);  // settle the first contacts
    for (auto _ : state) board.advance(world);
    state.counters["colliders"] = static_cast<double>(world.colliderCount());
    state.counters["contacts"] = static_cast<double>(world.contactCount());
}

// Tap-like rays from above the board through random points on it, half of them
// ignoring triggers.
void BM_Raycast10k(benchmark::State& state) {
    Board board;
    PhysicsWorld& world = board.scene.system<PhysicsWorld>();
    for (GameObject* d : board.dice) board.throwDie(*d);
    for (int i = 0; i < 100; ++i) board.advance(world);
    Random& r = board.scene.random();
    std::vector<Ray> rays;
    const vec3 eye(19.0f, 40.0f, -20.0f);
    for (int i = 0; i < 10000; ++i) {
        const vec3 target(r.range(-2.0f, 40.0f), 0.0f, r.range(-2.0f, 60.0f));
        rays.push_back({eye, glm::normalize(target - eye)});
    }
    size_t hits = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < rays.size(); ++i) {
            hits += world.raycast(rays[i], kFloatMax, ~0, (i & 1) == 0).has_value();
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["ns_per_ray"] = benchmark::Counter(
        10000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["hit_ratio"] =
        static_cast<double>(hits) / (static_cast<double>(state.iterations()) * 10000.0);
}

// Switches its probe off on the first "Ground" it meets.
struct ProbeOff : Component {
    int found = 0;
    int others = 0;  // enters from anything else: other probes
    void onTriggerEnter(Collider& other) override {
        if (!other.gameObject().compareTag("Ground")) {
            ++others;
            return;
        }
        ++found;
        gameObject().setActive(false);
    }
};

struct Island {
    static constexpr int kIslandRows = 35;
    static constexpr int kIslandCols = 20;
    Scene scene{7};
    std::vector<GameObject*> probes;

    explicit Island(bool ownLayer) {
        scene.log().setQuiet(true);
        scene.load([this, ownLayer](Scene& s) {
            if (ownLayer)
                s.system<PhysicsWorld>().ignoreLayerCollision(Layer::Probes, Layer::Probes);
            for (int r = 0; r < kIslandRows; ++r) {
                for (int c = 0; c < kIslandCols; ++c) {
                    for (GameObject* probe : addTile(s, r, c)) {
                        probe->addComponent<ProbeOff>();
                        if (ownLayer) probe->setLayer(Layer::Probes);
                        probes.push_back(probe);
                    }
                }
            }
        });
    }
};

// The step in which every probe switches on and most switch off again, and
// the step after it, when the world settles.
void BM_NeighbourDiscovery(benchmark::State& state) {
    Island island(state.range(0) != 0);
    PhysicsWorld& world = island.scene.system<PhysicsWorld>();
    world.fixedStep(0.02f);
    size_t stillOn = 0;
    long others = 0;
    using Clock = std::chrono::steady_clock;
    double switchOn = 0.0, discovery = 0.0, settle = 0.0;
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    for (auto _ : state) {
        state.PauseTiming();
        for (GameObject* p : island.probes) p->setActive(false);
        world.fixedStep(0.02f);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        for (GameObject* p : island.probes) p->setActive(true);
        const auto t1 = Clock::now();
        world.fixedStep(0.02f);
        const auto t2 = Clock::now();
        world.fixedStep(0.02f);
        const auto t3 = Clock::now();
        switchOn += ms(t1 - t0);
        discovery += ms(t2 - t1);
        settle += ms(t3 - t2);
        state.PauseTiming();
        stillOn = 0;
        others = 0;
        for (GameObject* p : island.probes) {
            stillOn += p->activeSelf() ? 1 : 0;
            others += std::exchange(p->getComponent<ProbeOff>()->others, 0);
        }
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["probes"] = static_cast<double>(island.probes.size());
    state.counters["left_on"] = static_cast<double>(stillOn);
    state.counters["probe_pairs"] = static_cast<double>(others);  // heard per discovery
    // Where the time goes: the setActive calls, the step that finds the
    // neighbours (probes switch off inside it), and the step after.
    state.counters["on_ms"] = switchOn / n;
    state.counters["step_ms"] = discovery / n;
    state.counters["next_ms"] = settle / n;
}

}  // namespace

BENCHMARK(BM_NeighbourDiscovery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PhysicsStepBoard)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_Raycast10k)->Unit(benchmark::kMillisecond)->Repetitions(5);
