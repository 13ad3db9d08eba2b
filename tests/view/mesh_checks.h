#pragma once

// Geometric checks on meshes shared by the view tests.

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/view/mesh.h"

namespace view_checks {

using eng::Mesh;
using eng::vec3;

using Key = std::tuple<long, long, long>;

inline Key weld(const vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

inline vec3 corner(const Mesh& m, size_t t, int k) {
    return m.vertices[m.indices[t + k]].position;
}

// Closed and consistently wound: after welding equal positions, every directed
// edge appears once and its reverse once.
inline ::testing::AssertionResult isClosed(const Mesh& m) {
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            ++edges[{weld(corner(m, t, k)), weld(corner(m, t, (k + 1) % 3))}];
        }
    }
    for (const auto& [e, n] : edges) {
        const auto reverse = edges.find({e.second, e.first});
        const int back = reverse == edges.end() ? 0 : reverse->second;
        if (n != 1 || back != 1) {
            std::ostringstream s;
            s << "edge (" << std::get<0>(e.first) << "," << std::get<1>(e.first) << ","
              << std::get<2>(e.first) << ") -> (" << std::get<0>(e.second) << ","
              << std::get<1>(e.second) << "," << std::get<2>(e.second) << ") appears " << n
              << " times, its reverse " << back << " times";
            return ::testing::AssertionFailure() << s.str();
        }
    }
    return ::testing::AssertionSuccess();
}

// Flat shading: every corner's normal is the unit normal of its triangle's
// winding, so the stored normals and the winding agree.
inline ::testing::AssertionResult isFlat(const Mesh& m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const vec3 n = glm::normalize(
            glm::cross(corner(m, t, 1) - corner(m, t, 0), corner(m, t, 2) - corner(m, t, 0)));
        for (int k = 0; k < 3; ++k) {
            const vec3& stored = m.vertices[m.indices[t + k]].normal;
            if (!(std::fabs(glm::length(stored) - 1.0f) < 1e-4f) ||
                !(glm::dot(stored, n) > 0.9999f)) {
                return ::testing::AssertionFailure()
                       << "triangle " << t / 3 << " corner " << k << " has normal (" << stored.x
                       << "," << stored.y << "," << stored.z << "), its face (" << n.x << "," << n.y
                       << "," << n.z << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// For a convex shape around `inside`: every face looks away from it.
inline ::testing::AssertionResult facesOutward(const Mesh& m, const vec3& inside = vec3(0.0f)) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const vec3 c = (corner(m, t, 0) + corner(m, t, 1) + corner(m, t, 2)) / 3.0f;
        const vec3& n = m.vertices[m.indices[t]].normal;
        if (!(glm::dot(n, c - inside) > 0.0f)) {
            return ::testing::AssertionFailure() << "triangle " << t / 3 << " faces inward";
        }
    }
    return ::testing::AssertionSuccess();
}

// Positive for a closed mesh wound outward.
inline float signedVolume(const Mesh& m) {
    double v = 0.0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        v += glm::dot(corner(m, t, 0), glm::cross(corner(m, t, 1), corner(m, t, 2)));
    }
    return static_cast<float>(v / 6.0);
}

}  // namespace view_checks
