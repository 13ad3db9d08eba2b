/*
 * Works out where an element lies on its canvas. A node pairs a rect, taken from the parent's rect
 * by anchors or by a grid, with the toCanvas map that carries the scales. childNode takes one step
 * down the tree, and resolveNode repeats it from the outermost canvas to the object asked for.
 */
#include "engine/ui/ui_layout.h"

#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"

namespace eng {

namespace {

// sizeDelta is added to the span between the anchors. In a parent from 0 to 200, anchors 0 and 1
// with sizeDelta -20, pivot 0.5 and no offset give a width of 180, from 10 to 190.
UiRect anchoredRect(const RectTransform& rt, const UiRect& parent) {
    const vec2 psize = parent.size();
    const vec2 anchorLo = parent.min + psize * rt.anchorMin;
    const vec2 anchorHi = parent.min + psize * rt.anchorMax;
    const vec2 size = (anchorHi - anchorLo) + rt.sizeDelta;
    const vec2 pivotAt = anchorLo + (anchorHi - anchorLo) * rt.pivot + rt.anchoredPosition;
    const vec2 min = pivotAt - size * rt.pivot;
    return {min, min + size};
}

bool placedByLayout(const GameObject& object) {
    const RectTransform* rt = object.getComponent<RectTransform>();
    return rt && !rt->ignoreLayout && object.activeSelf();
}

// The grid of the parent, when it is live and places this child.
const GridLayoutGroup* controllingGrid(const GameObject& child) {
    const GameObject* parent = child.parentObject();
    if (!parent) return nullptr;
    const GridLayoutGroup* grid = parent->getComponent<GridLayoutGroup>();
    if (!grid || !grid->isActiveAndEnabled()) return nullptr;
    return placedByLayout(child) ? grid : nullptr;
}

UiRect layoutRect(const GameObject& child, const UiRect& parentRect) {
    const RectTransform* rt = child.getComponent<RectTransform>();
    if (!rt) return parentRect;
    // A live grid decides the rect alone; the child's anchors and size are not read.
    if (const GridLayoutGroup* grid = controllingGrid(child)) {
        int index = 0;
        int count = 0;
        for (const Transform* sibling : child.parentObject()->transform().children()) {
            const GameObject& s = sibling->gameObject();
            // Skipped siblings take no cell: if the second of three children ignores layout, the
            // third gets index 1 of 2. The loop runs to the end because cellRect needs the full
            // count.
            if (!placedByLayout(s)) continue;
            if (&s == &child) index = count;
            ++count;
        }
        return grid->cellRect(parentRect, index, count);
    }
    return anchoredRect(*rt, parentRect);
}

}  // namespace

UiNode canvasRootNode(const Canvas& canvas) {
    UiNode node;
    node.rect = {vec2(0.0f), canvas.size()};
    return node;
}

UiNode childNode(const GameObject& child, const UiNode& parent) {
    UiNode node;
    node.rect = layoutRect(child, parent.rect);
    const vec3 s = child.transform().localScale();
    // The scale goes into toCanvas and not into the rect, so descendants are laid out in unscaled
    // units and inherit it through the map.
    if (s.x == 1.0f && s.y == 1.0f) {
        node.toCanvas = parent.toCanvas;
    } else {
        const RectTransform* rt = child.getComponent<RectTransform>();
        const vec2 pivot = rt ? rt->pivot : vec2(0.5f);
        const vec2 pivotAt = node.rect.min + node.rect.size() * pivot;
        node.toCanvas = parent.toCanvas.after(UiAffine::scaleAbout(pivotAt, vec2(s.x, s.y)));
    }
    return node;
}

// Keeps climbing after a match, so a nested canvas is passed over for the one highest up.
Canvas* outermostCanvas(const GameObject& object) {
    Canvas* found = nullptr;
    for (const GameObject* o = &object; o; o = o->parentObject()) {
        if (Canvas* c = o->getComponent<Canvas>()) found = c;
    }
    return found;
}

std::optional<UiNode> resolveNode(const GameObject& object) {
    const Canvas* root = outermostCanvas(object);
    if (!root) return std::nullopt;
    std::vector<const GameObject*> chain;
    // Collected from the object upwards and replayed in reverse, since each step needs its
    // parent's node. For the canvas object itself the chain is empty and the root node is
    // returned.
    for (const GameObject* o = &object; o != &root->gameObject(); o = o->parentObject()) {
        chain.push_back(o);
    }
    UiNode node = canvasRootNode(*root);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) node = childNode(**it, node);
    return node;
}

}  // namespace eng
