/*
 * Checks where interface elements end up: the canvas scale for a screen size, anchored and scaled
 * RectTransforms, and children placed by a GridLayoutGroup. Expected boxes are worked out by hand
 * in canvas units, with y running up from the bottom-left corner, and pixels are those units times
 * the scale factor. Layout is read through canvasRect() and screenRect() straight after settings
 * change, with no frame in between, so these results must always reflect the current fields.
 */
#include <gtest/gtest.h>

#include "engine/ui/grid_layout_group.h"
#include "tests/ui/ui_fixture.h"

using eng::Canvas;
using eng::CanvasScaleMatch;
using eng::GridLayoutGroup;
using eng::RectTransform;
using eng::UiRect;
using eng::vec2;
using ui_test::Box;
using ui_test::UiScene;

namespace {

// The tolerance absorbs rounding from scales such as 2/3. The label names the failing case, which
// the line number alone cannot do inside a loop.
void expectRect(const UiRect& r, vec2 min, vec2 max, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

}  // namespace

TEST(CanvasScale, ExpandKeepsTheReferenceBoxOnScreen) {
    // Expand takes the smaller of the width and height ratios. For 1920 x 1080 these are 1.78 and
    // 0.5625, so 0.5625 wins; for 1080 x 2400 they are 1 and 1.25, so 1 wins. Width and Height use
    // their one ratio. A 0 x 0 screen must give 1, since a factor of 0 could not be divided by to
    // get the canvas size.
    struct Case {
        vec2 screen;
        CanvasScaleMatch match;
        float factor;
    };
    const vec2 ref(1080, 1920);
    const Case cases[] = {
        {{1080, 1920}, CanvasScaleMatch::Expand, 1.0f},
        {{540, 960}, CanvasScaleMatch::Expand, 0.5f},
        {{1080, 2400}, CanvasScaleMatch::Expand, 1.0f},     // tall phone: by width
        {{1920, 1080}, CanvasScaleMatch::Expand, 0.5625f},  // landscape: by height
        {{1080, 2400}, CanvasScaleMatch::Height, 1.25f},
        {{1920, 1080}, CanvasScaleMatch::Width, 1920.0f / 1080.0f},
        {{0, 0}, CanvasScaleMatch::Expand, 1.0f},  // minimised window
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Canvas::scaleFactorFor(c.screen, ref, c.match), c.factor)
            << c.screen.x << "x" << c.screen.y;
    }
}

// The same anchored elements on a reference-sized screen and on a taller,
// narrower one: the canvas is W x H canvas units and pixels are units times k.
TEST(RectTransformLayout, AnchorsAndPivotsOnTwoScreens) {
    struct Screen {
        vec2 pixels;
        float k;  // pixels per canvas unit
    };
    // On 720 x 1600 the ratios are 0.667 and 0.833, so width decides and the canvas is 1080 x 2400
    // units.
    const Screen screens[] = {{{1080, 1920}, 1.0f}, {{720, 1600}, 720.0f / 1080.0f}};
    // The expected box is a plain function pointer, so the lambdas below must capture nothing;
    // what they need comes in as the canvas size.
    struct Case {
        const char* name;
        Box box;
        // Expected canvas rect as a function of the canvas size.
        UiRect (*expected)(vec2 canvas);
    };
    const Case cases[] = {
        {"top right corner",
         {{1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100}},
         [](vec2 c) {
             // The pivot, here the top-right corner, lands 20 left of and 30 below the canvas
             // corner. The size of 200 x 100 then extends left and down from it.
             return UiRect{{c.x - 220, c.y - 130}, {c.x - 20, c.y - 30}};
         }},
        {"centred",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 60}},
         [](vec2 c) {
             // With equal anchors the size is used as it stands, and the middle pivot puts half of
             // it on either side.
             return UiRect{c * 0.5f - vec2(50, 30), c * 0.5f + vec2(50, 30)};
         }},
        {"centre anchor, bottom-left pivot",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 0}, {100, 60}},
         [](vec2 c) {
             return UiRect{c * 0.5f + vec2(10, 0), c * 0.5f + vec2(110, 60)};
         }},
        {"stretched with a 20 inset",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
         [](vec2 c) {
             // With split anchors sizeDelta is added to the anchor span: the width is c.x - 40,
             // centred, which leaves 20 on each side.
             return UiRect{{20, 20}, {c.x - 20, c.y - 20}};
         }},
        {"bottom bar",
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-100, 200}},
         [](vec2 c) {
             // Both rules at once: x is stretched to c.x - 100, while y has equal anchors, so the
             // height is 200 from a bottom pivot at 50.
             return UiRect{{50, 50}, {c.x - 50, 250}};
         }},
    };
    for (const Screen& s : screens) {
        UiScene ui(s.pixels);
        Canvas& canvas = ui.canvas();
        const vec2 size = s.pixels / s.k;
        EXPECT_NEAR(canvas.size().x, size.x, 1e-2f);
        EXPECT_NEAR(canvas.size().y, size.y, 1e-2f);
        for (const Case& c : cases) {
            // Elements of earlier cases stay on the canvas as siblings; without a layout group
            // they do not affect each other.
            const RectTransform& rt = *ui.element(canvas, c.box).getComponent<RectTransform>();
            const UiRect want = c.expected(size);
            const std::string what = std::string(c.name) + " on " + std::to_string(s.pixels.y);
            expectRect(rt.canvasRect(), want.min, want.max, what);
            expectRect(rt.screenRect(), want.min * s.k, want.max * s.k, what + " (pixels)");
        }
    }
}

TEST(RectTransformLayout, ChildIsPlacedInItsParentAndScaledWithIt) {
    UiScene ui;
    Canvas& canvas = ui.canvas();
    // Covers 100..500 by 200..500 with its pivot at (100, 200), the point the later scaling leaves
    // in place.
    eng::GameObject& panel = ui.at(canvas, {100, 200}, {400, 300}, "Panel");
    // In the top-right quarter of the panel (300..500, 350..500): the pivot,
    // its top-right corner, 10 in from the quarter's corner; 20 smaller than it.
    eng::GameObject& child =
        ui.element(panel, {{0.5f, 0.5f}, {1, 1}, {1, 1}, {-10, -10}, {-20, -20}}, "Child");
    const RectTransform& rt = *child.getComponent<RectTransform>();
    expectRect(rt.canvasRect(), {310, 360}, {490, 490}, "unscaled");

    // Panel scaled 2x about its bottom-left pivot: the child's box doubles
    // away from that corner.
    panel.transform().setLocalScale({2, 2, 1});
    // Each distance from (100, 200) doubles: x 310 becomes 100 + 2 * 210 = 520, and y 490 becomes
    // 200 + 2 * 290 = 780.
    expectRect(rt.canvasRect(), {520, 520}, {880, 780}, "panel scaled");
    // The child's own scale is about its own pivot (its top-right corner).
    child.transform().setLocalScale({0.5f, 0.5f, 1});
    // The 360 x 260 box halves to 180 x 130 while its top-right corner stays at (880, 780).
    expectRect(rt.canvasRect(), {700, 650}, {880, 780}, "both scaled");
}

TEST(RectTransformLayout, SetCanvasPositionPutsThePivotThere) {
    UiScene ui({540, 960});
    Canvas& canvas = ui.canvas();
    eng::GameObject& panel = ui.at(canvas, {100, 100}, {200, 200}, "Panel");
    panel.transform().setLocalScale({2, 2, 1});
    eng::GameObject& icon =
        ui.element(panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}}, "Icon");
    RectTransform& rt = *icon.getComponent<RectTransform>();
    // The panel's 2x scale has to be undone here. Its centre is at canvas (300, 300), so the
    // target is (400, 600) away, or (200, 300) in the panel's own units. The target may lie
    // outside the panel.
    rt.setCanvasPosition({700, 900});
    EXPECT_NEAR(rt.canvasPosition().x, 700, 1e-3f);
    EXPECT_NEAR(rt.canvasPosition().y, 900, 1e-3f);
    // The position is exact but the size still carries the panel's scale: 50 becomes 100, or 50 on
    // each side of the pivot.
    expectRect(rt.canvasRect(), {650, 850}, {750, 950}, "scaled 2x by the panel");
}

TEST(RectTransformLayout, OutsideACanvasOrOnAWorldCanvasThereIsNoScreenBox) {
    UiScene ui;
    eng::GameObject& loose = ui.scene.createObject("Loose");
    RectTransform& rt = loose.addComponent<RectTransform>();
    // Without a canvas above it the element has no space to be laid out in, so canvas() is null
    // and the box is the default one.
    EXPECT_EQ(rt.canvas(), nullptr);
    EXPECT_EQ(rt.canvasRect(), UiRect{});

    Canvas& world = ui.canvas();
    world.renderMode = eng::CanvasRenderMode::WorldSpace;
    world.getComponent<RectTransform>()->sizeDelta = {300, 100};
    eng::GameObject& label = ui.at(world, {10, 10}, {50, 20});
    // On a world canvas the box in canvas units is still valid; only the screen box has no meaning
    // and stays at the default.
    expectRect(label.getComponent<RectTransform>()->canvasRect(), {10, 10}, {60, 30}, "world");
    EXPECT_EQ(label.getComponent<RectTransform>()->screenRect(), UiRect{});
}

class GridLayout : public ::testing::Test {
  protected:
    // The grid's box starts at the canvas origin, so cell positions inside the grid are canvas
    // positions too. From one cell to the next is 110 across and 60 down.
    GridLayout() {
        canvas = &ui.canvas();
        grid = &ui.at(*canvas, {0, 0}, {300, 300}, "Grid");
        layout = &grid->addComponent<GridLayoutGroup>();
        layout->cellSize = {100, 50};
        layout->spacing = {10, 10};
    }
    // Cells start as 1 x 1 boxes at the origin, so a 100 x 50 result can only come from the group.
    // The pointers do not own the cells; the scene does.
    std::vector<RectTransform*> addCells(int n) {
        std::vector<RectTransform*> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(ui.at(*grid, {0, 0}, {1, 1}, "Cell" + std::to_string(i))
                              .getComponent<RectTransform>());
        }
        return out;
    }
    UiScene ui;
    Canvas* canvas = nullptr;
    eng::GameObject* grid = nullptr;
    GridLayoutGroup* layout = nullptr;
};

TEST_F(GridLayout, PlacesCellsFromEachStartCorner) {
    using Corner = GridLayoutGroup::Corner;
    using Axis = GridLayoutGroup::Axis;
    // The corner says which cell child 0 takes and the axis which way child 1 goes. LowerRight
    // starts at (110, 190), moves left to x 0, then up to y 250. In the vertical case, rows step
    // down by 60: 250, 190, 130, 70.
    struct Case {
        Corner corner;
        Axis axis;
        vec2 firstMin;   // child 0
        vec2 secondMin;  // child 1
        vec2 lastMin;    // child 3
    };
    // Two columns fit in 300 (2 x 100 + 10); four children make two rows.
    // The block sits at the box's top-left: x 0..210, y 190..300.
    const Case cases[] = {
        {Corner::UpperLeft, Axis::Horizontal, {0, 250}, {110, 250}, {110, 190}},
        {Corner::UpperRight, Axis::Horizontal, {110, 250}, {0, 250}, {0, 190}},
        {Corner::LowerLeft, Axis::Horizontal, {0, 190}, {110, 190}, {110, 250}},
        {Corner::LowerRight, Axis::Horizontal, {110, 190}, {0, 190}, {0, 250}},
        // Vertical first: five rows would fit, so four children make one column.
        {Corner::UpperLeft, Axis::Vertical, {0, 250}, {0, 190}, {0, 70}},
    };
    const std::vector<RectTransform*> cells = addCells(4);
    for (const Case& c : cases) {
        // The same four cells serve all cases, so a new corner or axis must move them without
        // being re-added.
        layout->startCorner = c.corner;
        layout->startAxis = c.axis;
        const std::string what =
            "corner " + std::to_string(int(c.corner)) + " axis " + std::to_string(int(c.axis));
        expectRect(cells[0]->canvasRect(), c.firstMin, c.firstMin + vec2(100, 50), what);
        expectRect(cells[1]->canvasRect(), c.secondMin, c.secondMin + vec2(100, 50), what);
        expectRect(cells[3]->canvasRect(), c.lastMin, c.lastMin + vec2(100, 50), what);
    }
}

TEST_F(GridLayout, FixedColumnsAlignmentAndPadding) {
    const std::vector<RectTransform*> cells = addCells(5);
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 3;
    layout->childAlignment = eng::TextAnchor::MiddleCenter;
    layout->padding = {20, 0, 0, 0};
    // 3 x 2 cells: 320 x 110, centred in the padded box x 20..300, y 0..300.
    const float left = 20 + (280 - 320) * 0.5f;
    // This gives left = 0 and top = 205. The free width is -40, so the overflowing block sticks
    // out by 20 on both sides of the padded box.
    const float top = 300 - (300 - 110) * 0.5f;
    expectRect(cells[0]->canvasRect(), {left, top - 50}, {left + 100, top}, "first");
    // Index 4 is the second column of the second row, one step of 110 right and 60 down from the
    // first cell.
    expectRect(cells[4]->canvasRect(), {left + 110, top - 110}, {left + 210, top - 60}, "fifth");
    // A partly filled row still counts: five cells in three columns need two rows.
    EXPECT_EQ(layout->gridSize({{0, 0}, {300, 300}}, 5), glm::ivec2(3, 2));
}

TEST_F(GridLayout, SkipsInactiveAndIgnoringChildrenAndFollowsSpacingAtOnce) {
    const std::vector<RectTransform*> cells = addCells(3);
    cells[0]->gameObject().setActive(false);
    // This child stays active but takes no cell, so its own position and size, set next, decide
    // its box.
    cells[1]->ignoreLayout = true;
    cells[1]->anchoredPosition = {5, 5};
    cells[1]->sizeDelta = {20, 20};
    // Cell 2 is the only placed child: it takes the first cell.
    expectRect(cells[2]->canvasRect(), {0, 250}, {100, 300}, "only placed child");
    expectRect(cells[1]->canvasRect(), {5, 5}, {25, 25}, "ignores the layout");

    cells[0]->gameObject().setActive(true);
    layout->spacing = {40, 0};
    // The first child takes its cell back and the ignoring one still takes none, so this is the
    // second cell, at 100 + 40 = 140.
    expectRect(cells[2]->canvasRect(), {140, 250}, {240, 300}, "second cell, wider spacing");

    layout->setEnabled(false);
    // The cell's own 1 x 1 box is back, so being laid out must not lose the position and size it
    // was given.
    expectRect(cells[2]->canvasRect(), {0, 0}, {1, 1}, "group off: own anchors");
}
