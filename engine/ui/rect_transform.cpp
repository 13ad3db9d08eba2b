/*
 * Converts between an element's anchored layout fields and its resulting box. Both directions go
 * through resolveNode, which yields the layout node afresh for each call, so nothing is cached
 * here.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_layout.h"

namespace eng {

// Works back from the anchors: in a parent 400 wide with anchors 0.25 and 0.75, a size of 300
// gives sizeDelta 300 - 200 = 100. Without a parent node the size is stored as it is.
void RectTransform::setSize(vec2 size) {
    const GameObject* parent = gameObject().parentObject();
    std::optional<UiNode> parentNode;
    if (parent) parentNode = resolveNode(*parent);
    const vec2 parentSize = parentNode ? parentNode->rect.size() : vec2(0.0f);
    sizeDelta = size - parentSize * (anchorMax - anchorMin);
}

UiRect RectTransform::canvasRect() const {
    const std::optional<UiNode> node = resolveNode(gameObject());
    return node ? node->canvasRect() : UiRect{};
}

UiRect RectTransform::screenRect() const {
    const Canvas* c = canvas();
    if (!c || !c->screenSpace()) return {};
    const UiRect r = canvasRect();
    const float k = c->scaleFactor();
    return {r.min * k, r.max * k};
}

vec2 RectTransform::canvasPosition() const {
    const std::optional<UiNode> node = resolveNode(gameObject());
    if (!node) return vec2(0.0f);
    return node->toCanvas.apply(node->rect.min + node->rect.size() * pivot);
}

void RectTransform::setCanvasPosition(vec2 position) {
    const GameObject* parent = gameObject().parentObject();
    // The outermost canvas's own element is not moved. The comparison also holds when both sides
    // are null, so an element outside a canvas returns here.
    if (!parent || gameObject().getComponent<Canvas>() == canvas()) return;
    const std::optional<UiNode> parentNode = resolveNode(*parent);
    if (!parentNode || !parentNode->toCanvas.invertible()) return;
    const std::optional<UiNode> node = resolveNode(gameObject());
    // The element's own scale leaves its pivot in place, so the pivot moves
    // with the parent's mapping alone.
    const vec2 current = node->rect.min + node->rect.size() * pivot;
    anchoredPosition += parentNode->toCanvas.inverse(position) - current;
}

Canvas* RectTransform::canvas() const {
    return outermostCanvas(gameObject());
}

}  // namespace eng
