/*
 * Bakes the regular and bold faces into one shared coverage texture and serves glyph boxes,
 * texture coordinates and spacing from it. The constructor loads both fonts and then bakes: it
 * packs into a trial sheet, crops and flips that into the texture, and fills one glyph map per
 * face. Lookups afterwards only read the maps, while kerning and line height still come from the
 * fonts, which are therefore kept.
 */
#include "engine/ui/glyph_atlas.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

namespace eng {

namespace {

// Beyond ASCII and Latin-1: bullets, ellipsis, dashes, quotes, arrows, a star,
// a tick and the euro sign.
const int kExtraCodepoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
                                0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2713};

// Starts from 95 ASCII, 96 Latin-1 and 15 extra codepoints, 206 in all with no repeats, and drops
// those the face lacks. The two spaces stay regardless, as they need an advance but no picture.
std::vector<int> wantedCodepoints(const Font& font) {
    std::vector<int> out;
    for (int c = 32; c <= 126; ++c) out.push_back(c);
    for (int c = 160; c <= 255; ++c) out.push_back(c);
    for (int c : kExtraCodepoints) out.push_back(c);
    std::erase_if(out, [&](int c) { return c != ' ' && c != 0xA0 && !font.hasGlyph(c); });
    return out;
}

}  // namespace

GlyphAtlas::GlyphAtlas(const Settings& settings)
    : regular_(std::make_unique<Font>(settings.regularPath)),
      bold_(std::make_unique<Font>(settings.boldPath)) {
    if (settings.bakeSize < 4) throw std::invalid_argument("glyph atlas bake size below 4 pixels");
    bake(settings.bakeSize);
}

void GlyphAtlas::bake(int bakeSize) {
    const Font* fonts[2] = {regular_.get(), bold_.get()};
    std::vector<int> codepoints[2] = {wantedCodepoints(*regular_), wantedCodepoints(*bold_)};
    std::vector<stbtt_packedchar> packed[2];
    // Sized in advance because stb writes one entry per codepoint through a raw pointer.
    for (int f = 0; f < 2; ++f) packed[f].resize(codepoints[f].size());

    // Grow the sheet until both faces fit; a 64-pixel bake fits in 1024 x 1024.
    int width = 512;
    int height = 512;
    std::vector<unsigned char> coverage;
    for (;;) {
        // Each attempt starts from a blank sheet and packs both faces again, since positions from
        // a smaller sheet do not carry over.
        coverage.assign(static_cast<size_t>(width) * height, 0);
        stbtt_pack_context pack;
        // Rows are tightly packed (stride 0), with 2 texels of padding so that filtering does not
        // pull in a neighbouring glyph.
        if (!stbtt_PackBegin(&pack, coverage.data(), width, height, 0, 2, nullptr)) {
            throw std::runtime_error("glyph atlas: cannot start packing");
        }
        stbtt_PackSetOversampling(&pack, 1, 1);
        bool fits = true;
        for (int f = 0; f < 2 && fits; ++f) {
            stbtt_pack_range range{};
            // STBTT_POINT_SIZE makes the size mean pixels per em, which the division by bakeSize
            // below relies on; a plain number would set the ascent-to-descent height instead.
            range.font_size = STBTT_POINT_SIZE(static_cast<float>(bakeSize));
            range.array_of_unicode_codepoints = codepoints[f].data();
            range.num_chars = static_cast<int>(codepoints[f].size());
            range.chardata_for_range = packed[f].data();
            fits = stbtt_PackFontRanges(&pack, fonts[f]->data(), 0, &range, 1) != 0;
        }
        stbtt_PackEnd(&pack);
        if (fits) break;
        if (width > 8192) throw std::runtime_error("glyph atlas: glyphs do not fit in 8192 pixels");
        // Width and height double in turn: 512 x 512, 1024 x 512, 1024 x 1024, and so on.
        if (width == height) {
            width *= 2;
        } else {
            height *= 2;
        }
    }

    // The sheet keeps only the rows the packer used, with the padding below
    // the lowest glyph (the packer fills from the top).
    int used = 0;
    for (int f = 0; f < 2; ++f) {
        for (const stbtt_packedchar& p : packed[f]) used = std::max<int>(used, p.y1);
    }
    // If the lowest glyph ends at row 700 of 1024, the height becomes 702. The width must not
    // change, because it is also the row stride of the coverage being copied, and the texture
    // coordinates must use this cropped height.
    height = std::min(height, used + 2);

    // One byte a texel: the coverage, drawn as white with that alpha.
    auto texture = std::make_shared<Texture>();
    texture->name = "glyph atlas";
    texture->width = width;
    texture->height = height;
    texture->format = TextureFormat::Coverage8;
    texture->keepPixels = false;  // drawn only: the GL's copy is enough
    texture->pixels.resize(static_cast<size_t>(width) * height);
    // stb writes rows top to bottom; textures run bottom to top.
    for (int y = 0; y < height; ++y) {
        std::copy_n(&coverage[static_cast<size_t>(y) * width], width,
                    &texture->pixels[static_cast<size_t>(height - 1 - y) * width]);
    }
    texture_ = texture;

    const float toEm = 1.0f / static_cast<float>(bakeSize);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    GlyphMap* maps[2] = {&regularGlyphs_, &boldGlyphs_};
    for (int f = 0; f < 2; ++f) {
        for (size_t i = 0; i < codepoints[f].size(); ++i) {
            const stbtt_packedchar& p = packed[f][i];
            Glyph g;
            g.advance = p.xadvance * toEm;
            // A blank glyph keeps its zero box, so visible() is false, but it still has its
            // advance.
            if (p.x1 > p.x0 && p.y1 > p.y0) {
                // stb measures y downwards, so the signs flip and top and bottom swap: at 64
                // pixels per em, yoff -40 and yoff2 8 give a box from -0.125 to 0.625 em.
                g.min = vec2(p.xoff, -p.yoff2) * toEm;
                g.max = vec2(p.xoff2, -p.yoff) * toEm;
                // Matches the flipped rows: in a sheet 702 high, a glyph on rows 100 to 150 runs
                // from 552/702 up to 602/702.
                g.uvMin = vec2(p.x0 / w, (h - p.y1) / h);
                g.uvMax = vec2(p.x1 / w, (h - p.y0) / h);
            }
            (*maps[f])[codepoints[f][i]] = g;
        }
    }
}

bool GlyphAtlas::hasGlyph(int codepoint, bool bold) const {
    const GlyphMap& map = bold ? boldGlyphs_ : regularGlyphs_;
    return map.count(codepoint) != 0;
}

// Missing codepoints share the '?' entry, advance included, though hasGlyph still reports them as
// absent. The returned reference points into the atlas's map, so it must not outlive the atlas.
const Glyph& GlyphAtlas::glyph(int codepoint, bool bold) const {
    const GlyphMap& map = bold ? boldGlyphs_ : regularGlyphs_;
    auto it = map.find(codepoint);
    if (it == map.end()) it = map.find('?');
    return it->second;
}

float GlyphAtlas::kerning(int left, int right, bool bold) const {
    return font(bold).kerning(left, right);
}

float GlyphAtlas::lineHeight(bool bold) const {
    const Font& f = font(bold);
    // Descent is negative, so subtracting it adds its depth: 0.9 - (-0.2) + 0.1 gives 1.2 em.
    return f.ascent() - f.descent() + f.lineGap();
}

}  // namespace eng
