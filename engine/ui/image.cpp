/*
 * Turns an image into quads for its box: up to nine for a sliced sprite with a border, otherwise
 * one at most. All start from a common base quad holding the tinted colour and the whole sprite's
 * texture range. Horizontal and vertical fills trim that quad, while a radial fill leaves it whole
 * and passes the slice along as parameters.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

UiRect fitAspect(const UiRect& box, float aspect) {
    const vec2 size = box.size();
    if (size.x <= 0.0f || size.y <= 0.0f || aspect <= 0.0f) return box;
    vec2 fitted = size;
    // The longer side gives way: a 200 x 100 box with aspect 1 becomes 100 x 100 about the same
    // centre.
    if (size.x / size.y > aspect) {
        fitted.x = size.y * aspect;
    } else {
        fitted.y = size.x / aspect;
    }
    const vec2 c = box.center();
    return {c - fitted * 0.5f, c + fitted * 0.5f};
}

// The turn (0 = top, clockwise) at which a radial fill from this edge starts.
float radialStart(Image::FillOrigin origin) {
    switch (origin) {
        case Image::FillOrigin::Top:
            return 0.0f;
        case Image::FillOrigin::Right:
            return 0.25f;
        case Image::FillOrigin::Bottom:
            return 0.5f;
        case Image::FillOrigin::Left:
            return 0.75f;
    }
    return 0.0f;
}

}  // namespace

void Image::buildQuads(const UiRect& box, vec4 tint, UiAssets& /*assets*/,
                       std::vector<UiQuad>& out) const {
    UiQuad base;
    base.color = color() * tint;
    const Sprite* s = sprite.get();
    if (s) {
        base.texture = s->texture.get();
        base.uvMin = s->uv(vec2(0.0f));
        base.uvMax = s->uv(s->size());
    }

    // A sliced image without a sprite or a border falls through to the single stretched quad.
    if (type == Type::Sliced && s && s->border != vec4(0.0f)) {
        // Border in canvas units, shrunk evenly when the box is smaller than
        // the two borders together.
        const float k = 1.0f / std::max(pixelsPerUnitMultiplier, 1e-6f);
        vec4 b = s->border * k;  // left, bottom, right, top
        const vec2 size = box.size();
        // Borders of 30 and 30 in a box 40 wide are scaled by 40/60 to 20 each, which leaves the
        // middle column no width.
        if (b.x + b.z > size.x && b.x + b.z > 0.0f) {
            const float f = size.x / (b.x + b.z);
            b.x *= f;
            b.z *= f;
        }
        if (b.y + b.w > size.y && b.y + b.w > 0.0f) {
            const float f = size.y / (b.y + b.w);
            b.y *= f;
            b.w *= f;
        }
        const float xs[4] = {box.min.x, box.min.x + b.x, box.max.x - b.z, box.max.x};
        const float ys[4] = {box.min.y, box.min.y + b.y, box.max.y - b.w, box.max.y};
        const vec2 px = s->size();
        // The texture cuts use the sprite's unshrunk border, so a shrunk corner shows its whole
        // picture, scaled down and not cropped.
        const float us[4] = {0.0f, s->border.x, px.x - s->border.z, px.x};
        const float vs[4] = {0.0f, s->border.y, px.y - s->border.w, px.y};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                // Skips cells with no area, such as the side of a zero border or a collapsed
                // middle.
                if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
                UiQuad q = base;
                q.min = {xs[col], ys[row]};
                q.max = {xs[col + 1], ys[row + 1]};
                q.uvMin = s->uv({us[col], vs[row]});
                q.uvMax = s->uv({us[col + 1], vs[row + 1]});
                out.push_back(q);
            }
        }
        return;
    }

    const UiRect r =
        (preserveAspect && s && type != Type::Sliced) ? fitAspect(box, s->aspect()) : box;
    UiQuad q = base;
    q.min = r.min;
    q.max = r.max;
    if (type != Type::Filled) {
        out.push_back(q);
        return;
    }

    const float amount = clamp01(fillAmount);
    if (amount <= 0.0f) return;
    switch (fillMethod) {
        // Box and texture range are cut by the same share, so the picture is uncovered and not
        // squeezed. At 0.25 a box 200 wide keeps its leftmost 50 units, or its rightmost with
        // origin Right; any other origin fills from the left.
        case FillMethod::Horizontal: {
            const float w = (r.max.x - r.min.x) * amount;
            const float du = (base.uvMax.x - base.uvMin.x) * amount;
            if (fillOrigin == FillOrigin::Right) {
                q.min.x = r.max.x - w;
                q.uvMin.x = base.uvMax.x - du;
            } else {
                q.max.x = r.min.x + w;
                q.uvMax.x = base.uvMin.x + du;
            }
            break;
        }
        case FillMethod::Vertical: {
            const float h = (r.max.y - r.min.y) * amount;
            const float dv = (base.uvMax.y - base.uvMin.y) * amount;
            if (fillOrigin == FillOrigin::Top) {
                q.min.y = r.max.y - h;
                q.uvMin.y = base.uvMax.y - dv;
            } else {
                q.max.y = r.min.y + h;
                q.uvMax.y = base.uvMin.y + dv;
            }
            break;
        }
        case FillMethod::Radial360: {
            q.radialFill = amount;
            float start = radialStart(fillOrigin);
            // Counter-clockwise from the origin covers the same slice as
            // clockwise from `amount` earlier.
            if (!fillClockwise) start -= amount;
            // Wraps the start into one turn: from the top, counter-clockwise at 0.25, it goes from
            // -0.25 to 0.75, and the slice runs clockwise from there back to the top.
            q.fillStart = start - std::floor(start);
            break;
        }
    }
    out.push_back(q);
}

}  // namespace eng
