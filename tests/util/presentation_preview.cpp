// Writes pictures of the character presentation stage: a win pose under a
// happy face that keeps facing the camera, a runner in a rose skin, a ragdoll
// thrown up and back that folds up where it lands, all framed by the group
// follow camera, and a close look at the ragdoll at the end. Not a test: run
// it by hand.
//
//     presentation_preview out_prefix

#include <cstdio>
#include <string>

#include "app/frame_gather.h"
#include "engine/core/scene.h"
#include "engine/platform/offscreen_renderer.h"
#include "engine/platform/pixel_image.h"
#include "game/util/camera_state.h"
#include "game/util/mt_camera_sys.h"
#include "tests/util/presentation_scene.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: presentation_preview out_prefix\n");
        return 2;
    }
    const std::string prefix = argv[1];
    eng::OffscreenRenderer offscreen;
    eng::Scene scene(1);
    scene.log().setQuiet(true);
    scene.input().setScreenSize({540.0f, 960.0f});
    util_test::PresentationStage stage;
    scene.load([&](eng::Scene& s) { util_test::buildPresentationStage(s, stage); });
    const float dt = 1.0f / 60.0f;
    auto run = [&](double seconds) {
        const double end = scene.time().time + seconds;
        while (scene.time().time < end) scene.tick(dt);
    };
    auto shot = [&](const std::string& name) {
        eng::RenderFrame frame;
        app::gatherFrame(scene, frame);
        eng::writePng(prefix + name + ".png", offscreen.render(frame));
        std::printf("wrote %s%s.png\n", prefix.c_str(), name.c_str());
    };
    run(1.0);
    shot("0-standing");
    util_test::startShow(stage);
    run(0.45);
    shot("1-thrown");
    run(2.5);
    shot("2-landed");
    // Held together by its joints, the ragdoll folds up where it came down.
    run(0.8);
    shot("3-collapsing");
    run(1.5);
    shot("4-heap");
    // A close look at the heap.
    if (!stage.follow->cameraProperties.empty()) {
        stage.follow->cameraProperties[0].targets = {stage.figures.back()};
        stage.follow->stateOfCamera = game::CameraState::NormalCamera;
    }
    run(2.0);
    shot("5-heap-close");
    return 0;
}
