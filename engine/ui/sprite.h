#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/view/texture.h"

namespace eng {

// A picture cut from a texture: a rectangle of pixels (origin bottom-left, as
// the texture's rows run) and a border of pixels on each side that stays
// unstretched when an image draws the sprite sliced.
struct Sprite {
    std::string name;
    TexturePtr texture;
    vec4 rect{0.0f};    // x, y, width, height in pixels
    vec4 border{0.0f};  // left, bottom, right, top in pixels

    vec2 size() const { return {rect.z, rect.w}; }
    float aspect() const { return rect.w > 0.0f ? rect.z / rect.w : 1.0f; }
    // Texture coordinates of a point given in the sprite's own pixels.
    vec2 uv(vec2 pixel) const {
        if (!texture || texture->width == 0 || texture->height == 0) return vec2(0.0f);
        return (vec2(rect.x, rect.y) + pixel) /
               vec2(static_cast<float>(texture->width), static_cast<float>(texture->height));
    }
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace eng
