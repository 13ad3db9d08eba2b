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

}  // namespace eng::detail
