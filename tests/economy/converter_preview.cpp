// Plays the island headless, walks the player to the exchange with stone in
// hand, and writes pictures of its converter: the drag hint on arrival, the
// tap hint once the bar is pressed, and the slider dragged along. Not a test:
// run it by hand.
//
//     converter_preview out_prefix [seed]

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
#include "engine/ui/slider.h"
#include "engine/view/camera.h"
#include "engine/view/virtual_camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/shop.h"
#include "game/economy/slider_obj.h"
#include "game/shell/ui_manager.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: converter_preview out_prefix [seed]\n");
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
    for (const auto& o : data.objectives) {
        if (o.step == "20stone") break;
        kv.setString(o.step, "isDone");
    }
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
    runUntil([] { return game::UiManager::IsPlaying(); }, 10.0);
    runUntil([] { return false; }, 1.5);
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
    if (!runUntil([&] { return shop->converter->activeSelf(); }, 20.0)) return 1;
    runUntil([] { return false; }, 1.0);
    shot("0-arrived");

    eng::Camera* cam = eng::Camera::main(scene);
    if (!cam) return 1;
    const eng::vec3 bar = cam->worldToScreenPoint(slider->transform().position());
    const eng::vec2 at{bar.x, bar.y};
    scene.input().pushPointerDown(at);
    scene.tick(dt);
    for (int i = 1; i <= 24; ++i) {
        scene.input().pushPointerMove(at + eng::vec2(6.0f * static_cast<float>(i), 0.0f));
        scene.tick(dt);
    }
    scene.input().pushPointerUp(at + eng::vec2(144.0f, 0.0f));
    scene.tick(dt);
    runUntil([] { return false; }, 0.3);
    std::printf("slider at %.2f: %d for %d\n", slider->slider->value(), slider->inCount,
                slider->outCount);
    shot("1-dragged");
    return 0;
}
