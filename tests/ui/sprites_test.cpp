/*
 * Checks the generated sprite sheet by reading its pixels back. The tests share one factory, find
 * sprites by name or through its accessors, and sample them with coordinates counted from each
 * sprite's own corner. Dice faces are judged by counting separate dark shapes, the other sprites
 * by coverage, borders, colour and a few chosen points.
 */
#include <gtest/gtest.h>

#include "engine/ui/font.h"
#include "engine/ui/sprites.h"

using namespace eng;

namespace {

// Built on first use and then shared. The font is declared before the factory, so it is
// constructed first and destroyed last.
const SpriteFactory& factory() {
    static const Font font("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    static const SpriteFactory shared(font);
    return shared;
}

// Takes x and y relative to the sprite's rectangle and returns channels from 0 to 1. Nothing is
// range checked, so callers must stay inside the rectangle.
vec4 texel(const Sprite& s, int x, int y) {
    const Texture& t = *s.texture;
    const uint8_t* p = &t.pixels[(size_t(s.rect.y + y) * t.width + size_t(s.rect.x + x)) * 4];
    return vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

// Connected groups of dark, opaque pixels: pips, or the digits of a number.
int darkBlobs(const Sprite& s) {
    const int w = int(s.rect.z);
    const int h = int(s.rect.w);
    std::vector<int> seen(size_t(w) * h, 0);
    // Only red is compared, which is enough to tell dark ink from a light face.
    const auto dark = [&](int x, int y) {
        const vec4 c = texel(s, x, y);
        return c.a > 0.5f && c.r < 0.3f;
    };
    int blobs = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (seen[size_t(y) * w + x] || !dark(x, y)) continue;
            ++blobs;
            std::vector<glm::ivec2> stack{{x, y}};
            // Marked when pushed, not when popped, so no pixel enters the stack twice.
            seen[size_t(y) * w + x] = 1;
            while (!stack.empty()) {
                const glm::ivec2 p = stack.back();
                stack.pop_back();
                // Only the four side neighbours join a group; shapes that touch just at a corner
                // count as two.
                for (const glm::ivec2 d :
                     {glm::ivec2(1, 0), glm::ivec2(-1, 0), glm::ivec2(0, 1), glm::ivec2(0, -1)}) {
                    const glm::ivec2 n = p + d;
                    if (n.x < 0 || n.y < 0 || n.x >= w || n.y >= h) continue;
                    if (seen[size_t(n.y) * w + n.x] || !dark(n.x, n.y)) continue;
                    seen[size_t(n.y) * w + n.x] = 1;
                    stack.push_back(n);
                }
            }
        }
    }
    return blobs;
}

TEST(Sprites, EverySpriteIsInItsSheetAndDrawsSomething) {
    const SpriteFactory& f = factory();
    const Texture& t = *f.texture();
    ASSERT_EQ(t.pixels.size(), size_t(t.width) * t.height * 4);
    const std::vector<std::string> names = f.names();
    // The count is exact, so adding or dropping a sprite means changing this sum.
    EXPECT_EQ(names.size(), 5u + 4u + 9u + size_t(SpriteFactory::kMaxDiceFace));
    for (const std::string& name : names) {
        const SpritePtr s = f.find(name);
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->texture, f.texture()) << name;
        EXPECT_GE(s->rect.x, 0) << name;
        EXPECT_GE(s->rect.y, 0) << name;
        EXPECT_LE(s->rect.x + s->rect.z, t.width) << name;
        EXPECT_LE(s->rect.y + s->rect.w, t.height) << name;
        int opaque = 0;
        for (int y = 0; y < int(s->rect.w); ++y) {
            for (int x = 0; x < int(s->rect.z); ++x) opaque += texel(*s, x, y).a > 0.5f;
        }
        EXPECT_GT(opaque, int(s->rect.z * s->rect.w) / 8) << name;
        // Sliced sprites keep a stretchable middle.
        EXPECT_LT(s->border.x + s->border.z, s->rect.z) << name;
        EXPECT_LT(s->border.y + s->border.w, s->rect.w) << name;
    }
    EXPECT_EQ(f.find("icon_coin"), f.icon(ResourceIcon::Coin));
    EXPECT_EQ(f.find("no_such_sprite"), nullptr);
}

TEST(Sprites, DiceFacesShowPipsUpToSixAndNumbersBeyond) {
    const SpriteFactory& f = factory();
    for (int v = 1; v <= SpriteFactory::kMaxDiceFace; ++v) {
        // Face 5 must give 5 blobs, while 12 gives 2, one for each digit. This needs digits that
        // do not touch each other.
        const int expected = v <= 6 ? v : int(std::to_string(v).size());
        EXPECT_EQ(darkBlobs(*f.diceFace(v)), expected) << "face " << v;
    }
    EXPECT_THROW(f.diceFace(0), std::out_of_range);
    EXPECT_THROW(f.diceFace(SpriteFactory::kMaxDiceFace + 1), std::out_of_range);
}

TEST(Sprites, PlainShapesAreWhiteSoAColourTintsThem) {
    const SpriteFactory& f = factory();
    for (const SpritePtr& s :
         {f.roundedRect(), f.circle(), f.bar(), f.arrow(ArrowDirection::Left)}) {
        const vec4 middle = texel(*s, int(s->rect.z / 2), int(s->rect.w / 2) - 4);
        EXPECT_GT(middle.a, 0.99f) << s->name;
        // The smallest of the three channels is tested, so all of them must be near 1.
        EXPECT_GT(glm::min(middle.r, glm::min(middle.g, middle.b)), 0.99f) << s->name;
    }
    // Arrows point where they say: the up arrow's head (widest part) is in
    // its upper half, the left arrow's in its left half.
    const auto inkAt = [](const Sprite& s, int x, int y) { return texel(s, x, y).a > 0.5f; };
    const Sprite& up = *f.arrow(ArrowDirection::Up);
    // The same column is tried at two heights: it meets the wide head at 55 and passes beside the
    // narrow shaft at 30.
    EXPECT_TRUE(inkAt(up, 20, 55));
    EXPECT_FALSE(inkAt(up, 20, 30));
    const Sprite& left = *f.arrow(ArrowDirection::Left);
    EXPECT_TRUE(inkAt(left, 40, 20));
    EXPECT_FALSE(inkAt(left, 66, 20));
}

}  // namespace
