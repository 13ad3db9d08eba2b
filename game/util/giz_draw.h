#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

// A box that a scene view draws around an object, solid and as a wire frame,
// to show a designer an area. It changes nothing in play.
class GizDraw : public eng::Component {
  public:
    eng::vec4 cl{1.0f, 0.9f, 0.2f, 0.35f};
    eng::vec3 halfExtents{1.0f, 1.0f, 1.0f};
    eng::vec3 center{0.0f, 0.0f, 0.0f};

    // The drawing frame: at the object's transform applied to `center`, with
    // its rotation and world scale; the box sits at the frame's origin.
    eng::mat4 DrawingFrame() const;
    eng::vec3 BoxSize() const { return 2.0f * halfExtents; }
};

}  // namespace game
