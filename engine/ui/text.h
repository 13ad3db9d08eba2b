#pragma once

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace eng {

// A text drawn in the element's box with the glyph atlas: one quad per
// visible glyph. Markup is read when `richText` is on (see parseRichText).
class Text : public Graphic {
  public:
    Text() : Graphic(vec4(0.2f, 0.2f, 0.2f, 1.0f)) {}
    explicit Text(std::string text) : Text() { text_ = std::move(text); }

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    float fontSize = 40.0f;  // canvas units per em
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool bold = false;
    bool richText = true;
    float lineSpacing = 1.0f;

    TextStyle style() const;
    // The layout for a box, as drawn; kept until the text, its style or the
    // box's size changes.
    const TextLayout& layout(const UiRect& box, UiAssets& assets) const;

    void buildQuads(const UiRect& box, vec4 tint, UiAssets& assets,
                    std::vector<UiQuad>& out) const override;

  private:
    std::string text_;

    struct Cache {
        std::string text;
        TextStyle style;
        vec2 boxSize{-1.0f};
        vec2 boxMin{0.0f};
        const void* atlas = nullptr;
        float textScale = 1.0f;
        TextLayout layout;
    };
    mutable Cache cache_;
};

}  // namespace eng
