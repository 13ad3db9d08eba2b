#include "engine/view/mesh_builders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

namespace {

bool validLength(float v) {
    return std::isfinite(v) && v > 0.0f;
}

[[noreturn]] void badArgument(const char* builder, const char* what, float value) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s: %s must be positive and finite, got %g", builder, what,
                  static_cast<double>(value));
    throw std::invalid_argument(buf);
}

void requireLength(const char* builder, const char* what, float value) {
    if (!validLength(value)) badArgument(builder, what, value);
}

void requireSize(const char* builder, const vec3& size) {
    requireLength(builder, "size.x", size.x);
    requireLength(builder, "size.y", size.y);
    requireLength(builder, "size.z", size.z);
}

// A face is kept only when it spans an angle: its sides may be tiny (small
// models) but not parallel or empty.
bool degenerate(const vec3& n, const vec3& e1, const vec3& e2) {
    const float l1 = glm::length(e1);
    const float l2 = glm::length(e2);
    return l1 == 0.0f || l2 == 0.0f || glm::length(n) <= 1e-6f * l1 * l2;
}

// Writes flat faces into a mesh. Each polygon is turned to face away from
// `interior`, a point inside the (convex) shape, so the builders can list
// corners in whichever order is convenient without getting the winding wrong.
class FaceWriter {
  public:
    FaceWriter(Mesh& mesh, const vec4& color, const vec3& interior)
        : mesh_(mesh), color_(color), interior_(interior) {}

    void polygon(std::vector<vec3> ring) {
        // Corners that coincide (a cone's apex, a sphere's pole) collapse.
        std::vector<vec3> pts;
        for (const vec3& p : ring) {
            if (pts.empty() || !same(pts.back(), p)) pts.push_back(p);
        }
        while (pts.size() > 1 && same(pts.front(), pts.back())) pts.pop_back();
        if (pts.size() < 3) return;

        // Newell's normal, robust for any planar polygon.
        vec3 n(0.0f);
        vec3 centroid(0.0f);
        for (size_t i = 0; i < pts.size(); ++i) {
            const vec3& a = pts[i];
            const vec3& b = pts[(i + 1) % pts.size()];
            n += vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                      (a.x - b.x) * (a.y + b.y));
            centroid += a;
        }
        centroid /= static_cast<float>(pts.size());
        const float len = glm::length(n);
        float extent = 0.0f;
        for (const vec3& p : pts) extent = std::max(extent, glm::length(p - centroid));
        if (len <= 1e-6f * extent * extent) return;
        n /= len;
        if (glm::dot(n, centroid - interior_) < 0.0f) {
            std::reverse(pts.begin(), pts.end());
            n = -n;
        }
        bool planar = true;
        for (const vec3& p : pts) {
            if (std::fabs(glm::dot(p - centroid, n)) > 1e-5f * std::max(extent, 1e-6f)) {
                planar = false;
            }
        }
        if (!planar) {
            for (size_t i = 1; i + 1 < pts.size(); ++i) triangle(pts[0], pts[i], pts[i + 1]);
            return;
        }
        const auto base = static_cast<uint32_t>(mesh_.vertices.size());
        for (const vec3& p : pts) mesh_.vertices.push_back({p, n, color_, vec2(0.0f)});
        for (uint32_t i = 1; i + 1 < pts.size(); ++i) {
            mesh_.indices.insert(mesh_.indices.end(), {base, base + i, base + i + 1});
        }
    }

    void triangle(vec3 a, vec3 b, vec3 c) {
        vec3 n = glm::cross(b - a, c - a);
        if (degenerate(n, b - a, c - a)) return;
        n = glm::normalize(n);
        if (glm::dot(n, (a + b + c) / 3.0f - interior_) < 0.0f) {
            std::swap(b, c);
            n = -n;
        }
        const auto base = static_cast<uint32_t>(mesh_.vertices.size());
        for (const vec3& p : {a, b, c}) mesh_.vertices.push_back({p, n, color_, vec2(0.0f)});
        mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
    }

    void quad(const vec3& a, const vec3& b, const vec3& c, const vec3& d) { polygon({a, b, c, d}); }

  private:
    static bool same(const vec3& a, const vec3& b) {
        const vec3 d = a - b;
        return glm::dot(d, d) <= 1e-14f * std::max(1.0f, glm::dot(a, a));
    }

    Mesh& mesh_;
    vec4 color_;
    vec3 interior_;
};

// Face coordinates of a box-like shape: each vertex is projected along the main
// axis of its (flat) normal onto that face of the bounding box, upright as seen
// from outside: side faces have v up the y axis; the top and bottom have v
// along +z.
void boxUv(Mesh& mesh, const vec3& size) {
    for (Vertex& v : mesh.vertices) {
        const vec3 a = glm::abs(v.normal);
        vec3 n(0.0f);
        if (a.x >= a.y && a.x >= a.z) {
            n.x = v.normal.x > 0 ? 1.0f : -1.0f;
        } else if (a.y >= a.z) {
            n.y = v.normal.y > 0 ? 1.0f : -1.0f;
        } else {
            n.z = v.normal.z > 0 ? 1.0f : -1.0f;
        }
        const vec3 up = n.y != 0.0f ? kForward : kUp;
        // The viewer looks along -n; in this world right = up x forward.
        const vec3 right = glm::cross(up, -n);
        const float width = glm::dot(glm::abs(right), size);
        const float height = glm::dot(up, size);
        v.uv = vec2(0.5f + glm::dot(v.position, right) / width,
                    0.5f + glm::dot(v.position, up) / height);
    }
}

}  // namespace

Mesh makeBox(const vec3& size, const vec4& color) {
    requireSize("makeBox", size);
    Mesh mesh;
    mesh.name = "box";
    const vec3 h = size * 0.5f;
    FaceWriter w(mesh, color, vec3(0.0f));
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (float sign : {1.0f, -1.0f}) {
            std::vector<vec3> ring;
            for (auto [su, sv] :
                 {std::pair{1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}}) {
                vec3 p;
                p[axis] = sign * h[axis];
                p[u] = su * h[u];
                p[v] = sv * h[v];
                ring.push_back(p);
            }
            w.polygon(ring);
        }
    }
    boxUv(mesh, size);
    return mesh;
}

Mesh makeBevelBox(const vec3& size, float bevel, int segments, const vec4& color) {
    requireSize("makeBevelBox", size);
    requireLength("makeBevelBox", "bevel", bevel);
    const vec3 h = size * 0.5f;
    const float r = std::min({bevel, h.x, h.y, h.z});
    const int s = std::max(1, segments);
    const vec3 inner = h - vec3(r);

    Mesh mesh;
    mesh.name = "bevel box";
    FaceWriter w(mesh, color, vec3(0.0f));

    // The corners are eighths of a low-poly sphere of radius r, each centred on
    // a corner of the inner box; the edges are strips that join neighbouring
    // eighths and the faces are the quads between four of them. A point of an
    // eighth is named by whole weights (i, j, k) summing to s.
    auto point = [&](int sx, int sy, int sz, int i, int j, int k) {
        const vec3 dir = glm::normalize(vec3(sx * i, sy * j, sz * k));
        return vec3(sx * inner.x, sy * inner.y, sz * inner.z) + r * dir;
    };
    const int signs[2] = {1, -1};
    for (int sx : signs) {
        for (int sy : signs) {
            for (int sz : signs) {
                for (int i = 0; i < s; ++i) {
                    for (int j = 0; i + j < s; ++j) {
                        const int k = s - i - j;
                        w.triangle(point(sx, sy, sz, i, j, k), point(sx, sy, sz, i + 1, j, k - 1),
                                   point(sx, sy, sz, i, j + 1, k - 1));
                        if (i + j < s - 1) {
                            w.triangle(point(sx, sy, sz, i + 1, j, k - 1),
                                       point(sx, sy, sz, i + 1, j + 1, k - 2),
                                       point(sx, sy, sz, i, j + 1, k - 1));
                        }
                    }
                }
            }
        }
    }
    // Edge strips, one per pair of eighths that differ in one sign.
    for (int a : signs) {
        for (int b : signs) {
            for (int t = 0; t < s; ++t) {
                // Across z = 0: weights (t, s - t, 0).
                w.quad(point(a, b, 1, t, s - t, 0), point(a, b, 1, t + 1, s - t - 1, 0),
                       point(a, b, -1, t + 1, s - t - 1, 0), point(a, b, -1, t, s - t, 0));
                // Across x = 0: weights (0, t, s - t).
                w.quad(point(1, a, b, 0, t, s - t), point(1, a, b, 0, t + 1, s - t - 1),
                       point(-1, a, b, 0, t + 1, s - t - 1), point(-1, a, b, 0, t, s - t));
                // Across y = 0: weights (t, 0, s - t).
                w.quad(point(a, 1, b, t, 0, s - t), point(a, 1, b, t + 1, 0, s - t - 1),
                       point(a, -1, b, t + 1, 0, s - t - 1), point(a, -1, b, t, 0, s - t));
            }
        }
    }
    // Flat faces.
    for (int sgn : signs) {
        w.quad(point(sgn, 1, 1, s, 0, 0), point(sgn, 1, -1, s, 0, 0), point(sgn, -1, -1, s, 0, 0),
               point(sgn, -1, 1, s, 0, 0));
        w.quad(point(1, sgn, 1, 0, s, 0), point(1, sgn, -1, 0, s, 0), point(-1, sgn, -1, 0, s, 0),
               point(-1, sgn, 1, 0, s, 0));
        w.quad(point(1, 1, sgn, 0, 0, s), point(1, -1, sgn, 0, 0, s), point(-1, -1, sgn, 0, 0, s),
               point(-1, 1, sgn, 0, 0, s));
    }
    boxUv(mesh, size);
    return mesh;
}

Mesh makeFrustum(float bottomRadius, float topRadius, float height, int sides, const vec4& color) {
    requireLength("makeFrustum", "bottomRadius", bottomRadius);
    if (!std::isfinite(topRadius) || topRadius < 0.0f) {
        char buf[120];
        std::snprintf(buf, sizeof buf, "makeFrustum: topRadius must be 0 or more, got %g",
                      static_cast<double>(topRadius));
        throw std::invalid_argument(buf);
    }
    requireLength("makeFrustum", "height", height);
    const int n = std::max(3, sides);
    Mesh mesh;
    mesh.name = topRadius == 0.0f ? "cone" : "cylinder";
    FaceWriter w(mesh, color, vec3(0.0f));
    const float y0 = -height * 0.5f;
    const float y1 = height * 0.5f;
    std::vector<vec3> bottom;
    std::vector<vec3> top;
    for (int i = 0; i < n; ++i) {
        // Half a step around, so the first side faces +x.
        const float a = (static_cast<float>(i) + 0.5f) * 2.0f * kPi / static_cast<float>(n);
        const float c = std::cos(a);
        const float sn = std::sin(a);
        bottom.push_back({bottomRadius * c, y0, bottomRadius * sn});
        top.push_back({topRadius * c, y1, topRadius * sn});
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        w.quad(bottom[i], bottom[j], top[j], top[i]);
    }
    w.polygon(bottom);
    w.polygon(top);  // a cone's top collapses to its apex and is skipped
    return mesh;
}

Mesh makeCylinder(float radius, float height, int sides, const vec4& color) {
    requireLength("makeCylinder", "radius", radius);
    return makeFrustum(radius, radius, height, sides, color);
}

Mesh makeCone(float radius, float height, int sides, const vec4& color) {
    requireLength("makeCone", "radius", radius);
    return makeFrustum(radius, 0.0f, height, sides, color);
}

Mesh makeSphere(float radius, int segments, int rings, const vec4& color) {
    requireLength("makeSphere", "radius", radius);
    const int n = std::max(3, segments);
    const int m = std::max(2, rings);
    Mesh mesh;
    mesh.name = "sphere";
    FaceWriter w(mesh, color, vec3(0.0f));
    auto point = [&](int i, int j) {
        const float lon = static_cast<float>(i) * 2.0f * kPi / static_cast<float>(n);
        const float lat = -0.5f * kPi + static_cast<float>(j) * kPi / static_cast<float>(m);
        // The poles are put exactly on the axis so their corners collapse.
        if (j == 0) return vec3(0.0f, -radius, 0.0f);
        if (j == m) return vec3(0.0f, radius, 0.0f);
        return radius *
               vec3(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
    };
    for (int j = 0; j < m; ++j) {
        for (int i = 0; i < n; ++i) {
            w.quad(point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1));
        }
    }
    return mesh;
}

Mesh makePlane(const vec2& size, int divisions, const vec4& color) {
    requireLength("makePlane", "size.x", size.x);
    requireLength("makePlane", "size.y", size.y);
    const int d = std::max(1, divisions);
    Mesh mesh;
    mesh.name = "plane";
    FaceWriter w(mesh, color, vec3(0.0f, -1.0f, 0.0f));
    auto point = [&](int i, int j) {
        return vec3((static_cast<float>(i) / static_cast<float>(d) - 0.5f) * size.x, 0.0f,
                    (static_cast<float>(j) / static_cast<float>(d) - 0.5f) * size.y);
    };
    for (int j = 0; j < d; ++j) {
        for (int i = 0; i < d; ++i)
            w.quad(point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1));
    }
    for (Vertex& v : mesh.vertices)
        v.uv = vec2(v.position.x / size.x + 0.5f, v.position.z / size.y + 0.5f);
    return mesh;
}

void atlasBoxFaces(Mesh& mesh) {
    for (Vertex& v : mesh.vertices) {
        const vec3 a = glm::abs(v.normal);
        int face;
        if (a.x >= a.y && a.x >= a.z) {
            face = v.normal.x > 0 ? 0 : 1;
        } else if (a.y >= a.z) {
            face = v.normal.y > 0 ? 2 : 3;
        } else {
            face = v.normal.z > 0 ? 4 : 5;
        }
        const vec2 cell(static_cast<float>(face % 3), static_cast<float>(face / 3));
        v.uv = (cell + glm::clamp(v.uv, vec2(0.0f), vec2(1.0f))) / vec2(3.0f, 2.0f);
    }
    mesh.touch();
}

mat4 PartPose::matrix() const {
    return glm::translate(mat4(1.0f), position) * glm::mat4_cast(fromEuler(eulerDegrees)) *
           glm::scale(mat4(1.0f), scale);
}

ModelBuilder::ModelBuilder(std::string name) {
    mesh_.name = std::move(name);
}

ModelBuilder& ModelBuilder::add(const Mesh& part, const PartPose& pose, const vec4& color) {
    return add(part, pose.matrix(), color);
}

ModelBuilder& ModelBuilder::add(const Mesh& part, const mat4& transform, const vec4& color) {
    // A mirroring transform turns every face inside out; swapping two corners
    // of each triangle turns it back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    std::vector<vec3> placed(part.vertices.size());
    for (size_t i = 0; i < part.vertices.size(); ++i) {
        placed[i] = vec3(transform * vec4(part.vertices[i].position, 1.0f));
    }
    // A source vertex keeps one copy per distinct face normal it ends up with,
    // so shared corners stay shared while the faces stay flat.
    struct Copy {
        vec3 normal;
        uint32_t index;
    };
    std::vector<std::vector<Copy>> copies(part.vertices.size());
    auto emit = [&](uint32_t src, const vec3& n) -> uint32_t {
        for (const Copy& c : copies[src]) {
            if (glm::dot(c.normal, n) > 0.99999f) return c.index;
        }
        const Vertex& v = part.vertices[src];
        const auto index = static_cast<uint32_t>(mesh_.vertices.size());
        mesh_.vertices.push_back({placed[src], n, v.color * color, v.uv});
        copies[src].push_back({n, index});
        return index;
    };
    for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        uint32_t a = part.indices[t];
        uint32_t b = part.indices[t + 1];
        uint32_t c = part.indices[t + 2];
        if (a >= placed.size() || b >= placed.size() || c >= placed.size()) {
            throw std::invalid_argument("ModelBuilder::add: part '" + part.name +
                                        "' has an index past its vertices");
        }
        if (mirrored) std::swap(b, c);
        const vec3 e1 = placed[b] - placed[a];
        const vec3 e2 = placed[c] - placed[a];
        const vec3 n = glm::cross(e1, e2);
        if (degenerate(n, e1, e2)) continue;
        const vec3 unit = glm::normalize(n);
        const uint32_t ia = emit(a, unit);
        const uint32_t ib = emit(b, unit);
        const uint32_t ic = emit(c, unit);
        mesh_.indices.insert(mesh_.indices.end(), {ia, ib, ic});
    }
    mesh_.touch();
    return *this;
}

MeshPtr ModelBuilder::share() const {
    return shareMesh(mesh_);
}

}  // namespace eng
