// Plays the island headless with every area and workshop open, and writes
// pictures of the workshops and the town hall: the sawmill's store board
// after a few rolls, the hall's pop-up once the player has walked onto the
// hall's tile, the view of the sawmill after an upgrade, the pop-up with too
// few coins for most rows, and the sawmill paying out. Not a test: run it by
// hand.
//
//     workshop_preview out_prefix [seed]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/island_scene.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/view/virtual_camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/board/supplies.h"
#include "game/dice/dice_manager.h"
#include "game/economy/produce_shop.h"
#include "game/economy/town_hall.h"
#include "game/shell/ui_manager.h"
#include "tests/testing/preview.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: workshop_preview out_prefix [seed]\n");
        return 2;
    }
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    preview::Stage stage(argv[1], seed);
    eng::Scene& scene = stage.scene;
    const content::IslandData data = preview::shippedIsland();
    eng::KeyValueStore& kv = scene.system<eng::KeyValueStore>();
    for (const auto& a : data.areas) kv.setInt(a.name, 1);
    preview::objectivesDone(scene, data);
    for (const auto& w : data.workshops) kv.setInt(w.building + " Unlock", 1);
    scene.load(content::islandScene(data));
    stage.runUntil([] { return game::UiManager::IsPlaying(); }, 10.0);
    game::GameManager* gm = game::GameManager::Instance;
    game::DiceManager* dice = game::DiceManager::Instance;
    game::TownHall* hall = gm ? gm->townHall.get() : nullptr;
    if (!gm || !dice || !hall || hall->Pshops.empty()) return 1;
    game::ProduceShop* sawmill = hall->Pshops[0].shop.get();
    if (!sawmill) return 1;

    // Four rolls fill the workshops a little.
    for (int i = 0; i < 4; ++i) dice->OnTap();
    stage.run(0.5);
    std::printf("sawmill store %d of %d\n", sawmill->currCount, sawmill->TotalCapacity);
    eng::GameObject& viewObj = scene.createObject("WorkshopView");
    eng::VirtualCamera& view = viewObj.addComponent<eng::VirtualCamera>();
    view.priority = 1000;
    view.follow = &sawmill->gameObject();
    view.lookAt = &sawmill->gameObject();
    view.followOffset = {0.0f, 17.0f, -24.0f};
    view.fieldOfView = 45.0f;
    view.blendIn = 0.0f;
    stage.run(0.5);
    stage.shot("0-sawmill");
    viewObj.setActive(false);

    // The player walks onto the hall's tile; the pop-up opens on arrival.
    game::setSupplyCount(scene, gm->MainResource[0], 260);
    game::Node* tile = hall->currArea.get();
    game::Follower* walker = gm->playerScript.get();
    if (!tile || !walker) return 1;
    gm->stepsTomove = 60;
    walker->RemainMoves = 60;
    walker->checkAvability();
    if (!tile->isClickable) return 1;
    tile->OnNodeClick();
    if (!stage.runUntil([&] { return hall->UpgradePopUp->activeSelf(); }, 30.0)) return 1;
    stage.run(1.0);
    stage.shot("1-hall-menu");

    // An upgrade of the sawmill: the view of it shows for a moment.
    hall->Pshops[0].button->onClick.invoke();
    stage.run(1.2);
    std::printf("sawmill %d per roll, room %d\n", sawmill->incCount, sawmill->TotalCapacity);
    stage.shot("2-after-upgrade");
    stage.run(2.0);
    stage.shot("3-hall-menu-after");

    // Short of coins: the rows it cannot pay are dimmed and their buttons off.
    game::setSupplyCount(scene, gm->MainResource[0], 85);
    hall->checkCoins();
    stage.run(0.2);
    stage.shot("3b-hall-menu-short");

    // Back to the sawmill: its store pays out as the player arrives.
    hall->closeMenu();
    game::Node* mill = sawmill->currArea.get();
    if (!mill) return 1;
    stage.runUntil([&] { return !walker->StartMoving && walker->waypoints.empty(); }, 10.0);
    gm->stepsTomove = 60;
    walker->RemainMoves = 60;
    walker->checkAvability();
    if (!mill->isClickable) return 1;
    const int before = gm->AssginResource(sawmill->item)->TotalItems;
    mill->OnNodeClick();
    if (!stage.runUntil([&] { return sawmill->currCount < 4 && gm->PSnode.get() == mill; }, 30.0))
        return 1;
    viewObj.setActive(true);
    stage.run(0.15);
    stage.shot("4-collecting");
    stage.run(3.0);
    std::printf("collected %d\n", gm->AssginResource(sawmill->item)->TotalItems - before);
    return 0;
}
