/*
 * Draws the interface's sprites in code and packs them into one texture. Shapes are signed
 * distance functions. Each `...Paint` function fills them, back to front, onto a premultiplied
 * `Paint`, turning distance into antialiased coverage. The `SpriteFactory` constructor hands the
 * finished paints to a `SheetBuilder`, whose `build` places them on shelves, converts them to
 * straight alpha and returns a map from name to sprite, with all the sprites sharing the one
 * texture. After that the lookups only read the map: `get` and the typed helpers throw for an
 * unknown name, while `find` returns null.
 */
#include "engine/ui/sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "engine/ui/font.h"

namespace eng {

namespace {

// Signed distances in pixels: negative inside.
using Shape = std::function<float(vec2)>;

float sdCircle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}

// `half` is the full half-extent with the rounding included: the corners are cut out of the box
// rather than added to it. `radius` should therefore not exceed the smaller half-extent.
float sdBox(vec2 p, vec2 c, vec2 half, float radius) {
    const vec2 q = glm::abs(p - c) - half + vec2(radius);
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// `h` is how far along the segment the nearest point lies, clamped to its ends, which gives the
// round caps. The ends must differ, since equal ones would divide zero by zero.
float sdCapsule(vec2 p, vec2 a, vec2 b, float r) {
    const vec2 pa = p - a;
    const vec2 ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Close enough to a true distance for antialiased edges of mild ellipses.
float sdEllipse(vec2 p, vec2 c, vec2 radii) {
    const vec2 q = (p - c) / radii;
    // Scaling by the smaller radius makes the distance come out short along the long axis, so
    // outlines get thicker there. With radii 15 and 26, a point 26 above the tip gives (2 - 1) *
    // 15 = 15 instead of 26.
    return (glm::length(q) - 1.0f) * std::min(radii.x, radii.y);
}

// Any simple polygon, either winding.
float sdPolygon(vec2 p, const std::vector<vec2>& v) {
    // `d` holds a squared distance until the end, so only one square root is taken. The list must
    // not be empty, and neighbouring points must differ or the division by dot(e, e) breaks down.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const vec2 e = v[j] - v[i];
        const vec2 w = p - v[i];
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Together these tell whether the edge crosses the horizontal line through `p` to the
        // right of it. Each crossing flips the sign, so an odd number means inside. One end is
        // tested with >= and the other with <, so a corner exactly level with `p` is not counted
        // for both of its edges.
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Turns counterclockwise for positive degrees, y being up. The paints apply it to the sample point
// and not to the shape, so the drawn shape turns the opposite way.
vec2 rotateAbout(vec2 p, vec2 c, float degrees) {
    const float a = degrees * kDeg2Rad;
    const vec2 d = p - c;
    return c + vec2(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
}

// The smallest distance wins, which gives the union. Outlining a union draws one line round the
// whole silhouette, with none where the parts overlap. An empty list is far outside everywhere and
// draws nothing.
Shape unite(std::vector<Shape> parts) {
    return [parts = std::move(parts)](vec2 p) {
        float d = kFloatMax;
        for (const Shape& s : parts) d = std::min(d, s(p));
        return d;
    };
}

// Lowering every distance by `by` moves the edge outwards by that many pixels.
Shape grown(Shape s, float by) {
    return [s = std::move(s), by](vec2 p) { return s(p) - by; };
}

vec4 rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}

// A small drawing surface, premultiplied, rows bottom to top.
class Paint {
  public:
    Paint(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, vec4(0.0f)) {}

    int width() const { return w_; }
    int height() const { return h_; }

    // Samples the shape at pixel centres and turns the distance into a ramp one pixel wide: -0.5
    // or less is full coverage, 0 is half, 0.5 or more is none. Fills blend over what is already
    // there, so the order of calls is the order of layers.
    void fill(const Shape& shape, vec4 color) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                const float coverage =
                    std::clamp(0.5f - shape(vec2(x + 0.5f, y + 0.5f)), 0.0f, 1.0f);
                if (coverage > 0.0f) blend(x, y, color, coverage);
            }
        }
    }
    // Outline first, then the body, so the outline shows only outside it.
    void fillOutlined(const Shape& shape, vec4 color, vec4 outline, float width) {
        fill(grown(shape, width), outline);
        fill(shape, color);
    }
    // Fills only where `clip` is inside too.
    void fillClipped(const Shape& shape, const Shape& clip, vec4 color) {
        // The larger of two distances is inside only where both are, which gives the intersection,
        // with its edge antialiased like any other.
        fill([&](vec2 p) { return std::max(shape(p), clip(p)); }, color);
    }

    // Coverage rows top to bottom, the pen's top-left at `topLeft` (y up).
    void stamp(const Font::Bitmap& bitmap, vec2 topLeft, vec4 color) {
        for (int row = 0; row < bitmap.height; ++row) {
            for (int col = 0; col < bitmap.width; ++col) {
                const int x = static_cast<int>(topLeft.x) + col;
                // Bitmap rows run down while the surface's run up. With the top-left at y 96, row
                // 0 lands in pixel row 95, just under that line. Pixels that fall off the surface
                // are skipped.
                const int y = static_cast<int>(topLeft.y) - 1 - row;
                if (x < 0 || y < 0 || x >= w_ || y >= h_) continue;
                const float c =
                    bitmap.coverage[static_cast<size_t>(row) * bitmap.width + col] / 255.0f;
                if (c > 0.0f) blend(x, y, color, c);
            }
        }
    }

    vec4 at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

  private:
    // Blends `color`, given with straight alpha, over a premultiplied pixel. White at alpha 0.55
    // and full coverage over opaque red 0.88 gives 0.55 + 0.88 * 0.45 = 0.946 in red, and alpha
    // 0.55 + 0.45 = 1.
    void blend(int x, int y, vec4 color, float coverage) {
        vec4& d = px_[static_cast<size_t>(y) * w_ + x];
        const float a = color.a * coverage;
        d = vec4(vec3(color) * a, a) + d * (1.0f - a);
    }

    int w_;
    int h_;
    std::vector<vec4> px_;
};

// Sprites, laid out on shelves in one sheet with transparent gutters.
class SheetBuilder {
  public:
    struct Entry {
        std::string name;
        Paint paint;
        vec4 border;
    };

    void add(std::string name, Paint paint, vec4 border = vec4(0.0f)) {
        entries_.push_back({std::move(name), std::move(paint), border});
    }

    // Places the paints in the order they were added, so `places[i]` belongs to `entries_[i]`
    // throughout. The paints are only read, and the sprites and `textureOut` share ownership of
    // the texture.
    std::map<std::string, SpritePtr, std::less<>> build(TexturePtr& textureOut) {
        constexpr int kWidth = 1024;
        constexpr int kGutter = 2;
        struct Place {
            int x, y;
        };
        std::vector<Place> places;
        int x = kGutter;
        int y = kGutter;
        int shelf = 0;
        for (const Entry& e : entries_) {
            // Starts a new shelf when the paint and its gutter would pass the right edge. For the
            // factory's set, the first nine paints bring x to 980; the 128 wide log would need 980
            // + 128 + 2 = 1110, so it goes to x 2, y 2 + 128 + 2 = 132. A paint can be at most
            // 1020 wide to fit on a shelf at all.
            if (x + e.paint.width() + kGutter > kWidth) {
                x = kGutter;
                y += shelf + kGutter;
                shelf = 0;
            }
            places.push_back({x, y});
            x += e.paint.width() + kGutter;
            // A shelf is as tall as its tallest paint; lower ones leave transparent space above
            // them.
            shelf = std::max(shelf, e.paint.height());
        }
        // As tall as the shelves: no rounding up to a power of two, which
        // would leave half the sheet empty.
        const int height = y + shelf + kGutter;

        auto texture = std::make_shared<Texture>();
        texture->name = "interface sprites";
        texture->keepPixels = false;  // drawn only: the GL's copy is enough
        texture->width = kWidth;
        texture->height = height;
        // Four bytes per pixel, all zero, so whatever no paint covers stays transparent.
        texture->pixels.assign(static_cast<size_t>(kWidth) * height * 4, 0);
        for (size_t i = 0; i < entries_.size(); ++i) {
            blit(entries_[i].paint, places[i].x, places[i].y, *texture);
        }
        std::map<std::string, SpritePtr, std::less<>> out;
        for (size_t i = 0; i < entries_.size(); ++i) {
            auto s = std::make_shared<Sprite>();
            s->name = entries_[i].name;
            s->texture = texture;
            // Paint rows, texture rows and the sprite's rectangle all count from the bottom, so
            // the place carries over without a flip.
            s->rect = vec4(places[i].x, places[i].y, entries_[i].paint.width(),
                           entries_[i].paint.height());
            s->border = entries_[i].border;
            // `emplace` keeps the first sprite of a name; a repeated name would take up room on
            // the sheet but never be found.
            out.emplace(s->name, std::move(s));
        }
        textureOut = std::move(texture);
        return out;
    }

  private:
    // Straight alpha; a transparent pixel takes the colour of an opaque
    // neighbour so that filtering does not pull dark fringes into the edges.
    static void blit(const Paint& p, int ox, int oy, Texture& t) {
        const int w = p.width();
        const int h = p.height();
        std::vector<vec4> straight(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const vec4 c = p.at(x, y);
                // Divides the alpha back out. A red of -1 marks a pixel that has no colour yet,
                // which works because the paints' colours are never negative.
                straight[static_cast<size_t>(y) * w + x] =
                    c.a > 0.0f ? vec4(vec3(c) / c.a, c.a) : vec4(-1.0f, 0.0f, 0.0f, 0.0f);
            }
        }
        // Each pass spreads colour by one pixel, so two passes reach two pixels out from the edge.
        // Results go to `next` while `straight` is read; writing in place would let a colour run
        // on through the row within a single pass.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<vec4> next = straight;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    if (straight[static_cast<size_t>(y) * w + x].x >= 0.0f) continue;
                    for (const glm::ivec2 d : {glm::ivec2(1, 0), glm::ivec2(-1, 0),
                                               glm::ivec2(0, 1), glm::ivec2(0, -1)}) {
                        const int nx = x + d.x;
                        const int ny = y + d.y;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const vec4 n = straight[static_cast<size_t>(ny) * w + nx];
                        if (n.x >= 0.0f) {
                            // Only the colour is borrowed. Alpha stays zero, so the visible shape
                            // does not grow.
                            next[static_cast<size_t>(y) * w + x] = vec4(vec3(n), 0.0f);
                            break;
                        }
                    }
                }
            }
            straight.swap(next);
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                vec4 c = straight[static_cast<size_t>(y) * w + x];
                // Pixels still marked after both passes become transparent white, so the marker
                // never reaches the texture.
                if (c.x < 0.0f) c = vec4(1.0f, 1.0f, 1.0f, 0.0f);
                uint8_t* d = &t.pixels[(static_cast<size_t>(oy + y) * t.width + ox + x) * 4];
                for (int k = 0; k < 4; ++k) {
                    d[k] = static_cast<uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
                }
            }
        }
    }

    std::vector<Entry> entries_;
};

const vec4 kWhite{1.0f};
const vec4 kInk = rgb(0.13f, 0.13f, 0.16f);

// The box is drawn half a pixel smaller on each side, so the centres of the outermost pixels lie
// right on its edge and get half coverage, which keeps the border soft inside the surface.
Paint roundedRectPaint(int w, int h, float radius) {
    Paint p(w, h);
    const vec2 half(w * 0.5f, h * 0.5f);
    p.fill([=](vec2 q) { return sdBox(q, half, half - vec2(0.5f), radius); }, kWhite);
    return p;
}

Paint circlePaint() {
    Paint p(128, 128);
    p.fill([](vec2 q) { return sdCircle(q, vec2(64.0f), 63.0f); }, kWhite);
    return p;
}

Paint ringPaint() {
    Paint p(128, 128);
    // The absolute distance to a circle, less 8, is a band 8 pixels to either side of it: radii 47
    // to 63 here.
    p.fill([](vec2 q) { return std::abs(sdCircle(q, vec2(64.0f), 55.0f)) - 8.0f; }, kWhite);
    return p;
}

Paint handPaint() {
    Paint p(128, 128);
    // The parts are united before outlining so that the ink follows only the outside of the hand.
    const Shape hand = unite({
        [](vec2 q) {
            return sdBox(q, {68, 46}, {28, 26}, 14);
        },  // palm
        [](vec2 q) {
            return sdCapsule(q, {54, 64}, {54, 110}, 10);
        },  // pointing finger
        [](vec2 q) {
            return sdCapsule(q, {72, 66}, {72, 76}, 9.5f);
        },  // folded fingers
        [](vec2 q) {
            return sdCapsule(q, {88, 62}, {88, 70}, 9);
        },
        [](vec2 q) {
            return sdCapsule(q, {42, 44}, {28, 64}, 9);
        },  // thumb
    });
    const Shape cuff = [](vec2 q) { return sdBox(q, {70, 14}, {26, 10}, 4); };
    p.fillOutlined(hand, kWhite, kInk, 4.0f);
    // The fold lines of the curled fingers.
    p.fill([](vec2 q) { return sdCapsule(q, {64, 58}, {64, 70}, 1.5f); }, kInk);
    p.fill([](vec2 q) { return sdCapsule(q, {80, 56}, {80, 66}, 1.5f); }, kInk);
    // The cuff comes last because it overlaps the palm: it spans y 4 to 24, the palm 20 to 72.
    p.fillOutlined(cuff, rgb(0.30f, 0.55f, 0.95f), kInk, 4.0f);
    return p;
}

// One upward arrow serves all four directions by turning the sample point. For Left, -90 degrees
// takes a point left of the centre to one above it, where the head is, so the head appears on the
// left.
Paint arrowPaint(ArrowDirection dir) {
    Paint p(96, 96);
    float turn = 0.0f;  // the up arrow, turned
    switch (dir) {
        case ArrowDirection::Up:
            turn = 0.0f;
            break;
        case ArrowDirection::Left:
            turn = -90.0f;
            break;
        case ArrowDirection::Down:
            turn = 180.0f;
            break;
        case ArrowDirection::Right:
            turn = 90.0f;
            break;
    }
    const std::vector<vec2> head = {{48, 90}, {10, 50}, {86, 50}};
    p.fill(
        [=](vec2 q) {
            const vec2 r = rotateAbout(q, vec2(48.0f), turn);
            // The stem reaches up to y 58 and the head starts at y 50, so the overlap leaves no
            // gap between them.
            return std::min(sdBox(r, {48, 32}, {13, 26}, 3), sdPolygon(r, head));
        },
        kWhite);
    return p;
}

Paint logPaint() {
    Paint p(128, 128);
    const vec4 bark = rgb(0.55f, 0.33f, 0.16f);
    const vec4 dark = rgb(0.32f, 0.18f, 0.08f);
    const Shape body = [](vec2 q) { return sdBox(q, {56, 64}, {44, 26}, 12); };
    const Shape end = [](vec2 q) { return sdEllipse(q, {100, 64}, {15, 26}); };
    // Body and end share one outline; the lighter end face is then painted over the bark, covering
    // the part of the ellipse that lies on the body.
    p.fillOutlined(unite({body, end}), bark, dark, 3.0f);
    p.fill([](vec2 q) { return sdCapsule(q, {20, 56}, {70, 56}, 1.8f); }, dark);
    p.fill([](vec2 q) { return sdCapsule(q, {34, 74}, {84, 74}, 1.8f); }, dark);
    p.fill(end, rgb(0.90f, 0.73f, 0.47f));
    p.fill(
        [](vec2 q) {
            // A growth ring, made as a band round an ellipse. Since `sdEllipse` scales by the
            // smaller radius, the band is 3 pixels wide at the sides but about 5.3 at top and
            // bottom (3 * 16 / 9).
            return std::abs(sdEllipse(q, {100, 64}, {9, 16})) - 1.5f;
        },
        rgb(0.70f, 0.50f, 0.28f));
    p.fill([](vec2 q) { return sdEllipse(q, {100, 64}, {3, 5}); }, rgb(0.70f, 0.50f, 0.28f));
    return p;
}

Paint stonePaint() {
    Paint p(128, 128);
    const Shape rock = unite({
        [](vec2 q) {
            return sdCircle(q, {52, 54}, 34);
        },
        [](vec2 q) {
            return sdCircle(q, {82, 56}, 28);
        },
        [](vec2 q) {
            return sdCircle(q, {66, 78}, 26);
        },
    });
    p.fillOutlined(rock, rgb(0.62f, 0.63f, 0.67f), rgb(0.30f, 0.31f, 0.35f), 3.0f);
    p.fill([](vec2 q) { return sdEllipse(q, {56, 80}, {14, 8}); }, rgb(0.82f, 0.83f, 0.86f));
    p.fill([](vec2 q) { return sdCapsule(q, {70, 40}, {92, 48}, 1.8f); }, rgb(0.42f, 0.43f, 0.47f));
    return p;
}

Paint applePaint() {
    Paint p(128, 128);
    const Shape body = unite({
        [](vec2 q) {
            return sdCircle(q, {50, 56}, 33);
        },
        [](vec2 q) {
            return sdCircle(q, {78, 56}, 33);
        },
    });
    p.fillOutlined(body, rgb(0.88f, 0.16f, 0.16f), rgb(0.45f, 0.05f, 0.05f), 3.0f);
    // Partly transparent, so the red of the body shows through the highlight.
    p.fill([](vec2 q) { return sdEllipse(q, {42, 70}, {7, 12}); }, rgb(1.0f, 1.0f, 1.0f, 0.55f));
    p.fill([](vec2 q) { return sdCapsule(q, {64, 82}, {70, 108}, 4); }, rgb(0.40f, 0.24f, 0.10f));
    p.fillOutlined(
        [](vec2 q) {
            // Turning the sample by -30 degrees tilts the leaf 30 degrees counterclockwise about
            // its own centre.
            return sdEllipse(rotateAbout(q, {88, 100}, -30.0f), {88, 100}, {17, 7});
        },
        rgb(0.30f, 0.72f, 0.22f), rgb(0.12f, 0.35f, 0.08f), 2.0f);
    return p;
}

Paint ironOrePaint() {
    Paint p(128, 128);
    const std::vector<vec2> rock = {{18, 42},  {40, 18},  {92, 16}, {114, 50},
                                    {102, 96}, {60, 112}, {22, 86}};
    // Capturing `rock` by reference is enough, since `fillOutlined` is done with the shape before
    // it returns.
    p.fillOutlined([&](vec2 q) { return sdPolygon(q, rock); }, rgb(0.36f, 0.36f, 0.40f),
                   rgb(0.16f, 0.16f, 0.19f), 3.0f);
    const vec4 rust = rgb(0.82f, 0.46f, 0.20f);
    const vec4 shine = rgb(0.84f, 0.86f, 0.90f);
    p.fill([](vec2 q) { return sdCircle(q, {46, 60}, 9); }, rust);
    p.fill([](vec2 q) { return sdCircle(q, {80, 40}, 8); }, rust);
    p.fill([](vec2 q) { return sdCircle(q, {76, 84}, 7); }, rust);
    p.fill([](vec2 q) { return sdCircle(q, {62, 36}, 5); }, shine);
    p.fill([](vec2 q) { return sdCircle(q, {94, 64}, 5); }, shine);
    p.fill([](vec2 q) { return sdCircle(q, {44, 88}, 4); }, shine);
    return p;
}

Paint plankPaint() {
    Paint p(128, 128);
    const vec2 c(64.0f);
    const float tilt = 20.0f;
    // Board, grain and nails all sample through the same turn, so their coordinates are those of a
    // level board and the whole plank leans together by 20 degrees. A part added without the turn
    // would lie level.
    const Shape board = [=](vec2 q) { return sdBox(rotateAbout(q, c, -tilt), c, {56, 18}, 4); };
    p.fillOutlined(board, rgb(0.88f, 0.64f, 0.36f), rgb(0.50f, 0.32f, 0.14f), 3.0f);
    const vec4 grain = rgb(0.66f, 0.44f, 0.22f);
    for (const float y : {57.0f, 70.0f}) {
        p.fillClipped(
            [=](vec2 q) {
                return sdCapsule(rotateAbout(q, c, -tilt), {20, y}, {100, y}, 1.5f);
            },
            board, grain);
    }
    for (const float x : {18.0f, 110.0f}) {
        p.fill(
            [=](vec2 q) {
                return sdCircle(rotateAbout(q, c, -tilt), {x, 64}, 3);
            },
            rgb(0.30f, 0.30f, 0.33f));
    }
    return p;
}

Paint brickPaint() {
    Paint p(128, 128);
    // The mortar goes down first and shows wherever no brick covers it.
    p.fill([](vec2 q) { return sdBox(q, {64, 58}, {54, 42}, 6); }, rgb(0.80f, 0.76f, 0.70f));
    const vec4 brick = rgb(0.80f, 0.32f, 0.20f);
    const vec4 edge = rgb(0.50f, 0.16f, 0.10f);
    const struct {
        vec2 c, half;
    } bricks[] = {{{39, 37}, {22, 17}},
                  {{89, 37}, {22, 17}},
                  {{21, 79}, {9, 17}},
                  {{64, 79}, {26, 17}},
                  {{107, 79}, {9, 17}}};
    for (const auto& b : bricks) {
        // Each brick is shrunk by 2 and then outlined by 2, so the outline ends at the listed
        // half-size. The lower pair spans x 17 to 61 and 67 to 111, leaving 6 pixels of mortar
        // between them.
        p.fillOutlined([=](vec2 q) { return sdBox(q, b.c, b.half - vec2(2.0f), 3); }, brick, edge,
                       2.0f);
    }
    return p;
}

Paint ironBarPaint() {
    Paint p(128, 128);
    const vec4 edge = rgb(0.22f, 0.24f, 0.28f);
    const std::vector<vec2> front = {{12, 30}, {116, 30}, {100, 68}, {28, 68}};
    const std::vector<vec2> top = {{28, 68}, {100, 68}, {90, 86}, {38, 86}};
    const Shape whole = [=](vec2 q) { return std::min(sdPolygon(q, front), sdPolygon(q, top)); };
    // The edge colour is laid under both faces as one grown shape. The faces meet at y 68, between
    // two pixel rows, so the centres at 67.5 and 68.5 each get full coverage from their own face
    // and no dark seam shows.
    p.fill(grown(whole, 3.0f), edge);
    p.fill([&](vec2 q) { return sdPolygon(q, front); }, rgb(0.58f, 0.62f, 0.68f));
    p.fill([&](vec2 q) { return sdPolygon(q, top); }, rgb(0.82f, 0.85f, 0.90f));
    p.fill([](vec2 q) { return sdCapsule(q, {34, 50}, {58, 50}, 2.5f); }, rgb(0.90f, 0.92f, 0.96f));
    return p;
}

Paint piePaint() {
    Paint p(128, 128);
    const vec4 crust = rgb(0.86f, 0.60f, 0.30f);
    const vec4 dark = rgb(0.50f, 0.30f, 0.12f);
    const Shape dish = [](vec2 q) { return sdEllipse(q, {64, 52}, {56, 32}); };
    const Shape top = [](vec2 q) { return sdEllipse(q, {64, 60}, {48, 25}); };
    p.fillOutlined(dish, crust, dark, 3.0f);
    p.fill(top, rgb(0.94f, 0.74f, 0.40f));
    const vec4 lattice = rgb(0.76f, 0.48f, 0.20f);
    for (const float x : {40.0f, 64.0f, 88.0f}) {
        p.fillClipped(
            [=](vec2 q) {
                return sdCapsule(q, {x - 10, 36}, {x + 10, 84}, 3);
            },
            top, lattice);
    }
    for (const float y : {50.0f, 66.0f}) {
        // The lattice strips run past the top crust and are cut to it by the clip; the rim drawn
        // afterwards covers their cut ends.
        p.fillClipped([=](vec2 q) { return sdCapsule(q, {10, y}, {118, y}, 3); }, top, lattice);
    }
    p.fill([](vec2 q) { return std::abs(sdEllipse(q, {64, 60}, {48, 25})) - 2.0f; }, lattice);
    return p;
}

// Ten points, 36 degrees apart, alternate between the outer and inner radius. The first is at 90
// degrees, so one tip points straight up.
std::vector<vec2> starPoints(vec2 c, float outer, float inner) {
    std::vector<vec2> out;
    for (int i = 0; i < 10; ++i) {
        const float a = kPi * 0.5f + i * kPi / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        out.push_back(c + vec2(std::cos(a), std::sin(a)) * r);
    }
    return out;
}

Paint coinPaint() {
    Paint p(128, 128);
    const vec2 c(64.0f);
    p.fillOutlined([=](vec2 q) { return sdCircle(q, c, 54); }, rgb(0.98f, 0.78f, 0.20f),
                   rgb(0.62f, 0.42f, 0.04f), 4.0f);
    p.fill([=](vec2 q) { return std::abs(sdCircle(q, c, 42)) - 2.5f; }, rgb(0.80f, 0.56f, 0.08f));
    const std::vector<vec2> star = starPoints(c, 28.0f, 12.0f);
    p.fill([&](vec2 q) { return sdPolygon(q, star); }, rgb(1.0f, 0.92f, 0.50f));
    return p;
}

// Draws pips for values up to 6 and digits above that. `value` must not be negative, as it indexes
// the pip table directly; 0 would give a blank face.
Paint dicePaint(int value, const Font& font) {
    Paint p(128, 128);
    const vec2 c(64.0f);
    p.fillOutlined([=](vec2 q) { return sdBox(q, c, vec2(58.0f), 18.0f); }, kWhite,
                   rgb(0.55f, 0.57f, 0.62f), 3.0f);
    if (value <= 6) {
        // Pip places on a 3 x 3 grid: columns and rows 0..2, row 0 at the top.
        static const std::array<std::vector<glm::ivec2>, 7> kPips = {{
            {},
            {{1, 1}},
            {{0, 0}, {2, 2}},
            {{0, 0}, {1, 1}, {2, 2}},
            {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
            {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},
            {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}},
        }};
        for (const glm::ivec2 g : kPips[static_cast<size_t>(value)]) {
            // Grid steps are 32 pixels and rows count downwards: place (0, 0) is at (32, 96),
            // upper left, and (2, 2) at (96, 32), lower right.
            const vec2 at(32.0f + g.x * 32.0f, 96.0f - g.y * 32.0f);
            p.fill([=](vec2 q) { return sdCircle(q, at, 11.0f); }, kInk);
        }
        return p;
    }
    const std::string digits = std::to_string(value);
    // Two or more digits get a smaller size so that they fit the face. Advances are per em, hence
    // the scaling by `em` below.
    const float em = digits.size() == 1 ? 84.0f : 64.0f;
    float width = 0.0f;
    for (char d : digits) width += font.advance(d) * em;
    // Centre the digits' ink box: cap height is close to the ascent of a digit.
    const Font::Bitmap probe = font.rasterize('0', em);
    float pen = 64.0f - width * 0.5f;
    // `yOffset` is measured downwards from the baseline, so it is negative for a digit's top. With
    // -46 the baseline is 64 - 23 = 41 and the top 41 + 46 = 87, which puts the middle at 64. The
    // '0' is measured for every value, so all numbers share one baseline.
    const float baseline = 64.0f - (static_cast<float>(-probe.yOffset) * 0.5f);
    for (char d : digits) {
        const Font::Bitmap b = font.rasterize(d, em);
        // Adding `xOffset` and subtracting `yOffset` turns the pen position into the bitmap's
        // top-left corner; `stamp` then drops the fraction to whole pixels.
        p.stamp(b, vec2(pen + b.xOffset, baseline - b.yOffset), kInk);
        pen += font.advance(d) * em;
    }
    return p;
}

// The constructor and `icon` both take the name from here, so storing and looking up cannot
// disagree. A new icon needs a case here as well as an `add` in the constructor.
const char* iconName(ResourceIcon icon) {
    switch (icon) {
        case ResourceIcon::Log:
            return "icon_log";
        case ResourceIcon::Stone:
            return "icon_stone";
        case ResourceIcon::Apple:
            return "icon_apple";
        case ResourceIcon::IronOre:
            return "icon_iron_ore";
        case ResourceIcon::Plank:
            return "icon_plank";
        case ResourceIcon::Brick:
            return "icon_brick";
        case ResourceIcon::IronBar:
            return "icon_iron_bar";
        case ResourceIcon::Pie:
            return "icon_pie";
        case ResourceIcon::Coin:
            return "icon_coin";
    }
    return "";
}

const char* arrowName(ArrowDirection d) {
    switch (d) {
        case ArrowDirection::Up:
            return "arrow_up";
        case ArrowDirection::Down:
            return "arrow_down";
        case ArrowDirection::Left:
            return "arrow_left";
        case ArrowDirection::Right:
            return "arrow_right";
    }
    return "";
}

}  // namespace

// Draws everything up front, so the lookups never draw. `numberFont` is read here for the faces
// above 6.
SpriteFactory::SpriteFactory(const Font& numberFont) {
    SheetBuilder sheet;
    // The border is left, bottom, right, top. Fixing 32 pixels on each side of 96 leaves a 32
    // pixel middle to stretch; the bar below keeps 16 and leaves 64 by 16.
    sheet.add("rounded_rect", roundedRectPaint(96, 96, 32.0f), vec4(32.0f));
    sheet.add("bar", roundedRectPaint(96, 48, 16.0f), vec4(16.0f));
    sheet.add("circle", circlePaint());
    sheet.add("ring", ringPaint());
    sheet.add("hand", handPaint());
    for (ArrowDirection d :
         {ArrowDirection::Up, ArrowDirection::Down, ArrowDirection::Left, ArrowDirection::Right}) {
        sheet.add(arrowName(d), arrowPaint(d));
    }
    sheet.add(iconName(ResourceIcon::Log), logPaint());
    sheet.add(iconName(ResourceIcon::Stone), stonePaint());
    sheet.add(iconName(ResourceIcon::Apple), applePaint());
    sheet.add(iconName(ResourceIcon::IronOre), ironOrePaint());
    sheet.add(iconName(ResourceIcon::Plank), plankPaint());
    sheet.add(iconName(ResourceIcon::Brick), brickPaint());
    sheet.add(iconName(ResourceIcon::IronBar), ironBarPaint());
    sheet.add(iconName(ResourceIcon::Pie), piePaint());
    sheet.add(iconName(ResourceIcon::Coin), coinPaint());
    for (int v = 1; v <= kMaxDiceFace; ++v) {
        sheet.add("dice_" + std::to_string(v), dicePaint(v, numberFont));
    }
    sprites_ = sheet.build(texture_);
}

// The returned reference points into the factory's map, so copy the pointer if the sprite has to
// outlive the factory.
const SpritePtr& SpriteFactory::get(std::string_view name) const {
    auto it = sprites_.find(name);
    if (it == sprites_.end())
        throw std::out_of_range("no interface sprite named " + std::string(name));
    return it->second;
}

const SpritePtr& SpriteFactory::arrow(ArrowDirection direction) const {
    return get(arrowName(direction));
}

const SpritePtr& SpriteFactory::icon(ResourceIcon icon) const {
    return get(iconName(icon));
}

const SpritePtr& SpriteFactory::diceFace(int value) const {
    // Checked before the lookup so that the error states the valid range and not just a missing
    // name.
    if (value < 1 || value > kMaxDiceFace) {
        throw std::out_of_range("dice face " + std::to_string(value) + " outside 1 to " +
                                std::to_string(kMaxDiceFace));
    }
    return get("dice_" + std::to_string(value));
}

// For names that may not exist: it returns null instead of throwing, and a shared pointer by
// value.
SpritePtr SpriteFactory::find(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

// The names come in the map's order, which compares text, so "dice_10" would come before "dice_2".
std::vector<std::string> SpriteFactory::names() const {
    std::vector<std::string> out;
    for (const auto& [name, sprite] : sprites_) out.push_back(name);
    return out;
}

}  // namespace eng
