#pragma once

#include "engine/core/scene.h"
#include "engine/view/render_frame.h"

namespace app {

// Everything the renderer draws for one frame of the scene: the world from its
// cameras, renderers and contributors, then the interface on top. The picture
// size is the scene input's screen size.
void gatherFrame(eng::Scene& scene, eng::RenderFrame& frame);

}  // namespace app
