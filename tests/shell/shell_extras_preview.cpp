// Writes pictures of the no-internet dialog on the island (checking, then the
// final panel once its button was pressed) and of the level scene's three
// levels. Not a test: run it by hand.
//
//     shell_extras_preview out_prefix

#include <cstdio>
#include <string>

#include "content/island_scene.h"
#include "content/level_scene.h"
#include "engine/services/web_requests.h"
#include "tests/testing/preview.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: shell_extras_preview out_prefix\n");
        return 2;
    }
    preview::Shooter shooter(argv[1]);
    {
        eng::Scene scene(1);
        preview::setUp(scene);
        auto& web = scene.system<eng::WebRequests>();
        web.setProbeAddress("http://probe.offline/");
        web.setResponder([](const eng::WebRequests::Request&) {
            return eng::WebResult{false, 0, "Could not resolve host", {}};
        });
        scene.load(content::islandScene(preview::shippedIsland()));
        preview::ticks(scene, 90);
        shooter.shot(scene, "0-no-internet");
        if (!preview::tap(scene, "OK")) return 1;
        preview::ticks(scene, 60 * 6);
        shooter.shot(scene, "1-no-internet-final");
    }
    {
        eng::Scene scene(1);
        preview::setUp(scene);
        scene.load(content::levelScene());
        preview::ticks(scene, 30);
        shooter.shot(scene, "2-level-1");
        if (!preview::tap(scene, "Next")) return 1;
        preview::ticks(scene, 30);
        shooter.shot(scene, "3-level-1-step-2");
        for (int level = 2; level <= 3; ++level) {
            if (!preview::tap(scene, "Win")) return 1;
            preview::ticks(scene, 90);
            shooter.shot(scene,
                         std::to_string(level + 2) + "-level-shown-" + std::to_string(level));
        }
    }
    return 0;
}
