#pragma once

#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/ui_rect.h"

namespace eng {

class Canvas;

// One element's place: its box in layout space and the mapping of layout space
// onto its canvas (the scales of the element and its ancestors).
struct UiNode {
    UiRect rect;
    UiAffine toCanvas;
    UiRect canvasRect() const { return toCanvas.apply(rect); }
};

// The node of an outermost canvas: its whole box, unscaled.
UiNode canvasRootNode(const Canvas& canvas);

// The node of `child` inside its parent's node: by the parent's live layout
// group when it has one and the child takes part, by the child's anchors
// otherwise. An object without a RectTransform fills its parent.
UiNode childNode(const GameObject& child, const UiNode& parent);

// Walks up to the outermost canvas and back down; nothing outside a canvas.
std::optional<UiNode> resolveNode(const GameObject& object);

// The outermost canvas on or above the object, live or not, or null.
Canvas* outermostCanvas(const GameObject& object);

// Visits the canvas's object and its active descendants depth first, parents
// before children, children in sibling order: the interface's draw order.
template <class Visit>
void visitUiTree(const GameObject& object, const UiNode& node, Visit&& visit) {
    visit(object, node);
    for (const Transform* child : object.transform().children()) {
        const GameObject& c = child->gameObject();
        if (!c.activeInHierarchy()) continue;
        visitUiTree(c, childNode(c, node), visit);
    }
}

}  // namespace eng
