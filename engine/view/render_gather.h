#pragma once

#include "engine/view/render_frame.h"

namespace eng {

class Scene;

// Starts a frame from the scene: empties every list of `frame` (keeping their
// storage) and fills in
//   - the picture size, from the scene input's screen size;
//   - `views`: every live camera, in rising depth (creation order among equal
//     depths), each with its view and projection, eye and culling mask; a
//     camera that clears to the sky starts the picture, a depth-only one draws
//     over it;
//   - `items`: every live MeshRenderer whose object has a MeshFilter with a
//     non-empty mesh: world matrix, layer, material (a plain white one when the
//     renderer has none) and shadow flag;
//   - the sun and ambient light from the first live Light (left at the frame's
//     defaults when there is none);
//   - whatever every live component that is also a RenderContributor adds
//     (particles, world-space canvases).
// The interface gatherer appends the screen-space interface after this.
// Pointers in the frame stay valid until the scene next changes a mesh,
// material or object.
void gatherScene(Scene& scene, RenderFrame& frame);

}  // namespace eng
