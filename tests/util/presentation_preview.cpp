// Writes pictures of the character presentation stage: a win pose under a
// happy face that keeps facing the camera, a runner in a rose skin, a ragdoll
// thrown up and back that folds up where it lands, all framed by the group
// follow camera, and a close look at the ragdoll at the end. Not a test: run
// it by hand.
//
//     presentation_preview out_prefix

#include <cstdio>
#include <string>

#include "game/util/presentation/camera_state.h"
#include "game/util/presentation/mt_camera_sys.h"
#include "tests/testing/preview.h"
#include "tests/util/presentation_scene.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: presentation_preview out_prefix\n");
        return 2;
    }
    preview::Stage shooting(argv[1], 1);
    eng::Scene& scene = shooting.scene;
    util_test::PresentationStage stage;
    scene.load([&](eng::Scene& s) { util_test::buildPresentationStage(s, stage); });
    shooting.run(1.0);
    shooting.shot("0-standing");
    util_test::startShow(stage);
    shooting.run(0.45);
    shooting.shot("1-thrown");
    shooting.run(2.5);
    shooting.shot("2-landed");
    // Held together by its joints, the ragdoll folds up where it came down.
    shooting.run(0.8);
    shooting.shot("3-collapsing");
    shooting.run(1.5);
    shooting.shot("4-heap");
    // A close look at the heap.
    if (!stage.follow->cameraProperties.empty()) {
        stage.follow->cameraProperties[0].targets = {stage.figures.back()};
        stage.follow->stateOfCamera = game::CameraState::NormalCamera;
    }
    shooting.run(2.0);
    shooting.shot("5-heap-close");
    return 0;
}
