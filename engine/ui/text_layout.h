#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace eng {

class GlyphAtlas;

struct TextStyle {
    float fontSize = 40.0f;  // one em, in canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // break lines at the box's width
    bool bold = false;
    bool richText = true;
    float lineSpacing = 1.0f;
    vec4 color{1.0f};
};

// One character after the markup is read.
struct StyledChar {
    int codepoint = 0;
    bool bold = false;
    float size = 0.0f;
    vec4 color{1.0f};
};

// Reads the markup the game's texts use: <b>...</b>, <color=#rrggbb> or
// #rrggbbaa or a colour name ... </color>, and <size=n>...</size>. A tag that
// is not one of these, or is malformed, is kept as plain characters. A tagged
// colour keeps the style's alpha multiplied in, so fading a text fades its
// coloured words too. Text is UTF-8; a broken byte reads as U+FFFD.
std::vector<StyledChar> parseRichText(std::string_view text, const TextStyle& style);

struct GlyphQuad {
    UiRect rect;
    vec2 uvMin{0.0f};
    vec2 uvMax{0.0f};
    vec4 color{1.0f};
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;  // visible glyphs only, in reading order
    int lineCount = 0;
    vec2 size{0.0f};  // the widest line and the lines' total height
};

// Lays the text out in `box` (canvas units, y up): lines broken at spaces when
// wrapping (a word wider than the box is broken between letters), aligned
// within the box horizontally and vertically. Lines that do not fit the box's
// height run past it, as the alignment directs.
TextLayout layoutText(std::string_view text, const TextStyle& style, const UiRect& box,
                      const GlyphAtlas& atlas);

}  // namespace eng
