#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/text_layout.h"
#include "engine/view/render_frame.h"

namespace eng {

class UiAssets;

// Text standing in the world without a canvas, as on a signpost or a model's
// counter. It lies in its object's x-y plane and reads correctly from the
// side the forward axis points to; `anchor` is the point of the text block at
// the object's origin, and the lines line up by the anchor's side too.
class TextMesh : public Component {
  public:
    TextMesh() = default;
    explicit TextMesh(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    vec4 color() const { return color_; }
    void setColor(vec4 color) { color_ = color; }

    float characterSize = 1.0f;  // world units per em, before the object's scale
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool bold = false;
    bool richText = true;
    float lineSpacing = 1.0f;

    // Glyph quads in ems around the origin, and the matrix placing them.
    void buildQuads(UiAssets& assets, std::vector<UiQuad>& out) const;
    mat4 worldMatrix() const;

    void awake() final;

  private:
    std::string text_;
    vec4 color_{1.0f};
};

}  // namespace eng
