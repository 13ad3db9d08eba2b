#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/view/mesh.h"

namespace eng {

// Procedural shapes, the raw material of every model in the game.
//
// Each builder centres its shape on the origin, winds every triangle so that
// cross(b - a, c - a) points out of the shape (on screen, through a camera's
// mirroring view matrix, that is clockwise), gives each face its own vertices
// and normal so the result is flat shaded, and paints every vertex `color`.
// Closed shapes are watertight.
// A size, radius or height that is not positive and finite throws
// std::invalid_argument naming the builder and the value; counts below their
// minimum are raised to it.

// Axis-aligned box. Each face carries texture coordinates 0..1, upright as seen
// from outside (see atlasBoxFaces for dice-like atlases).
Mesh makeBox(const vec3& size, const vec4& color = vec4(1.0f));

// Box whose edges and corners are cut by `bevel` (clamped to half the smallest
// side): one segment gives a chamfer, more segments round the edges off.
// Texture coordinates as makeBox, projected along each facet's main axis.
Mesh makeBevelBox(const vec3& size, float bevel, int segments = 1, const vec4& color = vec4(1.0f));

// Upright prism around the y axis, `sides` at least 3. The first side faces
// +x, so four sides give an axis-aligned square column of half-diagonal `radius`.
Mesh makeCylinder(float radius, float height, int sides = 8, const vec4& color = vec4(1.0f));

// Cylinder with a different radius at the top; a top radius of 0 is a cone.
Mesh makeFrustum(float bottomRadius, float topRadius, float height, int sides = 8,
                 const vec4& color = vec4(1.0f));

// Base at -height/2, apex at +height/2.
Mesh makeCone(float radius, float height, int sides = 8, const vec4& color = vec4(1.0f));

// Low-poly globe: `segments` around (at least 3), `rings` from pole to pole
// (at least 2).
Mesh makeSphere(float radius, int segments = 8, int rings = 6, const vec4& color = vec4(1.0f));

// Flat square grid in the xz plane facing +y, `divisions` quads a side.
// One-sided and open. Texture coordinates span 0..1 (u along +x, v along +z).
Mesh makePlane(const vec2& size, int divisions = 1, const vec4& color = vec4(1.0f));

// Puts the 0..1 face coordinates of a box-like mesh into the cells of a 3 x 2
// atlas: +x, -x, +y in the bottom row, -y, +z, -z in the top row (rows bottom
// to top, as textures are stored). A die's six faces then share one texture.
void atlasBoxFaces(Mesh& mesh);

// Where a part sits inside a model: scale, then rotation (Euler degrees, the
// engine's z, x, y order), then position.
struct PartPose {
    vec3 position{0.0f};
    vec3 eulerDegrees{0.0f};
    vec3 scale{1.0f};
    mat4 matrix() const;
};

// Merges parts, each with its own transform and colour, into one model.
// A part's vertex colours are multiplied by its colour (builders paint white by
// default, so the part simply takes the colour). Normals are recomputed from the
// placed faces, so stretched and mirrored parts stay flat shaded and outward;
// faces squashed to nothing are dropped.
//
//     ModelBuilder tree("tree");
//     tree.add(makeCylinder(0.15f, 1.0f, 6), {.position = {0, 0.5f, 0}}, kBark)
//         .add(makeCone(0.7f, 1.4f, 7), {.position = {0, 1.5f, 0}}, kLeaves);
//     MeshPtr mesh = tree.share();
class ModelBuilder {
  public:
    explicit ModelBuilder(std::string name = "model");

    ModelBuilder& add(const Mesh& part, const mat4& transform, const vec4& color = vec4(1.0f));
    ModelBuilder& add(const Mesh& part, const PartPose& pose, const vec4& color = vec4(1.0f));

    size_t triangleCount() const { return mesh_.indices.size() / 3; }
    const Mesh& mesh() const { return mesh_; }
    Mesh build() const { return mesh_; }
    MeshPtr share() const;

  private:
    Mesh mesh_;
};

inline MeshPtr shareMesh(Mesh mesh) {
    return std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace eng
