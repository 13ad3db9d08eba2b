/*
 * Looks up single pixels of an RGBA picture and saves whole pictures as PNG files without their
 * alpha. Both rely on tightly packed rows, four bytes a pixel.
 */
#include "engine/platform/pixel_image.h"

#include <cerrno>
#include <cstring>

#include "engine/platform/platform_error.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace eng {

// Outside the picture the result is transparent black. In a picture 4 wide, pixel (1, 2) starts at
// byte (2 * 4 + 1) * 4 = 36.
vec4 PixelImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return vec4(0.0f);
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

void writePng(const std::string& path, const PixelImage& image) {
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        throw PlatformError("cannot write " + path + ": the picture is empty");
    }
    // Screenshots are opaque whatever the framebuffer's alpha says, so write RGB.
    std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
    for (size_t i = 0, j = 0; i < image.rgba.size(); i += 4, j += 3) {
        rgb[j] = image.rgba[i];
        rgb[j + 1] = image.rgba[i + 1];
        rgb[j + 2] = image.rgba[i + 2];
    }
    // Cleared so that an older error is not blamed; if it is still 0 after a failure, the encoder
    // gets the blame.
    errno = 0;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 3, rgb.data(), image.width * 3)) {
        const std::string reason = errno ? std::strerror(errno) : "the PNG encoder failed";
        throw PlatformError("cannot write " + path + ": " + reason);
    }
}

}  // namespace eng
