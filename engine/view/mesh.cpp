/*
 * Scans all vertices on each call, caching nothing; starting from the first vertex keeps the
 * origin out of boxes that lie elsewhere.
 */
#include "engine/view/mesh.h"

#include <algorithm>

namespace eng {

vec3 Mesh::boundsMin() const {
    if (vertices.empty()) return vec3(0.0f);
    vec3 m = vertices.front().position;
    for (const Vertex& v : vertices) m = glm::min(m, v.position);
    return m;
}

vec3 Mesh::boundsMax() const {
    if (vertices.empty()) return vec3(0.0f);
    vec3 m = vertices.front().position;
    for (const Vertex& v : vertices) m = glm::max(m, v.position);
    return m;
}

}  // namespace eng
