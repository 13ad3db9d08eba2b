#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace eng {

// A sprite (or, without one, a plain colour) drawn over the element's box:
// whole, sliced by the sprite's border, or filled in part.
class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal fills grow from Left or Right, vertical ones from Bottom or
    // Top (any other origin reads as Left and Bottom); a radial fill starts at
    // the edge named and turns clockwise unless `fillClockwise` is off.
    enum class FillOrigin { Left, Right, Bottom, Top };

    Image() = default;
    explicit Image(SpritePtr s) : sprite(std::move(s)) {}

    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    // Simple and filled images keep the sprite's proportions, centred.
    bool preserveAspect = false;
    // Sliced images: the border's size in canvas units is its size in sprite
    // pixels over this.
    float pixelsPerUnitMultiplier = 1.0f;

    void buildQuads(const UiRect& box, vec4 tint, UiAssets& assets,
                    std::vector<UiQuad>& out) const override;
};

}  // namespace eng
