#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// How a texel is kept. Coverage is one byte a texel, drawn as white with that
// alpha, so a quad's colour tints it: a quarter of the memory for glyphs.
enum class TextureFormat : uint8_t { Rgba8, Coverage8 };

// Pixels, rows bottom to top (GL order). Generated at start: icons, dice faces,
// glyph atlases. No image files are loaded.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    std::string name;
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::Rgba8;
    std::vector<uint8_t> pixels;  // width * height * bytesPerPixel()
    bool smooth = true;           // linear filtering
    // False for a picture nothing on the CPU reads once it is drawn: the
    // desktop renderer that uploads it then takes the pixels, and the picture
    // lives only in the GL from there on (no other renderer can draw it). Only
    // a texture held by a shared pointer is taken; the browser build keeps
    // them, to upload again when a lost WebGL context comes back.
    bool keepPixels = true;

    int bytesPerPixel() const { return format == TextureFormat::Coverage8 ? 1 : 4; }

    uint64_t version() const { return version_; }
    void touch() { ++version_; }

private:
    uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace eng
