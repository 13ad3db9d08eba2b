/*
 * Builds small interface scenes, runs gatherUi over them and checks the quads it puts in a
 * RenderFrame. Quads of screen canvases must land in frame.ui as pixel rectangles in paint order,
 * while world-space canvases and text meshes land in frame.worldUi as quads in their own units
 * plus a model matrix. Each gather goes into a new RenderFrame, so counts and indices cover one
 * pass only. Where pointer input or destruction is involved, ui.frame() runs before the next
 * gather.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_assets.h"
#include "engine/ui/ui_gather.h"
#include "engine/view/camera.h"
#include "tests/ui/ui_fixture.h"

using namespace eng;
using ui_test::UiScene;

namespace {

// The red channel serves as a tag: each element gets its own value, so a gathered quad can be
// traced back to the element it came from.
vec4 red(float r) {
    return {r, 0, 0, 1};
}

Image& colored(GameObject& o, float r) {
    Image& i = o.addComponent<Image>();
    i.setColor(red(r));
    return i;
}

// Keeps the quad order, so one comparison with a list checks which elements were gathered and also
// in what order.
std::vector<float> reds(const std::vector<UiQuad>& quads) {
    std::vector<float> out;
    for (const UiQuad& q : quads) out.push_back(q.color.r);
    return out;
}

TEST(GatherUi, CanvasesBySortOrderThenElementsInHierarchyOrder) {
    UiScene ui({540, 960});
    // The canvas with the higher sort order is created first, so creation order alone would not
    // give the expected result.
    Canvas& top = ui.canvas(3, "Top");
    Canvas& bottom = ui.canvas(0, "Bottom");
    GameObject& a = ui.at(bottom, {0, 0}, {200, 200}, "A");
    colored(a, 0.1f);
    colored(ui.at(a, {10, 10}, {50, 50}, "A child"), 0.2f);
    colored(ui.at(bottom, {300, 300}, {100, 100}, "B"), 0.3f);
    colored(ui.at(top, {0, 0}, {10, 10}, "T"), 0.4f);
    // Three ways to be left out follow: an inactive object (0.9), a disabled image (0.8) and a
    // disabled canvas (0.7). If one of them were gathered, its tag would show up in the list.
    GameObject& hidden = ui.at(bottom, {0, 0}, {10, 10}, "Hidden");
    colored(hidden, 0.9f);
    hidden.setActive(false);
    colored(ui.at(bottom, {0, 0}, {10, 10}, "Disabled"), 0.8f).setEnabled(false);
    Canvas& off = ui.canvas(9, "Off");
    colored(ui.at(off, {0, 0}, {10, 10}), 0.7f);
    off.setEnabled(false);

    RenderFrame frame;
    gatherUi(ui.scene, frame);
    EXPECT_EQ(reds(frame.ui), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    // Screen pixels: half the canvas units on this screen.
    EXPECT_EQ(frame.ui[1].min, vec2(5, 5));
    // The child covers 10..60 in canvas units; at 0.5 pixels per unit that is 5..30. Index 1 is
    // the child because A itself comes before it.
    EXPECT_EQ(frame.ui[1].max, vec2(30, 30));
    EXPECT_TRUE(frame.worldUi.empty());

    ui.scene.destroy(top.gameObject());
    // The result is pinned down only after a frame has run, not straight after destroy().
    ui.frame();
    RenderFrame after;
    gatherUi(ui.scene, after);
    EXPECT_EQ(reds(after.ui), (std::vector<float>{0.1f, 0.2f, 0.3f}));
}

TEST(GatherUi, SelectableStateTintsItsGraphicWithoutChangingItsColour) {
    UiScene ui;
    ui.scene.createObject("EventSystem").addComponent<EventSystem>();
    Canvas& canvas = ui.canvas();
    GameObject& o = ui.at(canvas, {0, 0}, {200, 200}, "Button");
    Image& image = colored(o, 1.0f);
    Button& button = o.addComponent<Button>();
    // Gathers afresh on every call, so each check sees the button's state at that moment; at(0)
    // throws if no quad came out.
    const auto gatheredColor = [&] {
        RenderFrame frame;
        gatherUi(ui.scene, frame);
        return frame.ui.at(0).color;
    };
    // The product is per channel. Green and blue of the image are 0, so the comparison turns on
    // the tint's red and alpha.
    EXPECT_EQ(gatheredColor(), red(1.0f) * button.normalColor);
    ui.press({100, 100});
    ui.frame();
    EXPECT_EQ(gatheredColor(), red(1.0f) * button.pressedColor);
    ui.release({100, 100});
    ui.frame();
    // No frame runs after this call: the disabled tint must already show in the next gather.
    button.setInteractable(false);
    EXPECT_EQ(gatheredColor(), red(1.0f) * button.disabledColor);
    EXPECT_EQ(image.color(), red(1.0f));
}

TEST(GatherUi, TextIsOneAtlasQuadPerVisibleGlyph) {
    UiScene ui;
    Canvas& canvas = ui.canvas();
    GameObject& o = ui.at(canvas, {100, 100}, {600, 100}, "Label");
    // The tags are markup and the space has no visible shape, so G, o, n, o, w leave five quads.
    Text& text = o.addComponent<Text>("Go <b>now</b>");
    text.setColor({1, 1, 1, 0.5f});
    RenderFrame frame;
    gatherUi(ui.scene, frame);
    ASSERT_EQ(frame.ui.size(), 5u);  // "Gonow"
    const Texture* atlas = ui.scene.system<UiAssets>().atlas().texture().get();
    for (const UiQuad& q : frame.ui) {
        EXPECT_EQ(q.texture, atlas);
        EXPECT_FLOAT_EQ(q.color.a, 0.5f);
        // The element covers 100..700 by 100..200; the extra unit on each side leaves room for
        // glyph quads that start slightly outside it.
        EXPECT_TRUE(UiRect({99, 99}, {701, 201}).contains(q.min));
    }
    // Moving the element moves the cached glyphs with it.
    o.getComponent<RectTransform>()->anchoredPosition += vec2(50, 0);
    // The position was written straight to a public field with no notice to the text, so the
    // gather has to pick the move up by itself.
    RenderFrame moved;
    gatherUi(ui.scene, moved);
    ASSERT_EQ(moved.ui.size(), 5u);
    EXPECT_FLOAT_EQ(moved.ui[0].min.x, frame.ui[0].min.x + 50);
}

// A camera on the +z side of the origin looking back at it, and the point's
// screen x.
class FacingCamera : public ::testing::Test {
  protected:
    FacingCamera() : ui({540, 960}) {
        GameObject& cam = ui.scene.createObject("Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, 10});
        cam.transform().setRotation(lookRotation({0, 0, -1}));
        camera = &cam.addComponent<Camera>();
    }
    // Puts p on the model's z = 0 plane. The w of 1 makes the model's translation count, and x
    // alone is enough to compare left with right.
    float screenX(const mat4& model, vec2 p) const {
        return camera->worldToScreenPoint(vec3(model * vec4(p, 0, 1))).x;
    }
    UiScene ui;
    Camera* camera = nullptr;
};

TEST_F(FacingCamera, AWorldCanvasPlacesItsBoxAndReadsLeftToRightFromItsFront) {
    Canvas& canvas = ui.canvas();
    canvas.renderMode = CanvasRenderMode::WorldSpace;
    canvas.worldUnitsPerUnit = 0.01f;
    canvas.getComponent<RectTransform>()->sizeDelta = {200, 100};
    canvas.transform().setPosition({1, 2, 0});
    colored(ui.at(canvas, {0, 0}, {200, 100}), 0.5f);

    RenderFrame frame;
    gatherUi(ui.scene, frame);
    ASSERT_TRUE(frame.ui.empty());
    // A world canvas gives one entry holding its own list of quads, so both sizes are asserted
    // before anything is indexed.
    ASSERT_EQ(frame.worldUi.size(), 1u);
    const RenderFrame::WorldUi& w = frame.worldUi[0];
    ASSERT_EQ(w.quads.size(), 1u);
    // Canvas units, centred on the object by the pivot, a hundredth of a unit each.
    const vec3 centre = vec3(w.model * vec4(100, 50, 0, 1));
    EXPECT_NEAR(glm::distance(centre, vec3(1, 2, 0)), 0.0f, 1e-5f);
    const vec3 corner = vec3(w.model * vec4(200, 100, 0, 1));
    // 200 x 100 units at 0.01 make a box of 2 x 1, so the corner is 1 away in x and 0.5 up, at y
    // 2.5. abs() accepts either x direction; the screen check below settles which one is right.
    EXPECT_NEAR(std::abs(corner.x - 1), 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 2.5f, 1e-5f);
    // Its forward axis (+z) points at the camera: canvas x runs to screen right.
    EXPECT_LT(screenX(w.model, {0, 50}), screenX(w.model, {200, 50}));
}

TEST_F(FacingCamera, ATextMeshReadsLeftToRightAndSitsOnItsAnchor) {
    GameObject& o = ui.scene.createObject("Label");
    // The mesh sits on a plain scene object with no canvas, and still arrives through worldUi.
    TextMesh& text = o.addComponent<TextMesh>("12");
    text.characterSize = 0.5f;
    text.anchor = TextAnchor::MiddleLeft;
    RenderFrame frame;
    gatherUi(ui.scene, frame);
    ASSERT_EQ(frame.worldUi.size(), 1u);
    const RenderFrame::WorldUi& w = frame.worldUi[0];
    ASSERT_EQ(w.quads.size(), 2u);
    EXPECT_LT(screenX(w.model, w.quads[0].min), screenX(w.model, w.quads[1].min));
    // The block starts at the origin and is about half a unit tall.
    EXPECT_NEAR(w.quads[0].min.x, 0.0f, 0.15f);
    EXPECT_NEAR(w.quads[0].max.y - w.quads[0].min.y, 0.73f, 0.1f);
    text.gameObject().setActive(false);
    RenderFrame none;
    gatherUi(ui.scene, none);
    // An inactive mesh leaves no entry at all, not an entry with an empty quad list.
    EXPECT_TRUE(none.worldUi.empty());
}

}  // namespace
