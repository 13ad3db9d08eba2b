/*
 * Checks text from markup to pixels: how a string is laid out in a box, how rich text is split
 * into styled characters, how the glyph sheet is baked, and how the larger text setting grows a
 * label. The layout tests measure glyph rectangles rather than comparing fixed positions, so they
 * allow small tolerances scaled to the font size. They read one shared atlas, while the tests for
 * missing fonts and for text scaling build their own settings or scene. The y axis points up, so
 * the top of a box is its largest y.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_assets.h"
#include "tests/ui/ui_fixture.h"

using namespace eng;

namespace {

// Baking the two faces takes a few milliseconds; share one atlas.
const GlyphAtlas& atlas() {
    // Built at the first call and const from then on, so tests can share it in whatever order they
    // run.
    static const GlyphAtlas shared;
    return shared;
}

// Smallest rectangle around the glyphs. It starts inside out so that the first glyph replaces both
// corners; for a layout without glyphs it stays inside out, so callers need at least one.
UiRect bounds(const TextLayout& l) {
    UiRect b{vec2(kFloatMax), vec2(-kFloatMax)};
    for (const GlyphQuad& g : l.glyphs) {
        b.min = glm::min(b.min, g.rect.min);
        b.max = glm::max(b.max, g.rect.max);
    }
    return b;
}

// The box is 300 wide and 600 high. More than one line is demanded of the single long word too,
// which means a word wider than the box must be broken inside.
TEST(TextLayout, WrappedTextStaysInsideItsBox) {
    const UiRect box{{50, 100}, {350, 700}};
    TextStyle style;
    style.fontSize = 40;
    const char* texts[] = {
        "Walk to the tree and tap the same tile again to keep cutting wood for the market.",
        "Supercalifragilisticexpialidocious",  // one word wider than the box
        "<b>Bold words</b> and <size=60>bigger ones</size> wrap as well as plain ones do.",
    };
    for (const char* text : texts) {
        const TextLayout l = layoutText(text, style, box, atlas());
        ASSERT_FALSE(l.glyphs.empty()) << text;
        EXPECT_GT(l.lineCount, 1) << text;
        const UiRect b = bounds(l);
        // Glyph boxes may overhang their advance by a pixel or so.
        EXPECT_GE(b.min.x, box.min.x - 2) << text;
        EXPECT_LE(b.max.x, box.max.x + 2) << text;
        EXPECT_LE(b.max.y, box.max.y) << text;
        EXPECT_GE(b.min.y, box.min.y) << text;
        // The measured size gets almost no slack, unlike the glyph rectangles above, because it
        // must not exceed the width used for wrapping.
        EXPECT_LE(l.size.x, box.size().x + 1e-3f) << text;
    }
}

TEST(TextLayout, AlignmentPlacesTheBlockInTheBox) {
    const UiRect box{{0, 0}, {1000, 400}};
    // Using -1 for "unconstrained" works because the edges and centres expected in this box are
    // zero or more.
    struct Case {
        TextAnchor anchor;
        float left, right;  // expected ink edges, -1 when unconstrained
        float centerX;      // -1 when unconstrained
        bool top, bottom;   // ink within a font size of that edge
    };
    // The tolerances are shares of this size: 0.15 * 50 = 7.5 units for an edge, 5 for the
    // horizontal centre and 15 for the vertical one. Ink does not fill its advance or its line
    // exactly.
    const float size = 50;
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, -1, -1, true, false},
        {TextAnchor::MiddleCenter, -1, -1, 500, false, false},
        {TextAnchor::LowerRight, -1, 1000, -1, false, true},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.fontSize = size;
        style.alignment = c.anchor;
        const TextLayout l = layoutText("Hello", style, box, atlas());
        const UiRect b = bounds(l);
        const std::string what = "anchor " + std::to_string(int(c.anchor));
        EXPECT_EQ(l.lineCount, 1) << what;
        if (c.left >= 0) {
            EXPECT_NEAR(b.min.x, c.left, 0.15f * size) << what;
        }
        if (c.right >= 0) {
            EXPECT_NEAR(b.max.x, c.right, 0.15f * size) << what;
        }
        if (c.centerX >= 0) {
            EXPECT_NEAR(b.center().x, c.centerX, 0.1f * size) << what;
        }
        // The top of the ink must lie above 400 - 50 = 350, and for the bottom case below its
        // lowest point must be under 50.
        if (c.top) {
            EXPECT_GT(b.max.y, box.max.y - size) << what;
        }
        if (c.bottom) {
            EXPECT_LT(b.min.y, box.min.y + size) << what;
        }
        // The vertical centre gets the widest tolerance, since "Hello" has no descenders and its
        // ink sits off the middle of its line.
        if (c.anchor == TextAnchor::MiddleCenter) {
            EXPECT_NEAR(b.center().y, 200, 0.3f * size) << what;
        }
    }
}

TEST(TextLayout, LinesBreakAtNewlinesAndOnlyWrapWhenAsked) {
    TextStyle style;
    style.fontSize = 30;
    const UiRect narrow{{0, 0}, {100, 1000}};
    // The empty line between the two newlines counts: a, b, nothing, c makes four.
    EXPECT_EQ(layoutText("a\nb\n\nc", style, narrow, atlas()).lineCount, 4);
    style.wrap = false;
    const TextLayout l = layoutText("a line much wider than its box", style, narrow, atlas());
    EXPECT_EQ(l.lineCount, 1);
    // Without wrapping the size reports the true width, past the box's 100, instead of being cut
    // to it.
    EXPECT_GT(l.size.x, 100);
    // Spaces draw nothing; an empty text has no glyphs.
    EXPECT_EQ(layoutText("a b", style, narrow, atlas()).glyphs.size(), 2u);
    EXPECT_TRUE(layoutText("", style, narrow, atlas()).glyphs.empty());
}

TEST(RichText, ReadsTheMarkupAndKeepsWhatIsNotMarkup) {
    TextStyle style;
    style.fontSize = 40;
    // A half transparent base colour shows whether a colour tag replaces the alpha or is
    // multiplied by it.
    style.color = {1, 1, 1, 0.5f};
    const vec4 white = style.color;
    // The text is compared by code point, so one entry in the lists stands for one character
    // however many bytes it took. An empty list keeps the cases short where a property does not
    // change.
    struct Expect {
        std::u32string text;
        std::vector<bool> bold;    // empty: all plain
        std::vector<vec4> colors;  // empty: all the style's colour
        std::vector<float> sizes;  // empty: all the style's size
    };
    struct Case {
        std::string input;
        bool rich;
        Expect expect;
    };
    // The tag gives full alpha, and the style's 0.5 is multiplied in.
    const vec4 red(1, 0, 0, 0.5f);
    // Tags that are understood vanish from the text, and the italic tag does so without changing
    // the style. Unknown tags, a closing tag with nothing open, a bad colour and a negative size
    // stay as literal text. In #00ff0080 the alpha is 128 / 255 * 0.5, about 0.25. Bytes that are
    // not valid UTF-8 become U+FFFD, one for the stray 0xff and one for the cut-off sequence. That
    // literal is split before the b because b would be read as another hex digit.
    const Case cases[] = {
        {"<b>A</b>B", true, {U"AB", {true, false}, {}, {}}},
        {"<color=#ff0000>R</color>W", true, {U"RW", {}, {red, white}, {}}},
        {"<color=#00ff0080>g", true, {U"g", {}, {{0, 1, 0, 128 / 255.0f * 0.5f}}, {}}},
        {"<color=\"red\">r", true, {U"r", {}, {red}, {}}},
        {"<size=20>s</size>t", true, {U"st", {}, {}, {20, 40}}},
        {"<i>upright</i>", true, {U"upright", {}, {}, {}}},
        {"a<c>b", true, {U"a<c>b", {}, {}, {}}},
        {"</b>x", true, {U"</b>x", {}, {}, {}}},
        {"<color=#zzzzzz>q", true, {U"<color=#zzzzzz>q", {}, {}, {}}},
        {"<size=-3>q", true, {U"<size=-3>q", {}, {}, {}}},
        {"1 < 2", true, {U"1 < 2", {}, {}, {}}},
        {"<b>x</b>", false, {U"<b>x</b>", {}, {}, {}}},
        {"\xc3\xa9\xc3\x97", true, {U"\u00e9\u00d7", {}, {}, {}}},
        {"a\xff"
         "b\xe2\x82",
         true,
         {U"a\ufffdb\ufffd", {}, {}, {}}},
    };
    for (const Case& c : cases) {
        TextStyle s = style;
        s.richText = c.rich;
        const std::vector<StyledChar> chars = parseRichText(c.input, s);
        // Stops the test on a length mismatch, as the loop below indexes the expected text and
        // lists by the same i.
        ASSERT_EQ(chars.size(), c.expect.text.size()) << c.input;
        for (size_t i = 0; i < chars.size(); ++i) {
            EXPECT_EQ(char32_t(chars[i].codepoint), c.expect.text[i]) << c.input << " at " << i;
            const bool bold = c.expect.bold.empty() ? false : c.expect.bold[i];
            EXPECT_EQ(chars[i].bold, bold) << c.input << " at " << i;
            const vec4 color = c.expect.colors.empty() ? white : c.expect.colors[i];
            EXPECT_NEAR(glm::distance(chars[i].color, color), 0.0f, 1e-3f)
                << c.input << " at " << i;
            const float sz = c.expect.sizes.empty() ? 40.0f : c.expect.sizes[i];
            EXPECT_FLOAT_EQ(chars[i].size, sz) << c.input << " at " << i;
        }
    }
}

// The code points cover plain letters, a digit, an accented letter (0xE9) and the ellipsis
// (0x2026).
TEST(GlyphAtlas, BakesBothFacesAndFallsBackToAQuestionMark) {
    const GlyphAtlas& a = atlas();
    const Texture& t = *a.texture();
    ASSERT_EQ(t.format, TextureFormat::Coverage8);
    // This format has one byte per texel, which the indexing by y * width + x below relies on.
    ASSERT_EQ(t.pixels.size(), size_t(t.width) * t.height);
    for (int cp : {int('A'), int('g'), int('7'), 0xE9, 0x2026}) {
        for (bool bold : {false, true}) {
            const Glyph& g = a.glyph(cp, bold);
            EXPECT_TRUE(a.hasGlyph(cp, bold)) << cp;
            EXPECT_TRUE(g.visible()) << cp;
            // The glyph's texels are in the sheet and carry ink.
            int inked = 0;
            // Steps one texel at a time through the glyph's part of the sheet and counts texels
            // that are more than half covered. A glyph with valid coordinates but a blank area
            // would fail here.
            for (float u = g.uvMin.x; u < g.uvMax.x; u += 1.0f / t.width) {
                for (float v = g.uvMin.y; v < g.uvMax.y; v += 1.0f / t.height) {
                    const int x = int(u * t.width);
                    const int y = int(v * t.height);
                    if (t.pixels[size_t(y) * t.width + x] > 128) ++inked;
                }
            }
            EXPECT_GT(inked, 10) << cp << (bold ? " bold" : "");
        }
    }
    EXPECT_GT(a.glyph('W', true).advance, a.glyph('W', false).advance);
    // 0x4E00 is a Chinese character outside these faces. Sharing the question mark's place in the
    // sheet shows that the fallback is what gets drawn.
    EXPECT_FALSE(a.hasGlyph(0x4E00, false));
    EXPECT_EQ(a.glyph(0x4E00, false).uvMin, a.glyph('?', false).uvMin);
}

TEST(GlyphAtlas, AMissingFontNamesItsPath) {
    struct Case {
        GlyphAtlas::Settings settings;
        std::string path;
    };
    GlyphAtlas::Settings noRegular;
    noRegular.regularPath = "/no/such/dir/Regular.ttf";
    GlyphAtlas::Settings noBold;
    noBold.boldPath = "/no/such/dir/Bold.ttf";
    GlyphAtlas::Settings notAFont;
    // Where it exists this is plain text, so the failure comes from reading it as a font rather
    // than from a missing path.
    notAFont.regularPath = "/etc/hostname";
    for (const Case& c : {Case{noRegular, noRegular.regularPath}, Case{noBold, noBold.boldPath},
                          Case{notAFont, notAFont.regularPath}}) {
        try {
            GlyphAtlas bad(c.settings);
            // Reached when the constructor did not throw; it records a failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
    // Through the scene's assets, which report it at first use.
    ui_test::UiScene ui;
    // Setting a bad path raises nothing by itself; the error is expected from atlas() on the next
    // line.
    ui.scene.system<UiAssets>().setFontSettings(noRegular);
    EXPECT_THROW(ui.scene.system<UiAssets>().atlas(), std::runtime_error);
}

}  // namespace

// Larger text: bigger wherever the box has room, shrunk back just enough where
// it has not, and left alone where it overflowed at the normal size already.
TEST(TextLayout, LargerTextGrowsOnlyAsFarAsItsBoxAllows) {
    Scene scene(1);
    UiAssets& assets = scene.system<UiAssets>();
    struct Case {
        const char* text;
        vec2 box;
        float expectScale;  // 0: anything between 1 and the full scale
    };
    const Case cases[] = {
        {"ON", {400.0f, 200.0f}, 1.3f},         // plenty of room
        {"Colour-blind", {0.0f, 80.0f}, 0.0f},  // the width is set below to fit at 1.1
        {"A label far wider than its box", {120.0f, 60.0f}, 1.0f},  // already overflowing
    };
    // Copied rather than referenced, because the second case fills in its box width from a
    // measurement.
    for (Case c : cases) {
        Text plain(c.text);
        plain.fontSize = 40.0f;
        plain.wrap = false;
        assets.textScale = 1.0f;
        const UiRect wide{{0, 0}, {2000, 2000}};
        const float normalWidth = plain.layout(wide, assets).size.x;
        // The box is 1.12 times the normal width, too narrow for the full 1.3. The text must grow
        // by more than 1 percent and still fit.
        if (c.box.x == 0.0f) c.box.x = normalWidth * 1.12f;
        const UiRect box{{0, 0}, c.box};
        // Taken by value, so the layouts that follow cannot change it before the last comparison.
        const vec2 normal = plain.layout(box, assets).size;

        assets.textScale = 1.3f;
        const TextLayout& big = plain.layout(box, assets);
        const float grown = big.size.x / normal.x;
        if (c.expectScale == 0.0f) {
            EXPECT_GT(grown, 1.01f) << c.text;
            EXPECT_LE(big.size.x, c.box.x + 0.5f) << c.text << " spills out of its box";
        } else {
            EXPECT_NEAR(grown, c.expectScale, 0.02f) << c.text;
        }
        assets.textScale = 1.0f;
        // Same text and same box with another scale: a layout kept from the enlarged pass would
        // fail here.
        EXPECT_EQ(plain.layout(box, assets).size, normal)
            << c.text << ": the normal size comes back";
    }
}
