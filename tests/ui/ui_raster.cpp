/*
 * Saves the drawn pixels as an 8-bit RGBA image.
 */
#include "tests/ui/ui_raster.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace ui_test {

bool Raster::writePng(const std::string& path) const {
    std::vector<uint8_t> bytes(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are stored bottom to top but written top first, so file row 0 reads row height
            // - 1.
            const eng::vec4 c = at(x, height - 1 - y);
            for (int k = 0; k < 4; ++k) {
                // Clamped first, so values outside 0 to 1 cannot wrap round in a byte.
                bytes[(size_t(y) * width + x) * 4 + k] =
                    uint8_t(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
            }
        }
    }
    return stbi_write_png(path.c_str(), width, height, 4, bytes.data(), width * 4) != 0;
}

}  // namespace ui_test
