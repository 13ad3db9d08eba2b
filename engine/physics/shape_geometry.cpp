#include "engine/physics/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::detail {

namespace {

vec3 axisVector(int axis) {
    vec3 a(0.0f);
    a[axis] = 1.0f;
    return a;
}

// Solves t*t + 2*b*t + c = 0 for the smaller root, which relies on `d` being unit length. With
// radius 1, origin (-3, 0, 0) and direction +x, b = -3, c = 8 and disc = 1, so t = 2 and the
// normal is -x.
std::optional<LocalHit> raySphere(const vec3& centre, float r, const vec3& o, const vec3& d) {
    const vec3 oc = o - centre;
    const float b = glm::dot(oc, d);
    const float c = glm::dot(oc, oc) - r * r;
    if (c <= 0.0f) return std::nullopt;  // inside
    if (b > 0.0f) return std::nullopt;   // outside and moving away
    const float disc = b * b - c;
    if (disc < 0.0f) return std::nullopt;
    const float t = std::max(0.0f, -b - std::sqrt(disc));
    const vec3 n = (oc + d * t) / r;
    return LocalHit{t, glm::normalize(n)};
}

// Squared distance from p to the segment [-h, h] on the axis.
float segmentDistance2(const vec3& p, int axis, float h) {
    // The nearest point on the segment is p's axis coordinate held within the ends. For axis 1, h
    // = 1 and p = (3, 2, 0) it is (0, 1, 0), giving 9 + 1 = 10.
    vec3 q(0.0f);
    q[axis] = std::clamp(p[axis], -h, h);
    const vec3 d = p - q;
    return glm::dot(d, d);
}

}  // namespace

ShapeGeometry scaledGeometry(const ColliderShape& shape, const vec3& scale) {
    // A mirrored object has negative scale; sizes must stay positive.
    const vec3 s = glm::abs(scale);
    ShapeGeometry g;
    g.type = shape.type;
    switch (shape.type) {
        case ColliderShape::Type::Box:
            g.halfExtents = 0.5f * shape.size * s;
            break;
        case ColliderShape::Type::Sphere:
            g.radius = shape.radius * std::max({s.x, s.y, s.z});
            break;
        case ColliderShape::Type::Capsule: {
            // `axis` indexes vectors below, so it has to stay within 0 to 2.
            g.axis = std::clamp(shape.axis, 0, 2);
            const int a1 = (g.axis + 1) % 3;
            const int a2 = (g.axis + 2) % 3;
            g.radius = shape.radius * std::max(s[a1], s[a2]);
            const float length = shape.height * s[g.axis];
            // `height` includes both caps. Height 2, radius 0.5 and scale (1, 2, 1) on axis 1 give
            // length 4 and half segment 1.5. When the caps use up the whole length this stops at 0
            // and the capsule is a sphere.
            g.halfSegment = std::max(0.0f, 0.5f * length - g.radius);
            break;
        }
    }
    return g;
}

std::optional<LocalHit> raycastShape(const ShapeGeometry& g, const vec3& o, const vec3& d,
                                     float maxDistance) {
    std::optional<LocalHit> hit;
    switch (g.type) {
        case ColliderShape::Type::Box: {
            const vec3& h = g.halfExtents;
            if (std::abs(o.x) <= h.x && std::abs(o.y) <= h.y && std::abs(o.z) <= h.z) {
                return std::nullopt;
            }
            // The ray is inside the box while it is inside all three slabs: from the latest entry,
            // `tNear`, to the earliest exit, `tFar`. For half extents 1, origin (-3, 0.5, 0) and
            // direction +x, only x narrows the range, to 2..4, so the hit is at 2.
            float tNear = -kFloatMax;
            float tFar = kFloatMax;
            int nearAxis = 0;
            for (int i = 0; i < 3; ++i) {
                // A ray parallel to a slab never crosses its planes, and dividing by zero would
                // spoil the range.
                if (d[i] == 0.0f) {
                    if (std::abs(o[i]) > h[i]) return std::nullopt;
                    continue;
                }
                float t1 = (-h[i] - o[i]) / d[i];
                float t2 = (h[i] - o[i]) / d[i];
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > tNear) {
                    tNear = t1;
                    nearAxis = i;
                }
                tFar = std::min(tFar, t2);
                if (tNear > tFar) return std::nullopt;
            }
            if (tNear < 0.0f) return std::nullopt;  // the box lies behind the origin
            vec3 n(0.0f);
            // The face entered last is the one hit, and its normal points against the ray.
            n[nearAxis] = d[nearAxis] > 0.0f ? -1.0f : 1.0f;
            hit = LocalHit{tNear, n};
            break;
        }
        case ColliderShape::Type::Sphere:
            hit = raySphere(vec3(0.0f), g.radius, o, d);
            break;
        case ColliderShape::Type::Capsule: {
            const float r = g.radius;
            const float h = g.halfSegment;
            if (segmentDistance2(o, g.axis, h) <= r * r) return std::nullopt;
            // The capsule is the union of a finite cylinder and two spheres; from
            // outside, the first entry into the union is the first into any part.
            const vec3 a = axisVector(g.axis);
            // Dropping the parts along the axis leaves a 2D ray against a circle. `dp` is not unit
            // length, hence `A` in the quadratic; near zero, the ray runs along the axis and can
            // only enter by a cap.
            const vec3 dp = d - a * d[g.axis];
            const vec3 op = o - a * o[g.axis];
            const float A = glm::dot(dp, dp);
            if (A > 1e-12f) {
                const float B = glm::dot(op, dp);
                const float C = glm::dot(op, op) - r * r;
                const float disc = B * B - A * C;
                if (disc >= 0.0f) {
                    const float t = (-B - std::sqrt(disc)) / A;
                    const float y = o[g.axis] + d[g.axis] * t;
                    // Beyond the segment's ends the infinite cylinder is not part of the capsule,
                    // and the caps decide.
                    if (t >= 0.0f && std::abs(y) <= h) {
                        hit = LocalHit{t, glm::normalize(op + dp * t)};
                    }
                }
            }
            for (float side : {-1.0f, 1.0f}) {
                auto s = raySphere(a * (side * h), r, o, d);
                if (s && (!hit || s->distance < hit->distance)) hit = s;
            }
            break;
        }
    }
    if (hit && hit->distance > maxDistance) return std::nullopt;
    return hit;
}

bool sphereOverlapsShape(const ShapeGeometry& g, const vec3& c, float radius) {
    switch (g.type) {
        case ColliderShape::Type::Box: {
            // Clamping gives the box point nearest the centre. For half extents 1, centre (2, 2,
            // 0) and radius 1, the squared distance to corner (1, 1, 0) is 2, so there is no
            // overlap.
            const vec3 q = glm::clamp(c, -g.halfExtents, g.halfExtents);
            const vec3 d = c - q;
            return glm::dot(d, d) <= radius * radius;
        }
        case ColliderShape::Type::Sphere: {
            const float r = g.radius + radius;
            return glm::dot(c, c) <= r * r;
        }
        case ColliderShape::Type::Capsule: {
            const float r = g.radius + radius;
            return segmentDistance2(c, g.axis, g.halfSegment) <= r * r;
        }
    }
    return false;
}

float boxGap(const OrientedBox& a, const OrientedBox& b) {
    // In a's frame: r[i][j] is a's axis i against b's axis j.
    const vec3 d = b.centre - a.centre;
    float t[3];
    float r[3][3];
    float q[3][3];
    for (int i = 0; i < 3; ++i) {
        t[i] = glm::dot(d, a.axes[i]);
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            // Bullet pads the projections the same way, against float noise
            // on nearly parallel axes.
            q[i][j] = std::abs(r[i][j]) + 1e-5f;
        }
    }
    float gap = -std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        const float rb = b.half[0] * q[i][0] + b.half[1] * q[i][1] + b.half[2] * q[i][2];
        gap = std::max(gap, std::abs(t[i]) - (a.half[i] + rb));
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a.half[0] * q[0][j] + a.half[1] * q[1][j] + a.half[2] * q[2][j];
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        gap = std::max(gap, std::abs(tj) - (ra + b.half[j]));
    }
    // Edge crosses a_i x b_j; their length is the sine between the edges, and
    // nearly parallel edges add nothing the face axes did not.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float len2 = 1.0f - r[i][j] * r[i][j];
            if (!(len2 > 1e-12f)) continue;
            const float dist = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            const float ra = a.half[i1] * q[i2][j] + a.half[i2] * q[i1][j];
            const float rb = b.half[j1] * q[i][j2] + b.half[j2] * q[i][j1];
            const float s = std::abs(dist) - (ra + rb);
            // Bullet lets an edge axis separate only beyond float noise.
            if (s > std::numeric_limits<float>::epsilon()) gap = std::max(gap, s / std::sqrt(len2));
        }
    }
    return gap;
}

namespace {
bool unturned(const OrientedBox& b) {
    return b.axes[0] == vec3(1, 0, 0) && b.axes[1] == vec3(0, 1, 0) && b.axes[2] == vec3(0, 0, 1);
}
}  // namespace

bool boxesTouch(const OrientedBox& a, const OrientedBox& b) {
    if (unturned(a) && unturned(b)) {
        // With both boxes unturned every axis of boxGap, edge crosses
        // included, comes down to a centre distance against the two half
        // sizes along x, y or z, widened by boxGap's 1e-5 pads. Well away from
        // the pads and from float noise, the plain test decides.
        const vec3 d = b.centre - a.centre;
        const float margin =
            1e-4f * (a.half.x + a.half.y + a.half.z + b.half.x + b.half.y + b.half.z) + 1e-6f;
        float widest = -std::numeric_limits<float>::max();
        for (int i = 0; i < 3; ++i)
            widest = std::max(widest, std::abs(d[i]) - (a.half[i] + b.half[i]));
        if (widest < -margin) return true;
        if (widest > margin) return false;
    }
    return boxGap(a, b) <= 0.0f;
}

vec3 localHalfBounds(const ShapeGeometry& g) {
    switch (g.type) {
        case ColliderShape::Type::Box:
            return g.halfExtents;
        case ColliderShape::Type::Sphere:
            return vec3(g.radius);
        case ColliderShape::Type::Capsule: {
            vec3 b(g.radius);
            b[g.axis] += g.halfSegment;
            return b;
        }
    }
    return vec3(0.0f);
}

}  // namespace eng::detail
