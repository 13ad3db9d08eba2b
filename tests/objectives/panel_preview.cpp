// Not a test: pictures of the objective panel through one turn on the north
// island of the shipped island, where the reach of a throw lies up under the
// panel: the panel before the throw, while a tile is chosen, and after the
// walk (panel_preview out_prefix [steps]).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/island_scene.h"
#include "engine/services/key_value_store.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/board/turn.h"
#include "tests/testing/preview.h"
#include "tests/testing/island_board.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: panel_preview out_prefix [steps]\n");
        return 2;
    }
    const int steps = argc > 2 ? std::atoi(argv[2]) : 3;
    const content::IslandData data = preview::shippedIsland();
    preview::Stage st{std::string(argv[1])};
    eng::KeyValueStore& kv = st.scene.system<eng::KeyValueStore>();
    kv.setString("Roll", "isDone");
    kv.setInt(data.areas.at(0).name, 1);
    st.scene.load(content::islandScene(data));
    st.untilPlaying();
    game::GameManager& gm = *game::GameManager::Instance;
    const content::GridPos spot = data.areas.at(0).spawn;
    game::Node& own = testing_support::tileAt(gm, spot);
    testing_support::placeOn(gm, own);
    game::Follower& walker = *gm.playerScript;
    st.run(1.0);
    st.shot("0-before");
    gm.stepsTomove = steps;
    walker.RemainMoves = steps;
    walker.checkAvability();
    st.run(3.0);
    st.shot("1-choosing");
    game::Node* target = nullptr;
    for (const eng::Ref<game::Node>& r : gm.nodes) {
        game::Node* n = r.get();
        if (n && n->isClickable && !n->isSpecial && !n->isObstacle && n != &own) target = n;
    }
    if (!target) return 1;
    target->OnNodeClick();
    const game::Turn* turn = game::Turn::current();
    if (!st.runUntil([&] { return turn && turn->rolling(); }, 20.0)) return 1;
    st.run(1.0);
    st.shot("2-after-walk");
    return 0;
}
