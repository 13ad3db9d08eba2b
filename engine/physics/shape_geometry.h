#pragma once

// Exact ray and sphere tests against one collider shape in its own frame. The
// world's queries use these rather than Bullet's casts so that "a ray does not
// hit a collider it starts inside" holds exactly for every shape.

#include <optional>

#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace eng::detail {

// A shape with its object's scale applied, centred on its own origin.
struct ShapeGeometry {
    ColliderShape::Type type = ColliderShape::Type::Box;
    vec3 halfExtents{0.5f};    // box
    float radius = 0.5f;       // sphere, capsule
    float halfSegment = 0.5f;  // capsule: half the distance between the cap centres
    int axis = 1;              // capsule

    bool operator==(const ShapeGeometry&) const = default;
};

// Sizes scale with the absolute world scale; a sphere takes the largest axis, a
// capsule's radius the larger of its two cross axes.
ShapeGeometry scaledGeometry(const ColliderShape& shape, const vec3& scale);

struct LocalHit {
    float distance;
    vec3 normal;
};

// `direction` is unit length. No hit when the origin is inside or on the shape.
std::optional<LocalHit> raycastShape(const ShapeGeometry& g, const vec3& origin,
                                     const vec3& direction, float maxDistance);

// True when a sphere at `centre` touches or overlaps the shape.
bool sphereOverlapsShape(const ShapeGeometry& g, const vec3& centre, float radius);

// Half extents of the shape's bounding box in its own frame.
vec3 localHalfBounds(const ShapeGeometry& g);

// A box in the world: centre, unit axes (the columns of its rotation), half
// extents along them.
struct OrientedBox {
    vec3 centre{0.0f};
    vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    vec3 half{0.5f};
};

// The widest gap between the two boxes along any separating axis (their faces'
// normals and the crosses of their edges): positive when they are apart, at
// most 0 when they touch or overlap. Apart, it is a lower bound of the true
// distance, exact when a face faces the other box. Touching is decided with
// the same tolerances as Bullet's box-box test, so both agree on grazing boxes.
float boxGap(const OrientedBox& a, const OrientedBox& b);

// Whether boxGap(a, b) is at most 0. Two unturned boxes clearly apart or
// clearly overlapping are answered from their centres and sizes alone (a
// board's tiles and probes are all unturned); the rest take boxGap.
bool boxesTouch(const OrientedBox& a, const OrientedBox& b);

}  // namespace eng::detail
