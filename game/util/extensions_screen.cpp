#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/camera.h"
#include "game/util/extensions.h"

namespace game {

namespace {

// An element of a screen-space interface stands where its pivot is drawn, in
// screen pixels; that is its position as far as cameras are concerned.
eng::vec3 elementPosition(const eng::RectTransform& rect) {
    const eng::UiRect box = rect.screenRect();
    const eng::vec2 p = box.min + box.size() * rect.pivot;
    return {p.x, p.y, 0.0f};
}

}  // namespace

eng::vec3 Extensions::SetHandlePositionScreenSpace(eng::Scene& scene, float planeDistance,
                                                   const eng::Camera& camera) {
    const eng::vec2 pointer = scene.input().pointerPosition();
    return camera.screenToWorldPoint({pointer.x, pointer.y, planeDistance});
}

eng::vec3 Extensions::SetHandlePositionScreenSpace(const eng::RectTransform& rect,
                                                   float planeDistance, const eng::Camera& camera) {
    const eng::vec3 screen = camera.worldToScreenPoint(elementPosition(rect));
    return camera.screenToWorldPoint({screen.x, screen.y, planeDistance});
}

eng::vec4 Extensions::RectTransformToScreenSpace(const eng::RectTransform& rect) {
    // The drawn box already carries the scales of the element and its parents.
    const eng::vec2 size = rect.screenRect().size();
    const eng::vec3 at = elementPosition(rect);
    const eng::vec2 origin = eng::vec2(at.x, at.y) - size * rect.pivot;
    return {origin.x, origin.y, size.x, size.y};
}

}  // namespace game
