// Plays the island headless, walks the player to the exchange with stone in
// hand, and writes pictures of its converter: the drag hint on arrival, the
// tap hint once the bar is pressed, and the slider dragged along. Not a test:
// run it by hand.
//
//     converter_preview out_prefix [seed]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/island_scene.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/slider.h"
#include "engine/view/camera.h"
#include "engine/view/virtual_camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/shop.h"
#include "game/economy/slider_obj.h"
#include "game/shell/ui_manager.h"
#include "tests/testing/preview.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: converter_preview out_prefix [seed]\n");
        return 2;
    }
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    preview::Stage stage(argv[1], seed);
    eng::Scene& scene = stage.scene;
    const content::IslandData data = preview::shippedIsland();
    preview::objectivesDone(scene, data, "20stone");
    scene.load(content::islandScene(data));
    stage.runUntil([] { return game::UiManager::IsPlaying(); }, 10.0);
    stage.run(1.5);
    game::GameManager* gm = game::GameManager::Instance;
    game::Shop* shop = scene.findObjectOfType<game::Shop>();
    game::SliderObj* slider = scene.findObjectOfType<game::SliderObj>(true);
    if (!gm || !shop || !slider || !shop->currArea) return 1;
    game::setSupplyCount(scene, *gm->AssginResource(slider->item), slider->giveAmount * 5);

    game::Follower& walker = *gm->playerScript;
    gm->stepsTomove = 30;
    walker.RemainMoves = 30;
    walker.checkAvability();
    shop->currArea->OnNodeClick();
    if (!stage.runUntil([&] { return shop->converter->activeSelf(); }, 20.0)) return 1;
    stage.run(1.0);
    stage.shot("0-arrived");

    eng::Camera* cam = eng::Camera::main(scene);
    if (!cam) return 1;
    const eng::vec3 bar = cam->worldToScreenPoint(slider->transform().position());
    const eng::vec2 at{bar.x, bar.y};
    scene.input().pushPointerDown(at);
    scene.tick(preview::kFrame);
    for (int i = 1; i <= 24; ++i) {
        scene.input().pushPointerMove(at + eng::vec2(6.0f * static_cast<float>(i), 0.0f));
        scene.tick(preview::kFrame);
    }
    scene.input().pushPointerUp(at + eng::vec2(144.0f, 0.0f));
    scene.tick(preview::kFrame);
    stage.run(0.3);
    std::printf("slider at %.2f: %d for %d\n", slider->slider->value(), slider->inCount,
                slider->outCount);
    stage.shot("1-dragged");
    return 0;
}
