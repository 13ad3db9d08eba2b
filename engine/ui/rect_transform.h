#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace eng {

class Canvas;

// The layout box of an interface element, placed within its parent's box.
//
// The anchors are fractions of the parent's box; the anchor reference point is
// the point between them at the pivot's fraction, and `anchoredPosition` puts
// the pivot that far from it. The size is the span between the anchors plus
// `sizeDelta`, so with equal anchors `sizeDelta` is the size itself, and with
// anchors (0,0)-(1,1) a zero `sizeDelta` fills the parent.
//
// Canvas units have their origin at the canvas's bottom-left, y up. Of the
// object's Transform only the local scale counts (about the pivot, for the
// element and its children); positions come from these fields alone.
class RectTransform : public Component {
  public:
    vec2 anchorMin{0.5f};
    vec2 anchorMax{0.5f};
    vec2 pivot{0.5f};
    vec2 anchoredPosition{0.0f};
    vec2 sizeDelta{100.0f};
    // Left out by a parent's layout group (it places itself by its anchors).
    bool ignoreLayout = false;

    // Sets the anchors and pivot together, the usual way of pinning an element
    // to a corner or an edge of its parent.
    void setAnchors(vec2 min, vec2 max, vec2 newPivot) {
        anchorMin = min;
        anchorMax = max;
        pivot = newPivot;
    }
    void setSize(vec2 size);  // sizeDelta for the size wanted at the current anchors

    // The element's box as drawn on its canvas (scales applied), and on the
    // screen in pixels for a screen-space canvas. Empty outside a canvas; the
    // screen box of an element on a world-space canvas is empty too, since it
    // has no single one.
    UiRect canvasRect() const;
    UiRect screenRect() const;
    // The pivot's position on the canvas; setting it moves `anchoredPosition`
    // so that the pivot lands there.
    vec2 canvasPosition() const;
    void setCanvasPosition(vec2 position);

    // The outermost canvas above (or on) this object, or null.
    Canvas* canvas() const;
};

}  // namespace eng
