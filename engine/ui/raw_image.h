#pragma once

#include "engine/ui/graphic.h"
#include "engine/view/texture.h"

namespace eng {

// A whole texture (or a part of it by `uvRect`: x, y, width, height in texture
// coordinates) stretched over the element's box.
class RawImage : public Graphic {
  public:
    RawImage() = default;
    explicit RawImage(TexturePtr t) : texture(std::move(t)) {}

    TexturePtr texture;
    vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void buildQuads(const UiRect& box, vec4 tint, UiAssets& assets,
                    std::vector<UiQuad>& out) const override;
};

}  // namespace eng
