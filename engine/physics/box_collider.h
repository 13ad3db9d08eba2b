#pragma once

#include "engine/physics/collider.h"

namespace eng {

// An oriented box, `size` edge lengths before scaling.
class BoxCollider : public Collider {
  public:
    BoxCollider() = default;
    explicit BoxCollider(const vec3& size) { setSize(size); }

    vec3 size() const { return size_; }
    // Edges may be zero but not negative.
    void setSize(const vec3& size);

    ColliderShape shape() const override;

  private:
    vec3 size_{1.0f};
};

}  // namespace eng
