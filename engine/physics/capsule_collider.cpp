/*
 * Checks and stores a capsule's radius, height and axis, reporting each change through
 * shapeChanged, and packs the three into a ColliderShape.
 */
#include "engine/physics/capsule_collider.h"

#include <cmath>
#include <stdexcept>

namespace eng {

void CapsuleCollider::setRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0.0f) {
        throw std::invalid_argument("capsule collider: radius needs to be finite and >= 0");
    }
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    // Not compared with the radius: radius 0.5 with height 0.6 is accepted and kept as given.
    if (!std::isfinite(height) || height < 0.0f) {
        throw std::invalid_argument("capsule collider: height needs to be finite and >= 0");
    }
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setAxis(Axis axis) {
    axis_ = axis;
    shapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Capsule;
    s.radius = radius_;
    s.height = height_;
    // Relies on Axis using ColliderShape's numbering, x 0, y 1, z 2.
    s.axis = static_cast<int>(axis_);
    return s;
}

}  // namespace eng
