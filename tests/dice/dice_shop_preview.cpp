// Plays the island headless, walks onto the dice shop and writes a picture of
// its panel with a second die bought and a face upgraded to the top. Not a
// test: run it by hand.
//
//     dice_shop_preview out.png

#include <cstdio>
#include <string>

#include "content/island_scene.h"
#include "engine/ui/button.h"
#include "engine/view/camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/board/supplies.h"
#include "game/dice/dice_manager.h"
#include "game/dice/dice_shop.h"
#include "tests/testing/preview.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dice_shop_preview out.png\n");
        return 2;
    }
    preview::Stage stage({}, 1);
    eng::Scene& scene = stage.scene;
    scene.load(content::islandScene(preview::shippedIsland()));
    const float dt = preview::kFrame;
    auto run = [&](double seconds) {
        for (double t = 0.0; t < seconds; t += dt) scene.tick(dt);
    };
    stage.untilPlaying();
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
    eng::writePng(argv[1], stage.render());
    std::printf("coins left %d\n", gm->MainResource[0].TotalItems);
    return 0;
}
