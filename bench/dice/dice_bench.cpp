// The dice on the island's board: how long a roll takes from the tap to its
// close in game time, and what a physics step costs while four dice fly.
//
//     bench_dice [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/dice_content.h"
#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "game/board/game_manager.h"
#include "game/dice/dice_drop.h"
#include "game/dice/dice_manager.h"
#include "game/shell/ui_manager.h"
#include "tests/testing/island_dice.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The island's board with its dice and managers and a stand-in player.
struct IslandDice {
    explicit IslandDice(uint64_t seed) : scene(seed) {
        scene.log().setQuiet(true);
        data = content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
        scene.load(parts.builder(data));
        ui = parts.ui;
        player = parts.player;
        dm = game::DiceManager::Instance;
        ui->setStateOfGame(game::GameState::Play);
        scene.tick(kFrame);
        land = testing_support::landSquares(data);
        for (const content::DiceData& k : data.dice)
            dm->totalDice.push_back(content::dieTemplateName(k.type));
    }

    void standOn(content::GridPos tile) {
        player->transform().setPosition(data.tileCentre(tile));
        scene.tick(kFrame);
        scene.tick(kFrame);
    }

    // The tap on the dice button: its release throws the dice.
    void tap() {
        scene.input().pushPointerDown({1.0f, 1.0f});
        scene.tick(kFrame);
        dm->OnTap();
        scene.input().pushPointerUp({1.0f, 1.0f});
        scene.tick(kFrame);
    }

    eng::Scene scene;
    content::IslandData data;
    testing_support::IslandDiceScene parts;
    game::UiManager* ui = nullptr;
    game::DiceManager* dm = nullptr;
    eng::GameObject* player = nullptr;
    std::vector<content::GridPos> land;
};

// Game seconds from the tap to the roll's close (the last die leaves the dice
// in play), over 200 throws from random tiles; wall time is for all 200.
void BM_TapToRollClose(benchmark::State& state) {
    IslandDice island(11);
    std::vector<double> spans;
    for (auto _ : state) {
        std::mt19937 pick(5);
        spans.clear();
        for (int t = 0; t < 200; ++t) {
            island.standOn(island.land[pick() % island.land.size()]);
            island.scene.input().pushPointerDown({1.0f, 1.0f});
            island.scene.tick(kFrame);
            // The button's click comes with the release, in the frame that throws.
            const double tapped = island.scene.time().time;
            island.dm->OnTap();
            island.scene.input().pushPointerUp({1.0f, 1.0f});
            do {
                island.scene.tick(kFrame);
            } while (island.dm->dropDiceList.empty());
            while (!island.dm->dropDiceList.empty()) island.scene.tick(kFrame);
            spans.push_back(island.scene.time().time - tapped);
            for (int i = 0; i < 20; ++i) island.scene.tick(kFrame);  // the read dice go
            game::GameManager::Instance->stepsTomove = 0;
        }
    }
    std::sort(spans.begin(), spans.end());
    double sum = 0.0;
    for (double s : spans) sum += s;
    state.counters["close_mean_s"] = sum / static_cast<double>(spans.size());
    state.counters["close_min_s"] = spans.front();
    state.counters["close_max_s"] = spans.back();
}
BENCHMARK(BM_TapToRollClose)->Unit(benchmark::kMillisecond)->Iterations(1);

// One physics step of the island's board with no dice, or while the four dice
// of a throw are in the air (the first 0.4 s of each throw).
void BM_PhysicsStep(benchmark::State& state) {
    const bool dice = state.range(0) != 0;
    IslandDice island(3);
    std::mt19937 pick(8);
    eng::PhysicsWorld& world = island.scene.system<eng::PhysicsWorld>();
    int steps = 0;
    const auto rethrow = [&] {
        for (game::DiceDrop* d : island.scene.findObjectsOfType<game::DiceDrop>(true)) {
            island.scene.destroy(d->gameObject());
        }
        island.dm->dropDiceList.clear();
        island.standOn(island.land[pick() % island.land.size()]);
        if (dice) {
            island.dm->isTap = true;
            island.tap();
            island.scene.tick(kFrame);  // the dice run their throw
        }
        steps = 0;
    };
    rethrow();
    for (auto _ : state) {
        if (steps == 20) {
            state.PauseTiming();
            rethrow();
            state.ResumeTiming();
        }
        world.fixedStep(0.02f);
        ++steps;
    }
    state.counters["dice"] = dice ? 4 : 0;
}
BENCHMARK(BM_PhysicsStep)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
