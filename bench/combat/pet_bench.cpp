// What the pets cost on the shipped island: the ground's per-frame check of
// the open tiles, a rebuild of the ground when an area opens, and whole
// frames of the island with and without two freed pets running after the
// player.

#include <benchmark/benchmark.h>

#include <string>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/combat/pet_ground.h"

namespace {

const content::IslandData& island() {
    static const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    return data;
}

// The island after its start-up, with the pets freed before when asked.
struct Island {
    explicit Island(bool petsFreed) : scene(1) {
        scene.log().setQuiet(true);
        if (petsFreed) {
            for (const content::Placement& p : island().pets)
                scene.system<eng::KeyValueStore>().setInt(p.name, 1);
        }
        scene.load(content::islandScene(island()));
        for (int i = 0; i < 90; ++i) scene.tick(1.0f / 60.0f);
    }
    game::PetGround& ground() { return *scene.findObjectOfType<game::PetGround>(); }
    eng::Scene scene;
};

void BM_GroundCheckPerFrame(benchmark::State& state) {
    Island is(false);
    game::PetGround& g = is.ground();
    for (auto _ : state) g.update();  // the count only: nothing opened
    state.counters["open_tiles"] = static_cast<double>(g.openTiles());
}
BENCHMARK(BM_GroundCheckPerFrame);

void BM_GroundRebuild(benchmark::State& state) {
    Island is(false);
    game::PetGround& g = is.ground();
    for (auto _ : state) benchmark::DoNotOptimize(g.rebuild());
    state.counters["open_tiles"] = static_cast<double>(g.openTiles());
}
BENCHMARK(BM_GroundRebuild)->Unit(benchmark::kMillisecond);

// The player is moved back and forth between two tiles four apart every
// 1.5 s, so freed pets keep running and resting.
void BM_IslandFrame(benchmark::State& state) {
    Island is(state.range(0) != 0);
    game::Follower& w = *game::GameManager::Instance->playerScript;
    const eng::vec3 a = w.transform().position();
    const eng::vec3 b = a + eng::vec3(-24.0f, 0.0f, 0.0f);
    int frame = 0;
    for (auto _ : state) {
        if (frame % 90 == 0) w.transform().setPosition((frame / 90) % 2 ? a : b);
        is.scene.tick(1.0f / 60.0f);
        ++frame;
    }
}
BENCHMARK(BM_IslandFrame)->Arg(0)->Arg(1)->ArgName("pets")->Unit(benchmark::kMicrosecond);

}  // namespace
