// Writes pictures of the no-internet dialog on the island (checking, then the
// final panel once its button was pressed) and of the level scene's three
// levels. Not a test: run it by hand.
//
//     shell_extras_preview out_prefix

#include <cstdio>
#include <string>

#include "app/frame_gather.h"
#include "content/island_data.h"
#include "content/island_scene.h"
#include "content/level_scene.h"
#include "engine/core/scene.h"
#include "engine/platform/offscreen_renderer.h"
#include "engine/platform/pixel_image.h"
#include "engine/services/web_requests.h"
#include "engine/ui/rect_transform.h"

namespace {

// A fixed step of a sixtieth of a second, so counts of ticks below convert directly to time: 90
// ticks are 1.5 seconds.
constexpr float kDt = 1.0f / 60.0f;

struct Shooter {
    eng::OffscreenRenderer offscreen;
    std::string prefix;

    // Draws the scene as the last tick left it; nothing here advances time. The prefix is joined
    // as it stands, so prefix "out/a-" writes "out/a-0-no-internet.png".
    void shot(eng::Scene& scene, const std::string& name) {
        eng::RenderFrame frame;
        app::gatherFrame(scene, frame);
        eng::writePng(prefix + name + ".png", offscreen.render(frame));
    }
};

// Press and release each get a tick of their own, so the scene sees them in separate frames. The
// object must carry a RectTransform; false means no object of that name was found, which main
// turns into exit code 1.
bool tap(eng::Scene& scene, const char* name) {
    eng::GameObject* o = scene.find(name);
    if (!o) return false;
    const eng::vec2 at = o->getComponent<eng::RectTransform>()->screenRect().center();
    scene.input().pushPointerDown(at);
    scene.tick(kDt);
    scene.input().pushPointerUp(at);
    scene.tick(kDt);
    return true;
}

void ticks(eng::Scene& scene, int n) {
    for (int i = 0; i < n; ++i) scene.tick(kDt);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: shell_extras_preview out_prefix\n");
        return 2;
    }
    Shooter shooter;
    shooter.prefix = argv[1];
    {
        eng::Scene scene(1);
        scene.log().setQuiet(true);
        scene.input().setScreenSize({540.0f, 960.0f});
        auto& web = scene.system<eng::WebRequests>();
        web.setProbeAddress("http://probe.offline/");
        // Set before the load, so the scene's first request already gets this failed answer.
        web.setResponder([](const eng::WebRequests::Request&) {
            return eng::WebResult{false, 0, "Could not resolve host", {}};
        });
        scene.load(content::islandScene(
            content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json")));
        ticks(scene, 90);
        shooter.shot(scene, "0-no-internet");
        if (!tap(scene, "OK")) return 1;
        ticks(scene, 60 * 6);
        shooter.shot(scene, "1-no-internet-final");
    }
    {
        // A fresh scene with the same seed; the first one is gone by the end of its block, and
        // only the shooter is shared.
        eng::Scene scene(1);
        scene.log().setQuiet(true);
        scene.input().setScreenSize({540.0f, 960.0f});
        scene.load(content::levelScene());
        ticks(scene, 30);
        shooter.shot(scene, "2-level-1");
        if (!tap(scene, "Next")) return 1;
        ticks(scene, 30);
        shooter.shot(scene, "3-level-1-step-2");
        // The file number runs on from the pictures above: level 2 gives "4-level-shown-2" and
        // level 3 gives "5-level-shown-3".
        for (int level = 2; level <= 3; ++level) {
            if (!tap(scene, "Win")) return 1;
            ticks(scene, 90);
            shooter.shot(scene,
                         std::to_string(level + 2) + "-level-shown-" + std::to_string(level));
        }
    }
    return 0;
}
