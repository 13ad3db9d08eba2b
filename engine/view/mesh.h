#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

// A low-poly triangle mesh with per-vertex colours. Flat shading comes from
// unshared vertices: builders emit each face with its own normals.
struct Vertex {
    vec3 position{0.0f};
    vec3 normal{0.0f, 1.0f, 0.0f};
    vec4 color{1.0f};
    vec2 uv{0.0f};
};

class Mesh {
public:
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    // Bumped by every change so the renderer knows to upload again.
    uint64_t version() const { return version_; }
    void touch() { ++version_; }

    // Local bounds of the vertices (zero box when empty).
    vec3 boundsMin() const;
    vec3 boundsMax() const;

private:
    uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace eng
