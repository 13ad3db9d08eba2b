#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/ui/font.h"
#include "engine/view/texture.h"

namespace eng {

// One baked glyph. Offsets are in ems from the pen position on the baseline,
// y up; texture coordinates follow the texture's bottom-to-top rows.
struct Glyph {
    vec2 min{0.0f};
    vec2 max{0.0f};
    vec2 uvMin{0.0f};
    vec2 uvMax{0.0f};
    float advance = 0.0f;
    bool visible() const { return max.x > min.x && max.y > min.y; }
};

// The regular and bold faces baked once into one texture: printable ASCII,
// Latin-1 and a few symbols the game's texts use. A coverage texture (one byte
// a texel, drawn as white with that alpha), so a quad's colour tints them.
class GlyphAtlas {
  public:
    struct Settings {
        std::string regularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        std::string boldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        // Pixels per em when baking; bigger text is drawn magnified.
        int bakeSize = 64;
    };

    // Throws std::runtime_error naming the font path that cannot be read.
    explicit GlyphAtlas(const Settings& settings);
    GlyphAtlas() : GlyphAtlas(Settings{}) {}

    // A codepoint without a glyph draws as '?'.
    const Glyph& glyph(int codepoint, bool bold) const;
    bool hasGlyph(int codepoint, bool bold) const;
    float kerning(int left, int right, bool bold) const;
    const Font& font(bool bold) const { return bold ? *bold_ : *regular_; }
    // Baseline to baseline at a font size of one em.
    float lineHeight(bool bold) const;

    const TexturePtr& texture() const { return texture_; }

  private:
    using GlyphMap = std::unordered_map<int, Glyph>;
    void bake(int bakeSize);

    std::unique_ptr<Font> regular_;
    std::unique_ptr<Font> bold_;
    GlyphMap regularGlyphs_;
    GlyphMap boldGlyphs_;
    TexturePtr texture_;
};

}  // namespace eng
