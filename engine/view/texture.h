#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// RGBA8 pixels, rows bottom to top (GL order). Generated at start: icons, dice
// faces, glyph atlases. No image files are loaded.
class Texture {
public:
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
    bool smooth = true;           // linear filtering

    uint64_t version() const { return version_; }
    void touch() { ++version_; }

private:
    uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace eng
