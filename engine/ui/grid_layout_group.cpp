#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
int ceilDiv(int a, int b) {
    return (a + b - 1) / b;
}

// How many cells fit along one axis of the padded box; at least one.
int cellsThatFit(float available, float cell, float gap) {
    const float step = cell + gap;
    if (step <= 0.0f) return 1 << 20;
    return std::max(1, static_cast<int>(std::floor((available + gap + 0.001f) / step)));
}
}  // namespace

glm::ivec2 GridLayoutGroup::gridSize(const UiRect& box, int count) const {
    if (count <= 0) return {0, 0};
    const vec2 available =
        box.size() - vec2(padding.left + padding.right, padding.top + padding.bottom);
    int cols = 1;
    int rows = 1;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            cols = std::max(1, constraintCount);
            rows = ceilDiv(count, cols);
            break;
        case Constraint::FixedRowCount:
            rows = std::max(1, constraintCount);
            cols = ceilDiv(count, rows);
            break;
        case Constraint::Flexible:
            // The first axis takes as many cells as fit; the other as many as
            // the children need, overflowing the box if they must.
            if (startAxis == Axis::Horizontal) {
                cols = std::min(count, cellsThatFit(available.x, cellSize.x, spacing.x));
                rows = ceilDiv(count, cols);
            } else {
                rows = std::min(count, cellsThatFit(available.y, cellSize.y, spacing.y));
                cols = ceilDiv(count, rows);
            }
            break;
    }
    // A fixed count larger than the children leaves no empty columns or rows
    // on the far side: the block is as big as the cells in use.
    if (startAxis == Axis::Horizontal) {
        cols = std::min(cols, count);
        rows = std::min(rows, ceilDiv(count, cols));
    } else {
        rows = std::min(rows, count);
        cols = std::min(cols, ceilDiv(count, rows));
    }
    return {cols, rows};
}

UiRect GridLayoutGroup::cellRect(const UiRect& box, int index, int count) const {
    const glm::ivec2 grid = gridSize(box, count);
    if (grid.x == 0) return {box.min, box.min};
    int col = 0;
    int row = 0;  // counted from the top
    if (startAxis == Axis::Horizontal) {
        col = index % grid.x;
        row = index / grid.x;
    } else {
        row = index % grid.y;
        col = index / grid.y;
    }
    if (startCorner == Corner::UpperRight || startCorner == Corner::LowerRight) {
        col = grid.x - 1 - col;
    }
    if (startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight) {
        row = grid.y - 1 - row;
    }
    const vec2 required(grid.x * cellSize.x + (grid.x - 1) * spacing.x,
                        grid.y * cellSize.y + (grid.y - 1) * spacing.y);
    const vec2 available =
        box.size() - vec2(padding.left + padding.right, padding.top + padding.bottom);
    const vec2 align = anchorFraction(childAlignment);
    const float left = box.min.x + padding.left + (available.x - required.x) * align.x;
    const float top = box.max.y - padding.top - (available.y - required.y) * (1.0f - align.y);
    const float x = left + col * (cellSize.x + spacing.x);
    const float y = top - row * (cellSize.y + spacing.y);
    return {{x, y - cellSize.y}, {x + cellSize.x, y}};
}

}  // namespace eng
