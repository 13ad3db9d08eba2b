/*
 * Checks and stores a box's edge lengths and describes them as a ColliderShape.
 */
#include "engine/physics/box_collider.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"

namespace eng {

void BoxCollider::setSize(const vec3& size) {
    // Every edge is checked before the store, so a throw leaves the old size.
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(size[i]) || size[i] < 0.0f) {
            throw std::invalid_argument("box collider: size needs finite edges >= 0");
        }
    }
    size_ = size;
    shapeChanged();
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Box;
    s.size = size_;
    return s;
}

}  // namespace eng
