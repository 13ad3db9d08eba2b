/*
 * Turns a text element into coloured glyph quads for its box, keeping the last layout so that an
 * unchanged text is not laid out again. buildQuads asks layout for the glyphs; layout reuses the
 * cached ones, shifted if the box moved, or calls layoutText and refills the cache. The cache is
 * mutable state behind const methods, so the reference layout returns describes only the latest
 * call on that text.
 */
#include "engine/ui/text.h"

#include "engine/ui/ui_assets.h"

namespace eng {

namespace {
// Colour counts because the cached quads carry it. A field added to TextStyle must be compared
// here too, or changing it would leave stale quads in use.
bool sameStyle(const TextStyle& a, const TextStyle& b) {
    return a.fontSize == b.fontSize && a.alignment == b.alignment && a.wrap == b.wrap &&
           a.bold == b.bold && a.richText == b.richText && a.lineSpacing == b.lineSpacing &&
           a.color == b.color;
}
}  // namespace

TextStyle Text::style() const {
    TextStyle s;
    s.fontSize = fontSize;
    s.alignment = alignment;
    s.wrap = wrap;
    s.bold = bold;
    s.richText = richText;
    s.lineSpacing = lineSpacing;
    s.color = color();
    return s;
}

const TextLayout& Text::layout(const UiRect& box, UiAssets& assets) const {
    const GlyphAtlas& atlas = assets.atlas();
    const TextStyle s = style();
    if (cache_.atlas == &atlas && cache_.boxSize == box.size() && cache_.text == text_ &&
        sameStyle(cache_.style, s) && cache_.textScale == assets.textScale) {
        // Same shape, maybe moved: shift the cached glyphs along.
        const vec2 shift = box.min - cache_.boxMin;
        if (shift != vec2(0.0f)) {
            for (GlyphQuad& g : cache_.layout.glyphs) {
                g.rect.min += shift;
                g.rect.max += shift;
            }
            cache_.boxMin = box.min;
        }
        return cache_.layout;
    }
    cache_.layout = layoutText(text_, s, box, atlas);
    if (assets.textScale > 1.0f && !text_.empty()) {
        // Larger, but never spilling out of a box it fits at the normal size:
        // the largest of a few steps down that still fits wins.
        const vec2 room = box.size() + vec2(0.5f);
        const auto fits = [&](const TextLayout& l) {
            return l.size.x <= room.x && l.size.y <= room.y;
        };
        if (fits(cache_.layout)) {
            TextStyle big = s;
            for (int i = 0; i < 4; ++i) {
                // With a scale of 1.4 the tries are 1.4, 1.3, 1.2 and 1.1 times the font size; if
                // none fits, the normal layout stays. Sizes from a size tag are absolute and do
                // not grow.
                big.fontSize =
                    s.fontSize * (assets.textScale - (assets.textScale - 1.0f) * 0.25f * i);
                TextLayout l = layoutText(text_, big, box, atlas);
                if (fits(l)) {
                    cache_.layout = std::move(l);
                    break;
                }
            }
        }
    }
    cache_.atlas = &atlas;
    cache_.text = text_;
    cache_.style = s;
    cache_.textScale = assets.textScale;
    cache_.boxSize = box.size();
    cache_.boxMin = box.min;
    return cache_.layout;
}

void Text::buildQuads(const UiRect& box, vec4 tint, UiAssets& assets,
                      std::vector<UiQuad>& out) const {
    if (text_.empty()) return;
    const TextLayout& l = layout(box, assets);
    const Texture* texture = assets.atlas().texture().get();
    for (const GlyphQuad& g : l.glyphs) {
        UiQuad q;
        q.min = g.rect.min;
        q.max = g.rect.max;
        q.uvMin = g.uvMin;
        q.uvMax = g.uvMax;
        // The tint is applied here and not in the layout, so a changing tint leaves the cache
        // valid.
        q.color = g.color * tint;
        q.texture = texture;
        out.push_back(q);
    }
}

}  // namespace eng
