// The game's own shortest-path call on the island, as a tap or an enemy's turn
// makes it: the board's graph is kept between calls, so a call is the search.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"

namespace {

void BM_IslandGetShortestPath(benchmark::State& state) {
    const content::IslandData island = content::loadIslandFile(STEPSTONE_CONTENT_FILE);
    eng::Scene scene(7);
    scene.log().setQuiet(true);
    scene.input().setScreenSize({540.0f, 960.0f});
    scene.load(content::islandScene(island));
    // 90 frames are 1.5 s of game time. The filter below keeps nodes with connections, and the
    // picks take a remainder by open.size(), so at least one such node must exist by then.
    for (int i = 0; i < 90; ++i) scene.tick(1.0f / 60.0f);  // past the neighbour discovery
    game::GameManager& gm = *game::GameManager::Instance;
    std::vector<game::Node*> open;
    for (const auto& r : gm.nodes) {
        game::Node* n = r.get();
        if (n && !n->isObstacle && !n->connections.empty()) open.push_back(n);
    }
    uint64_t seed = 99;
    std::vector<std::pair<game::Node*, game::Node*>> pairs;
    for (int i = 0; i < 64; ++i) {
        // The seed is fixed, so each run asks for the same 64 pairs. The product wraps at 64 bits,
        // and the shift by 33 keeps the upper 31 bits, since the low bits of such a generator
        // repeat after short periods.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        game::Node* a = open[(seed >> 33) % open.size()];
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        pairs.emplace_back(a, open[(seed >> 33) % open.size()]);
    }
    size_t k = 0;
    size_t steps = 0;
    for (auto _ : state) {
        // Cycles through the pairs, so call 65 uses the first one again; a pair may hold the same
        // node twice.
        const auto& [a, b] = pairs[k++ % pairs.size()];
        const game::FindPath p = gm.GetShortestPath(a, b);
        steps += p.nodes().size();
    }
    state.counters["tiles"] = static_cast<double>(gm.nodes.size());
    state.counters["mean_path_tiles"] =
        static_cast<double>(steps) / static_cast<double>(state.iterations());
    state.counters["nproc"] = static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
}

}  // namespace

BENCHMARK(BM_IslandGetShortestPath)->Unit(benchmark::kMicrosecond);
