#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace eng {

class RectTransform;

// Places the active children of its object in a grid of equal cells. The
// children's own anchors and sizes are ignored while the group is live (unless
// a child sets `ignoreLayout`); the placement is worked out whenever a box is
// asked for, so changing `spacing` every frame animates the grid at once.
class GridLayoutGroup : public Component {
  public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    struct Padding {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    vec2 cellSize{100.0f};
    vec2 spacing{0.0f};
    Corner startCorner = Corner::UpperLeft;
    // Which way the cells fill first from the start corner.
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    // Where the block of used cells sits within the padded box.
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    Padding padding;

    // The box of the child at `index` among `count` placed children, within
    // the group's own box (layout space).
    UiRect cellRect(const UiRect& box, int index, int count) const;
    // Columns and rows in use for `count` children in `box`.
    glm::ivec2 gridSize(const UiRect& box, int count) const;
};

}  // namespace eng
