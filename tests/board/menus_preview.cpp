// Not a test: pictures of every building's menu on the shipped island as the
// player stops on its tile, with all areas and workshops open, so that where
// each panel sits over the close-up of its building can be looked at
// (menus_preview out_prefix).

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "content/island_scene.h"
#include "engine/core/game_object.h"
#include "engine/services/key_value_store.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "tests/testing/preview.h"
#include "tests/testing/island_board.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: menus_preview out_prefix\n");
        return 2;
    }
    const content::IslandData data = preview::shippedIsland();
    auto isWorkshop = [&](const std::string& name) {
        for (const auto& w : data.workshops)
            if (w.building == name) return true;
        return false;
    };
    // Each building once open; the workshops once more still to be built,
    // when their menu is the price of building them.
    std::vector<std::pair<const content::Placement*, bool>> visits;
    for (const content::Placement& p : data.buildings) visits.emplace_back(&p, true);
    for (const content::Placement& p : data.buildings)
        if (isWorkshop(p.name)) visits.emplace_back(&p, false);
    for (const auto& [placement, open] : visits) {
        const content::Placement& p = *placement;
        const std::string name = p.name + (open ? "" : "-to-build");
        preview::Stage st{std::string(argv[1])};
        eng::KeyValueStore& kv = st.scene.system<eng::KeyValueStore>();
        for (const auto& a : data.areas) kv.setInt(a.name, 1);
        preview::objectivesDone(st.scene, data, open ? nullptr : "Open Sawmill");
        if (open)
            for (const auto& w : data.workshops) kv.setInt(w.building + " Unlock", 1);
        st.scene.load(content::islandScene(data));
        st.untilPlaying();
        game::GameManager& gm = *game::GameManager::Instance;
        testing_support::arriveAt(gm, testing_support::tileAt(gm, p.at));
        st.run(3.0);
        st.shot(name);
    }
    return 0;
}
