// Plays the island headless, walks onto the dice shop and writes a picture of
// its panel with a second die bought and a face upgraded to the top. Not a
// test: run it by hand.
//
//     dice_shop_preview out.png

#include <cstdio>
#include <string>

#include "app/frame_gather.h"
#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"
#include "engine/platform/offscreen_renderer.h"
#include "engine/platform/pixel_image.h"
#include "engine/ui/button.h"
#include "engine/view/camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/board/supplies.h"
#include "game/dice/dice_manager.h"
#include "game/dice/dice_shop.h"
#include "game/shell/ui_manager.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dice_shop_preview out.png\n");
        return 2;
    }
    eng::OffscreenRenderer offscreen;
    eng::Scene scene(1);
    scene.log().setQuiet(true);
    scene.input().setScreenSize({540.0f, 960.0f});
    scene.load(content::islandScene(
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json")));
    const float dt = 1.0f / 60.0f;
    auto run = [&](double seconds) {
        for (double t = 0.0; t < seconds; t += dt) scene.tick(dt);
    };
    for (int i = 0; i < 600 && !game::UiManager::IsPlaying(); ++i) scene.tick(dt);
    run(0.5);
    game::GameManager* gm = game::GameManager::Instance;
    game::DiceManager* dm = game::DiceManager::Instance;
    game::DiceShop* shop = scene.findObjectOfType<game::DiceShop>();
    eng::Camera* eye = scene.findObjectOfType<eng::Camera>();
    if (!gm || !dm || !shop || !shop->currArea || !eye) return 1;

    // Walk there as the player would: a throw of five, a tap on the tile.
    game::Follower& walker = *gm->playerScript;
    gm->stepsTomove = 5;
    walker.RemainMoves = 5;
    walker.checkAvability();
    run(1.0);
    const eng::vec2 at(eye->worldToScreenPoint(shop->currArea->Tpoint->transform().position()));
    scene.input().pushPointerDown(at);
    scene.tick(dt);
    scene.input().pushPointerUp(at);
    for (int i = 0; i < 900 && !dm->StoreMenu->activeSelf(); ++i) scene.tick(dt);
    if (!dm->StoreMenu->activeSelf()) return 1;

    game::setSupplyCount(scene, gm->MainResource[0], 255);
    dm->AddDice();
    dm->SwitchDice(1);
    for (int i = 0; i < 3; ++i) dm->UpgradeSide(5);
    run(1.0);
    eng::RenderFrame frame;
    app::gatherFrame(scene, frame);
    eng::writePng(argv[1], offscreen.render(frame));
    std::printf("coins left %d\n", gm->MainResource[0].TotalItems);
    return 0;
}
