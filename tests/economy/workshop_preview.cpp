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

#include "app/frame_gather.h"
#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"
#include "engine/platform/offscreen_renderer.h"
#include "engine/platform/pixel_image.h"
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

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: workshop_preview out_prefix [seed]\n");
        return 2;
    }
    const std::string prefix = argv[1];
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    eng::OffscreenRenderer offscreen;
    eng::Scene scene(seed);
    scene.log().setQuiet(true);
    scene.input().setScreenSize({540.0f, 960.0f});
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    eng::KeyValueStore& kv = scene.system<eng::KeyValueStore>();
    for (const auto& a : data.areas) kv.setInt(a.name, 1);
    for (const auto& o : data.objectives) kv.setString(o.step, "isDone");
    for (const auto& w : data.workshops) kv.setInt(w.building + " Unlock", 1);
    scene.load(content::islandScene(data));
    const float dt = 1.0f / 60.0f;
    auto shot = [&](const std::string& name) {
        eng::RenderFrame frame;
        app::gatherFrame(scene, frame);
        eng::writePng(prefix + name + ".png", offscreen.render(frame));
        std::printf("wrote %s%s.png\n", prefix.c_str(), name.c_str());
    };
    auto runUntil = [&](auto done, double seconds) {
        const double end = scene.time().time + seconds;
        while (!done() && scene.time().time < end) scene.tick(dt);
        return done();
    };
    auto wait = [&](double seconds) { runUntil([] { return false; }, seconds); };
    runUntil([] { return game::UiManager::IsPlaying(); }, 10.0);
    game::GameManager* gm = game::GameManager::Instance;
    game::DiceManager* dice = game::DiceManager::Instance;
    game::TownHall* hall = gm ? gm->townHall.get() : nullptr;
    if (!gm || !dice || !hall || hall->Pshops.empty()) return 1;
    game::ProduceShop* sawmill = hall->Pshops[0].shop.get();
    if (!sawmill) return 1;

    // Four rolls fill the workshops a little.
    for (int i = 0; i < 4; ++i) dice->OnTap();
    wait(0.5);
    std::printf("sawmill store %d of %d\n", sawmill->currCount, sawmill->TotalCapacity);
    eng::GameObject& viewObj = scene.createObject("WorkshopView");
    eng::VirtualCamera& view = viewObj.addComponent<eng::VirtualCamera>();
    view.priority = 1000;
    view.follow = &sawmill->gameObject();
    view.lookAt = &sawmill->gameObject();
    view.followOffset = {0.0f, 17.0f, -24.0f};
    view.fieldOfView = 45.0f;
    view.blendIn = 0.0f;
    wait(0.5);
    shot("0-sawmill");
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
    if (!runUntil([&] { return hall->UpgradePopUp->activeSelf(); }, 30.0)) return 1;
    wait(1.0);
    shot("1-hall-menu");

    // An upgrade of the sawmill: the view of it shows for a moment.
    hall->Pshops[0].button->onClick.invoke();
    wait(1.2);
    std::printf("sawmill %d per roll, room %d\n", sawmill->incCount, sawmill->TotalCapacity);
    shot("2-after-upgrade");
    wait(2.0);
    shot("3-hall-menu-after");

    // Short of coins: the rows it cannot pay are dimmed and their buttons off.
    game::setSupplyCount(scene, gm->MainResource[0], 85);
    hall->checkCoins();
    wait(0.2);
    shot("3b-hall-menu-short");

    // Back to the sawmill: its store pays out as the player arrives.
    hall->closeMenu();
    game::Node* mill = sawmill->currArea.get();
    if (!mill) return 1;
    runUntil([&] { return !walker->StartMoving && walker->waypoints.empty(); }, 10.0);
    gm->stepsTomove = 60;
    walker->RemainMoves = 60;
    walker->checkAvability();
    if (!mill->isClickable) return 1;
    const int before = gm->AssginResource(sawmill->item)->TotalItems;
    mill->OnNodeClick();
    if (!runUntil([&] { return sawmill->currCount < 4 && gm->PSnode.get() == mill; }, 30.0))
        return 1;
    viewObj.setActive(true);
    wait(0.15);
    shot("4-collecting");
    wait(3.0);
    std::printf("collected %d\n", gm->AssginResource(sawmill->item)->TotalItems - before);
    return 0;
}
