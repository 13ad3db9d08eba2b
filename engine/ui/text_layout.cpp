/*
 * Turns a UTF-8 string with simple markup into positioned glyph quads inside a box. parseRichText
 * first flattens the text into characters that each carry their own weight, size and colour, so
 * the later steps never see a tag. layoutText then splits those characters into lines, measures
 * each line, and finally places the glyphs from the top line down. Glyph metrics come from the
 * atlas in ems and are multiplied by each character's size. Nothing is kept between calls.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>

#include "engine/ui/glyph_atlas.h"

namespace eng {

namespace {

constexpr int kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at `i`, advancing `i` past it.
int decodeUtf8(std::string_view s, size_t& i) {
    // Needs `i` inside the string. Each path moves `i` on by at least one byte, which is what ends
    // the loop in parseRichText.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    int cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return kReplacement;
    }
    // A sequence cut off by the end of the text uses up what is left and gives a single
    // replacement character.
    if (i + extra >= s.size()) {
        i = s.size();
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence without consuming it, so a plain letter
            // after a stray lead byte is still read.
            i += k;
            return kReplacement;
        }
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// The whole of `v` as a plain decimal number.
bool parseSize(std::string_view v, float& out) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
    // The web build's libc++ has from_chars for whole numbers only; strtof
    // takes what from_chars would, once its extras are turned away.
    if (v.empty() || std::isspace(static_cast<unsigned char>(v.front())) || v.front() == '+' ||
        v.find_first_of("xXpP") != std::string_view::npos) {
        return false;
    }
    // strtof needs a terminated string, while the view points into the middle of the markup.
    const std::string text(v);
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size();
#else
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && end == v.data() + v.size();
#endif
}

bool parseHexColor(std::string_view v, vec4& out) {
    if (v.empty() || v[0] != '#') return false;
    v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 8) return false;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value, 16);
    if (ec != std::errc() || end != v.data() + v.size()) return false;
    // Six digits get an opaque alpha appended, so ff8000 becomes ff8000ff and both forms unpack
    // the same way.
    if (v.size() == 6) value = (value << 8) | 0xFFu;
    out = vec4(static_cast<float>((value >> 24) & 0xFF), static_cast<float>((value >> 16) & 0xFF),
               static_cast<float>((value >> 8) & 0xFF), static_cast<float>(value & 0xFF)) /
          255.0f;
    return true;
}

// Names match exactly, lower case only.
bool parseNamedColor(std::string_view v, vec4& out) {
    struct Named {
        std::string_view name;
        vec4 color;
    };
    static constexpr Named kNames[] = {
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Named& n : kNames) {
        if (n.name == v) {
            out = n.color;
            return true;
        }
    }
    return false;
}

// Strips one matching pair of quotes. A lone or mismatched quote stays in the value, so the colour
// or size parser then refuses it.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// The tags open at the current point. Each kind is tracked separately, so tags of different kinds
// may close in any order; within a kind the innermost value applies.
struct MarkupState {
    int boldDepth = 0;
    std::vector<vec4> colors;
    std::vector<float> sizes;
};

// Applies the tag `body` (between the angle brackets); false when it is not
// markup and should be shown as written.
bool applyTag(std::string_view body, MarkupState& state) {
    if (body == "b") {
        ++state.boldDepth;
        return true;
    }
    if (body == "/b") {
        // A closing tag with nothing open is refused, so it appears as text and the depth stays at
        // zero or above.
        if (state.boldDepth == 0) return false;
        --state.boldDepth;
        return true;
    }
    // No italic face is baked; the tags are read and the text stays upright.
    if (body == "i" || body == "/i") return true;
    if (body == "/color") {
        if (state.colors.empty()) return false;
        state.colors.pop_back();
        return true;
    }
    if (body == "/size") {
        if (state.sizes.empty()) return false;
        state.sizes.pop_back();
        return true;
    }
    if (body.starts_with("color=")) {
        const std::string_view v = unquote(body.substr(6));
        vec4 c;
        if (!parseHexColor(v, c) && !parseNamedColor(v, c)) return false;
        state.colors.push_back(c);
        return true;
    }
    if (body.starts_with("size=")) {
        const std::string_view v = unquote(body.substr(5));
        float size = 0.0f;
        // The negated comparison also turns away NaN, which a plain `size <= 0` test would let
        // through.
        if (!parseSize(v, size) || !(size > 0.0f)) return false;
        state.sizes.push_back(size);
        return true;
    }
    return false;
}

bool isSpace(int cp) {
    return cp == ' ' || cp == '\t' || cp == 0xA0;
}

// A range of indices into the parsed characters. The newline or space a line was broken at belongs
// to neither neighbour.
struct Line {
    size_t begin = 0;
    size_t end = 0;  // exclusive
};

}  // namespace

std::vector<StyledChar> parseRichText(std::string_view text, const TextStyle& style) {
    std::vector<StyledChar> out;
    // Every character takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    MarkupState state;
    size_t i = 0;
    while (i < text.size()) {
        if (style.richText && text[i] == '<') {
            // If the span up to the next '>' is no tag, only the '<' is taken as a character and
            // reading goes on right after it. In "1 < 2 <b>x</b>" the first '<' is shown and the
            // bold tag still works.
            const size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos &&
                applyTag(text.substr(i + 1, close - i - 1), state)) {
                i = close + 1;
                continue;
            }
        }
        StyledChar c;
        c.codepoint = decodeUtf8(text, i);
        // Dropping carriage returns makes CRLF text break lines just as LF text does.
        if (c.codepoint == '\r') continue;
        c.bold = style.bold || state.boldDepth > 0;
        c.size = state.sizes.empty() ? style.fontSize : state.sizes.back();
        if (state.colors.empty()) {
            c.color = style.color;
        } else {
            c.color = state.colors.back();
            c.color.a *= style.color.a;
        }
        out.push_back(c);
    }
    return out;
}

TextLayout layoutText(std::string_view text, const TextStyle& style, const UiRect& box,
                      const GlyphAtlas& atlas) {
    const std::vector<StyledChar> chars = parseRichText(text, style);
    const size_t n = chars.size();

    const auto drawn = [](int cp) { return cp == '\t' ? ' ' : cp; };
    // Kerning against the character before on the same line, then the
    // character's own advance.
    const auto kernAt = [&](size_t i, size_t lineBegin) {
        // No kerning at a line's start, nor between regular and bold, which are different faces.
        if (i == lineBegin || chars[i - 1].bold != chars[i].bold) return 0.0f;
        return atlas.kerning(drawn(chars[i - 1].codepoint), drawn(chars[i].codepoint),
                             chars[i].bold) *
               chars[i].size;
    };
    const auto advanceOf = [&](size_t i) {
        return atlas.glyph(drawn(chars[i].codepoint), chars[i].bold).advance * chars[i].size;
    };
    const auto advanceAt = [&](size_t i, size_t lineBegin) {
        return kernAt(i, lineBegin) + advanceOf(i);
    };
    const float maxWidth = box.size().x;
    // A box without width turns wrapping off; otherwise every letter would land on its own line.
    const bool wrap = style.wrap && maxWidth > 0.0f;

    std::vector<Line> lines;
    size_t lineBegin = 0;
    size_t lastSpace = SIZE_MAX;
    float x = 0.0f;
    size_t i = 0;
    while (i < n) {
        const int cp = chars[i].codepoint;
        if (cp == '\n') {
            lines.push_back({lineBegin, i});
            lineBegin = i + 1;
            lastSpace = SIZE_MAX;
            x = 0.0f;
            ++i;
            continue;
        }
        const float a = advanceAt(i, lineBegin);
        // Spaces may hang over the edge without causing a break. Requiring `i > lineBegin` puts at
        // least one character on each line, so a glyph wider than the box cannot stall the loop.
        // The small tolerance absorbs rounding when the box is exactly as wide as the text.
        if (wrap && !isSpace(cp) && i > lineBegin && x + a > maxWidth + 1e-3f) {
            if (lastSpace != SIZE_MAX) {
                // With every advance 10 and a box 40 wide, "ab cd" overflows at 'd': the line
                // becomes "ab", the space is dropped, and measuring resumes at 'c'.
                lines.push_back({lineBegin, lastSpace});
                lineBegin = lastSpace + 1;
            } else {
                lines.push_back({lineBegin, i});
                lineBegin = i;
            }
            // Measure the carried-over part again from the new line's start.
            lastSpace = SIZE_MAX;
            x = 0.0f;
            i = lineBegin;
            continue;
        }
        if (isSpace(cp)) lastSpace = i;
        x += a;
        ++i;
    }
    // Added unconditionally, so empty text counts as one line and a trailing newline yields an
    // empty last line.
    lines.push_back({lineBegin, n});

    // Regular metrics serve bold text too, so mixing weights does not alter a line's height or
    // baseline.
    const Font& metrics = atlas.font(false);
    const float lineEms = atlas.lineHeight(false) * style.lineSpacing;
    // An empty line keeps the style's size and so still takes up height; any other line takes the
    // size of its largest character.
    std::vector<float> sizes(lines.size(), style.fontSize);
    std::vector<float> widths(lines.size(), 0.0f);
    float totalHeight = 0.0f;
    float widest = 0.0f;
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        if (line.end > line.begin) {
            float biggest = 0.0f;
            for (size_t k = line.begin; k < line.end; ++k)
                biggest = std::max(biggest, chars[k].size);
            sizes[l] = biggest;
        }
        // Trailing spaces are left out of the width, or they would push centred and right-aligned
        // lines to the left.
        size_t last = line.end;
        while (last > line.begin && isSpace(chars[last - 1].codepoint)) --last;
        float w = 0.0f;
        for (size_t k = line.begin; k < last; ++k) w += advanceAt(k, line.begin);
        widths[l] = w;
        widest = std::max(widest, w);
        totalHeight += sizes[l] * lineEms;
    }

    TextLayout out;
    out.lineCount = static_cast<int>(lines.size());
    out.size = {widest, totalHeight};
    out.glyphs.reserve(n);
    const vec2 align = anchorFraction(style.alignment);
    // The top edge of the first line. For a box from 0 to 100 and a text 40 high this gives 100
    // for upper, 70 for middle and 40 for lower alignment.
    float top = box.min.y + box.size().y * align.y + totalHeight * (1.0f - align.y);
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        // One baseline per line, set by its largest size, so small and large characters stand on
        // the same level.
        const float baseline = top - metrics.ascent() * sizes[l];
        float pen = box.min.x + (box.size().x - widths[l]) * align.x;
        for (size_t k = line.begin; k < line.end; ++k) {
            const StyledChar& c = chars[k];
            // Kerning moves the pen before the glyph and the advance after it; together they match
            // advanceAt, so the drawn line is as wide as the measured one.
            pen += kernAt(k, line.begin);
            const Glyph& g = atlas.glyph(drawn(c.codepoint), c.bold);
            if (g.visible() && !isSpace(c.codepoint)) {
                const vec2 origin(pen, baseline);
                GlyphQuad q;
                q.rect = {origin + g.min * c.size, origin + g.max * c.size};
                q.uvMin = g.uvMin;
                q.uvMax = g.uvMax;
                q.color = c.color;
                out.glyphs.push_back(q);
            }
            pen += advanceOf(k);
        }
        top -= sizes[l] * lineEms;
    }
    return out;
}

}  // namespace eng
