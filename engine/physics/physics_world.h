#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace eng {

class Collider;
class Joint;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    vec3 point{0.0f};
    vec3 normal{0.0f};  // unit, the surface's outward normal at `point`
    float distance = 0.0f;
};

// The scene's physics, on Bullet. Created on first use with
// `scene.system<PhysicsWorld>()` (the first live collider or body does that).
//
// Each physics step, after the physics-step hooks: colliders and bodies catch up
// with their objects, Bullet steps by exactly dt, dynamic bodies write their pose
// back to their transforms, and the contacts found in the step raise trigger and
// collision hooks (docs/design/physics.md has the rules).
//
// Queries catch up with moved objects first, so they see the scene as it is now.
// Layer masks are bit masks of GameObject::layer(); a ray never hits a collider
// it starts inside.
class PhysicsWorld : public SceneSystem {
  public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void fixedStep(float dt) override;
    void onReload() override;
    void loaded() override;

    // The nearest hit within `maxDistance`. A zero direction throws.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kFloatMax,
                                      int layerMask = ~0, bool includeTriggers = true) const;
    // Every hit, nearest first; one per collider.
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kFloatMax,
                                       int layerMask = ~0, bool includeTriggers = true) const;
    // Colliders touching or inside the sphere, in the order they joined the world.
    // A negative radius throws.
    std::vector<Collider*> overlapSphere(const vec3& centre, float radius, int layerMask = ~0,
                                         bool includeTriggers = true) const;

    vec3 gravity() const { return {0.0f, -9.81f, 0.0f}; }

    // Which layers pair: colliders on two layers that ignore each other never
    // touch, push or raise a contact hook, whether bodies, triggers or fixed
    // colliders (a layer may ignore itself). Every pair of layers collides until
    // told otherwise. A collider reads the matrix as it joins the world (as it
    // is enabled), so set it before the colliders it concerns switch on. Ray
    // casts and overlap queries keep to their own masks. Layers outside 0 to 31
    // throw.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool layersCollide(int a, int b) const;

    // Bookkeeping, for tests and the debug overlay.
    size_t colliderCount() const;      // colliders taking part
    size_t bodyCount() const;          // rigid bodies taking part
    size_t bulletObjectCount() const;  // objects inside Bullet, after catching up
    size_t contactCount() const;       // touching pairs as of the last step
    size_t jointCount() const;         // joints registered (enabled and live)
    size_t constraintCount() const;    // joints holding inside Bullet, after catching up

  private:
    friend class Collider;
    friend class Joint;
    friend class HingeJoint;
    friend class Rigidbody;
    struct Impl;

    void addCollider(Collider& c);
    void removeCollider(Collider& c, bool raiseExits);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& rb);
    void bodyChanged();  // a body's settings, forces or wake-up changed
    void removeBody(Rigidbody& rb);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void jointChanged(Joint& j);
    bool jointHolds(const Joint& j) const;
    float hingeAngle(const Joint& j) const;

    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
