#pragma once

#include "engine/physics/collider.h"

namespace eng {

// A sphere; under a non-uniform scale the largest axis sets the radius.
class SphereCollider : public Collider {
  public:
    SphereCollider() = default;
    explicit SphereCollider(float radius) { setRadius(radius); }

    float radius() const { return radius_; }
    void setRadius(float radius);

    ColliderShape shape() const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace eng
