#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

// An RGBA8 picture read back from the renderer, rows top to bottom (the order
// image files use), so pixel (0, 0) is the top-left corner.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // Colour at a pixel as 0..1 values; x from the left, y from the top.
    vec4 at(int x, int y) const;
    // The same with y from the bottom, the way screen points are given.
    vec4 atScreen(int x, int y) const { return at(x, height - 1 - y); }
};

// Writes an opaque PNG; throws PlatformError naming the file on failure.
void writePng(const std::string& path, const PixelImage& image);

}  // namespace eng
