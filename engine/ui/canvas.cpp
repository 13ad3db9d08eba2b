/*
 * Works out the scale, size and world placement of a canvas and lists the root canvases of a
 * scene. A screen-space canvas takes its size from the screen divided by the scale factor, a
 * world-space one from its RectTransform. Each canvas enters the UiRegistry in awake, and roots
 * finds them there.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_registry.h"

namespace eng {

float Canvas::scaleFactorFor(vec2 screen, vec2 reference, CanvasScaleMatch match) {
    if (reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
    const float byWidth = screen.x / reference.x;
    const float byHeight = screen.y / reference.y;
    float k = 1.0f;
    switch (match) {
        case CanvasScaleMatch::Expand:
            // A 1000x2000 screen against a 500x800 reference gives 2 by width and 2.5 by height;
            // taking 2 makes the canvas 500x1000 units, so the whole reference area fits.
            k = std::min(byWidth, byHeight);
            break;
        case CanvasScaleMatch::Width:
            k = byWidth;
            break;
        case CanvasScaleMatch::Height:
            k = byHeight;
            break;
    }
    // A zero-sized screen (a minimised window) would make every box infinite.
    return k > 0.0f ? k : 1.0f;
}

float Canvas::scaleFactor() const {
    if (!screenSpace()) return 1.0f;
    return scaleFactorFor(scene().input().screenSize(), referenceResolution, match);
}

vec2 Canvas::size() const {
    if (screenSpace()) return scene().input().screenSize() / scaleFactor();
    const RectTransform* rt = getComponent<RectTransform>();
    return rt ? rt->sizeDelta : vec2(0.0f);
}

mat4 Canvas::worldMatrix() const {
    const RectTransform* rt = getComponent<RectTransform>();
    const vec2 pivot = rt ? rt->pivot : vec2(0.5f);
    const vec2 box = size();
    // Canvas x runs along the object's -x: seen from the side the forward axis
    // points to, the object's +x is on the viewer's left.
    mat4 m = transform().localToWorldMatrix();
    m = glm::scale(m, vec3(-worldUnitsPerUnit, worldUnitsPerUnit, worldUnitsPerUnit));
    // Applied to a point before the scale above, so the offset is in canvas units and the pivot
    // lands on the object's origin.
    m = glm::translate(m, vec3(-box * pivot, 0.0f));
    return m;
}

bool Canvas::isRoot() const {
    for (const GameObject* o = gameObject().parentObject(); o; o = o->parentObject()) {
        if (o->getComponent<Canvas>()) return false;
    }
    return true;
}

void Canvas::awake() {
    scene().system<UiRegistry>().add(*this);
}

std::vector<Canvas*> Canvas::roots(Scene& scene, CanvasRenderMode mode) {
    std::vector<Canvas*> out;
    for (Canvas* c : scene.system<UiRegistry>().canvases()) {
        if (c->renderMode == mode && c->isRoot()) out.push_back(c);
    }
    // Stable, so canvases with equal sortOrder keep their registry order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

}  // namespace eng
