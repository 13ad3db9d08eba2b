#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physic_material.h"

namespace eng {

class PhysicsWorld;
class Rigidbody;

// A collider's shape in its object's frame, before the object's scale applies.
struct ColliderShape {
    enum class Type { Box, Sphere, Capsule };
    Type type = Type::Box;
    vec3 size{1.0f};      // box: edge lengths
    float radius = 0.5f;  // sphere and capsule
    float height = 2.0f;  // capsule: end to end, caps included
    int axis = 1;         // capsule: 0 x, 1 y, 2 z

    bool operator==(const ColliderShape&) const = default;
};

// Base of the box, sphere and capsule colliders. A collider takes part in the
// physics world while it is enabled and its object is active in the hierarchy;
// it follows its object's world pose and scale. Solid colliders on an object
// with a Rigidbody, or on its children that have no body of their own, are parts
// of that body; triggers never push anything, they only report contacts.
//
// Contacts, ray casts and overlap tests are the PhysicsWorld's; the collider only
// describes itself. Changing a property takes effect at the next physics step or
// query.
class Collider : public Component {
  public:
    ~Collider() override;

    // Offset of the shape's centre, in the object's local (scaled) frame.
    vec3 center() const { return center_; }
    void setCenter(const vec3& center);
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    const PhysicMaterial& material() const { return material_; }
    void setMaterial(const PhysicMaterial& material);

    // The live body this collider belongs to: the nearest enabled Rigidbody on
    // this object or an ancestor. Null for a static collider.
    Rigidbody* attachedRigidbody() const;

    virtual ColliderShape shape() const = 0;

    void onEnable() final;
    void onDisable() final;

  protected:
    // Derived setters call this after changing the shape.
    void shapeChanged();

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // set while registered; the world outlives it
    // The scene's world once found: it lives as long as the scene, and a
    // board's probes switch on by the thousand.
    PhysicsWorld* home_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t physicsId_ = 0;  // fresh on every registration

    vec3 center_{0.0f};
    bool trigger_ = false;
    PhysicMaterial material_;
};

}  // namespace eng
