/*
 * Emits one quad over the whole box, with uvRect's corner plus its size giving the far texture
 * coordinate.
 */
#include "engine/ui/raw_image.h"

namespace eng {

void RawImage::buildQuads(const UiRect& box, vec4 tint, UiAssets& /*assets*/,
                          std::vector<UiQuad>& out) const {
    UiQuad q;
    q.min = box.min;
    q.max = box.max;
    q.uvMin = vec2(uvRect.x, uvRect.y);
    q.uvMax = vec2(uvRect.x + uvRect.z, uvRect.y + uvRect.w);
    q.color = color() * tint;
    q.texture = texture.get();
    out.push_back(q);
}

}  // namespace eng
