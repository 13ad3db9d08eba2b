#pragma once

// A plain software drawing of the interface quads of a frame, for looking at
// layouts and checking pixels without a GL context. Nearest texel sampling,
// straight alpha blending, radial fills as the renderer draws them.

#include <cmath>
#include <string>
#include <vector>

#include "engine/view/render_frame.h"

namespace ui_test {

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<eng::vec4> pixels;  // rows bottom to top

    Raster(int w, int h, eng::vec4 clear) : width(w), height(h), pixels(size_t(w) * h, clear) {}

    eng::vec4 at(int x, int y) const { return pixels[size_t(y) * width + x]; }

    void draw(const eng::UiQuad& q) {
        const int x0 = std::max(0, int(std::floor(q.min.x)));
        const int y0 = std::max(0, int(std::floor(q.min.y)));
        const int x1 = std::min(width, int(std::ceil(q.max.x)));
        const int y1 = std::min(height, int(std::ceil(q.max.y)));
        const eng::vec2 size = q.max - q.min;
        if (size.x <= 0 || size.y <= 0) return;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const eng::vec2 p(x + 0.5f, y + 0.5f);
                if (p.x < q.min.x || p.x > q.max.x || p.y < q.min.y || p.y > q.max.y) continue;
                const eng::vec2 f = (p - q.min) / size;
                if (q.radialFill < 1.0f) {
                    const eng::vec2 d = f - eng::vec2(0.5f);
                    float turn = std::atan2(d.x, d.y) / (2.0f * eng::kPi);
                    turn -= q.fillStart;
                    turn -= std::floor(turn);
                    if (turn >= q.radialFill) continue;
                }
                eng::vec4 c = q.color;
                if (q.texture) c *= sample(*q.texture, q.uvMin + (q.uvMax - q.uvMin) * f);
                eng::vec4& d = pixels[size_t(y) * width + x];
                d = eng::vec4(eng::vec3(c) * c.a + eng::vec3(d) * (1.0f - c.a),
                              c.a + d.a * (1.0f - c.a));
            }
        }
    }

    void draw(const std::vector<eng::UiQuad>& quads) {
        for (const eng::UiQuad& q : quads) draw(q);
    }

    static eng::vec4 sample(const eng::Texture& t, eng::vec2 uv) {
        const int x = std::clamp(int(uv.x * t.width), 0, t.width - 1);
        const int y = std::clamp(int(uv.y * t.height), 0, t.height - 1);
        const size_t at = size_t(y) * t.width + x;
        if (t.format == eng::TextureFormat::Coverage8)
            return eng::vec4(1, 1, 1, t.pixels[at] / 255.0f);
        const uint8_t* p = &t.pixels[at * 4];
        return eng::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }

    // Writes a PNG (top row first, as image files run); false on failure.
    bool writePng(const std::string& path) const;
};

}  // namespace ui_test
