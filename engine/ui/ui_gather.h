#pragma once

#include "engine/view/render_frame.h"

namespace eng {

class Scene;

// Appends the interface to a frame the scene gatherer has started:
//   - `frame.ui`: every live screen-space canvas in sort order, each element
//     of it in draw order (parents before children, siblings in order), as
//     quads in screen pixels from the bottom-left; a text as one quad per
//     glyph from the glyph atlas's texture;
//   - `frame.worldUi`: one entry per live world-space canvas (in sort order)
//     and then one per live text mesh, each with the matrix from its quad
//     units to the world.
// A selectable's state tints its target graphic (dimmed when not
// interactable, darker while pressed) without touching the graphic's colour.
// Texture pointers stay valid as long as the scene's interface assets and the
// images' sprites do.
void gatherUi(Scene& scene, RenderFrame& frame);

}  // namespace eng
