#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/view/texture.h"

namespace eng {

// Shared by reference: giving a renderer another material is a pointer swap,
// and changing a material changes every renderer that uses it.
class Material {
public:
    std::string name;
    vec4 color{1.0f};           // multiplies vertex colours; alpha below 1 blends
    TexturePtr texture;          // optional
    bool unlit = false;          // ignores the sun (effects, highlights)
    bool transparent() const { return color.a < 0.999f; }
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr makeMaterial(std::string name, vec4 color) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    return m;
}

}  // namespace eng
