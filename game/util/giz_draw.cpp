/*
 * Builds the matrix in which the box is drawn.
 */
#include "game/util/giz_draw.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"

namespace game {

eng::mat4 GizDraw::DrawingFrame() const {
    const eng::Transform& t = transform();
    const eng::mat4 at = glm::translate(eng::mat4(1.0f), t.transformPoint(center));
    // Applied to a point from right to left: scale, then rotation, then the move to the centre.
    return glm::scale(at * glm::mat4_cast(t.rotation()), t.lossyScale());
}

}  // namespace game
