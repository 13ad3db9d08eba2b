/*
 * Checks the quads an Image builds for a given box in its simple, filled and sliced forms. The
 * fixture calls buildQuads directly, with no canvas or gatherer between, so positions come out in
 * the units of the box passed in. The tests change the image's public settings and rebuild,
 * comparing corners, texture coordinates and the radial values carried on the quad.
 */
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/ui_assets.h"
#include "tests/ui/ui_fixture.h"

using namespace eng;

namespace {

// A 50 x 50 sprite in the lower-left corner of a 100 x 100 texture, with a
// border of 10 on every side: its texture coordinates run 0..0.5.
class ImageQuads : public ::testing::Test {
  protected:
    // Texture coordinates are pixels over texture size: the sprite's edge at 50 gives 0.5, and its
    // borders at 10 and 40 give 0.1 and 0.4. The sprite shares ownership of the texture, so the
    // local pointer may go out of scope.
    ImageQuads() {
        auto t = std::make_shared<Texture>();
        t->width = 100;
        t->height = 100;
        t->pixels.assign(100 * 100 * 4, 255);
        auto s = std::make_shared<Sprite>();
        s->texture = t;
        s->rect = {0, 0, 50, 50};
        s->border = vec4(10.0f);
        sprite = s;
        image = &ui.scene.createObject("Image").addComponent<Image>(sprite);
    }
    // Returns a new list each time, so results of earlier settings do not pile up. The white
    // passed in leaves the image's own colour unchanged.
    std::vector<UiQuad> quads(const UiRect& box) {
        std::vector<UiQuad> out;
        image->buildQuads(box, vec4(1.0f), ui.scene.system<UiAssets>(), out);
        return out;
    }

    ui_test::UiScene ui;
    SpritePtr sprite;
    Image* image = nullptr;
    // Twice as wide as tall while the sprite is square, so stretching and fitting give different
    // results.
    const UiRect box{{0, 0}, {200, 100}};
};

TEST_F(ImageQuads, LinearFillsCutTheQuadAndItsTextureTogether) {
    using M = Image::FillMethod;
    using O = Image::FillOrigin;
    // Right at 0.25 keeps the last 50 of 200, x 150..200, and the same share of the texture, u
    // 0.375..0.5. An amount of 1.5 must act like 1.
    struct Case {
        M method;
        O origin;
        float amount;
        UiRect rect;
        vec2 uvMin, uvMax;
    };
    const Case cases[] = {
        {M::Horizontal, O::Left, 0.25f, {{0, 0}, {50, 100}}, {0, 0}, {0.125f, 0.5f}},
        {M::Horizontal, O::Right, 0.25f, {{150, 0}, {200, 100}}, {0.375f, 0}, {0.5f, 0.5f}},
        {M::Vertical, O::Bottom, 0.5f, {{0, 0}, {200, 50}}, {0, 0}, {0.5f, 0.25f}},
        {M::Vertical, O::Top, 0.5f, {{0, 50}, {200, 100}}, {0, 0.25f}, {0.5f, 0.5f}},
        {M::Horizontal, O::Left, 1.5f, {{0, 0}, {200, 100}}, {0, 0}, {0.5f, 0.5f}},
    };
    image->type = Image::Type::Filled;
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        const std::vector<UiQuad> q = quads(box);
        const std::string what = "method " + std::to_string(int(c.method)) + " origin " +
                                 std::to_string(int(c.origin)) + " amount " +
                                 std::to_string(c.amount);
        ASSERT_EQ(q.size(), 1u) << what;
        EXPECT_EQ(q[0].min, c.rect.min) << what;
        EXPECT_EQ(q[0].max, c.rect.max) << what;
        EXPECT_NEAR(glm::distance(q[0].uvMin, c.uvMin), 0.0f, 1e-6f) << what;
        EXPECT_NEAR(glm::distance(q[0].uvMax, c.uvMax), 0.0f, 1e-6f) << what;
        // A linear fill is done entirely by cutting the geometry, so the radial value stays at a
        // full turn.
        EXPECT_EQ(q[0].radialFill, 1.0f) << what;
    }
    image->fillAmount = 0.0f;
    // An empty fill gives no quad, rather than one of zero width.
    EXPECT_TRUE(quads(box).empty());
}

TEST_F(ImageQuads, RadialFillsPassTheirSliceToTheRenderer) {
    // Clockwise slices start at the origin: Right is 0.25. Counter-clockwise ones end there, so
    // the start is origin minus amount: Left gives 0.75 - 0.25 = 0.5, and Bottom gives 0.5 - 0.75
    // = -0.25, which wraps to 0.75.
    struct Case {
        Image::FillOrigin origin;
        bool clockwise;
        float amount;
        float start;  // turns from the top, clockwise
    };
    const Case cases[] = {
        {Image::FillOrigin::Top, true, 0.25f, 0.0f},
        {Image::FillOrigin::Right, true, 0.5f, 0.25f},
        {Image::FillOrigin::Left, false, 0.25f, 0.5f},
        {Image::FillOrigin::Bottom, false, 0.75f, 0.75f},
    };
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Radial360;
    for (const Case& c : cases) {
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount = c.amount;
        const std::vector<UiQuad> q = quads(box);
        ASSERT_EQ(q.size(), 1u);
        // The quad keeps the whole box; only the two radial values describe the slice.
        EXPECT_EQ(q[0].min, box.min);
        EXPECT_EQ(q[0].max, box.max);
        EXPECT_FLOAT_EQ(q[0].radialFill, c.amount);
        EXPECT_NEAR(q[0].fillStart, c.start, 1e-6f)
            << "origin " << int(c.origin) << (c.clockwise ? " clockwise" : " counter-clockwise");
    }
}

TEST_F(ImageQuads, PreserveAspectCentresTheSprite) {
    image->preserveAspect = true;
    std::vector<UiQuad> q = quads(box);
    ASSERT_EQ(q.size(), 1u);
    // Height limits the square sprite to 100 x 100, leaving (200 - 100) / 2 = 50 free on each
    // side.
    EXPECT_EQ(q[0].min, vec2(50, 0));
    EXPECT_EQ(q[0].max, vec2(150, 100));
    // Filled too: the fill runs over the fitted box.
    image->type = Image::Type::Filled;
    // Method and origin are left at their defaults, which must mean horizontal from the left: half
    // of 50..150 is 50..100.
    image->fillAmount = 0.5f;
    q = quads(box);
    EXPECT_EQ(q[0].min, vec2(50, 0));
    EXPECT_EQ(q[0].max, vec2(100, 100));
}

TEST_F(ImageQuads, SlicedKeepsTheBorderAndShrinksItInSmallBoxes) {
    image->type = Image::Type::Sliced;
    std::vector<UiQuad> q = quads(box);
    // Three columns by three rows, with the bottom-left piece at index 0, the middle at 4 and the
    // top-right at 8.
    ASSERT_EQ(q.size(), 9u);
    EXPECT_EQ(q[0].min, vec2(0, 0));  // bottom-left corner, unstretched
    EXPECT_EQ(q[0].max, vec2(10, 10));
    EXPECT_NEAR(q[0].uvMax.x, 0.1f, 1e-6f);
    EXPECT_EQ(q[4].min, vec2(10, 10));  // the stretched middle
    EXPECT_EQ(q[4].max, vec2(190, 90));
    EXPECT_NEAR(q[4].uvMin.x, 0.1f, 1e-6f);
    EXPECT_NEAR(q[4].uvMax.x, 0.4f, 1e-6f);
    EXPECT_EQ(q[8].max, vec2(200, 100));

    image->pixelsPerUnitMultiplier = 2.0f;  // half-size corners
    q = quads(box);
    EXPECT_EQ(q[0].max, vec2(5, 5));

    // A box smaller than both borders: corners only, scaled to meet.
    image->pixelsPerUnitMultiplier = 1.0f;
    // Two borders of 10 need 20 but only 10 is there, so they shrink by half to 5. The strips
    // between them have no size left and give no quads.
    q = quads({{0, 0}, {10, 10}});
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].max, vec2(5, 5));
    EXPECT_EQ(q[3].min, vec2(5, 5));
}

TEST_F(ImageQuads, WithoutASpriteItIsAPlainColour) {
    image->sprite = nullptr;
    image->setColor({1, 0, 0, 0.5f});
    const std::vector<UiQuad> q = quads(box);
    ASSERT_EQ(q.size(), 1u);
    // A null texture marks a quad drawn in its colour alone.
    EXPECT_EQ(q[0].texture, nullptr);
    EXPECT_EQ(q[0].color, vec4(1, 0, 0, 0.5f));
}

}  // namespace
