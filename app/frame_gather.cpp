/*
 * Fills a frame from the scene first, then from its interface.
 */
#include "app/frame_gather.h"

#include "engine/ui/ui_gather.h"
#include "engine/view/render_gather.h"

namespace app {

void gatherFrame(eng::Scene& scene, eng::RenderFrame& frame) {
    eng::gatherScene(scene, frame);
    eng::gatherUi(scene, frame);
}

}  // namespace app
