// Not a test: pictures of the close-up views on the shipped island, the
// market's menu as the player stops there and the magnifier's view of the
// dice shop (framing_preview out_prefix); the market once more without its
// panel, to show what the camera frames behind it.

#include <cstdio>

#include "content/island_scene.h"
#include "engine/core/game_object.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "tests/testing/preview.h"
#include "tests/testing/island_board.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: framing_preview out_prefix\n");
        return 2;
    }
    const content::IslandData data = preview::shippedIsland();
    {
        preview::Stage st(std::string(argv[1]) + "menu-");
        st.scene.load(content::islandScene(data));
        st.untilPlaying();
        game::GameManager& gm = *game::GameManager::Instance;
        for (const content::Placement& p : data.buildings) {
            if (p.kind != "market") continue;
            testing_support::arriveAt(gm, testing_support::tileAt(gm, p.at));
        }
        st.run(3.0);
        st.shot("market");
        // What the camera frames behind the panel.
        if (eng::GameObject* c = st.scene.find("MarketCanvas", true)) c->setActive(false);
        st.ticks(1);
        st.shot("market-no-panel");
    }
    {
        preview::Stage st(std::string(argv[1]) + "magnifier-");
        st.scene.load(content::islandScene(data));
        st.untilPlaying();
        if (eng::GameObject* v = st.scene.find("PlaceView SideUp", true)) v->setActive(true);
        st.run(3.0);
        st.shot("dice-shop");
    }
    return 0;
}
