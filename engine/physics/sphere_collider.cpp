/*
 * Stores a sphere's radius and describes it as a `ColliderShape`, unscaled; each accepted radius
 * is followed by `shapeChanged()`, after the new value is in place.
 */
#include "engine/physics/sphere_collider.h"

#include <cmath>
#include <stdexcept>

namespace eng {

void SphereCollider::setRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0.0f) {
        throw std::invalid_argument("sphere collider: radius needs to be finite and >= 0");
    }
    radius_ = radius;
    shapeChanged();
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Sphere;
    s.radius = radius_;
    return s;
}

}  // namespace eng
