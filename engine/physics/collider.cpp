#include "engine/physics/collider.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng {

namespace {
bool finite(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

// The derived part is already gone here, so the removal must not call shape(), which is pure
// virtual at this point.
Collider::~Collider() {
    // The scene always disables a collider before it deletes it; this only
    // guards against a collider deleted some other way.
    if (world_) world_->removeCollider(*this, false);
}

void Collider::setCenter(const vec3& center) {
    if (!finite(center)) {
        throw std::invalid_argument("collider on '" + gameObject().name() +
                                    "': centre is not a finite point");
    }
    center_ = center;
    shapeChanged();
}

void Collider::setTrigger(bool trigger) {
    // Setting the same value again does not notify the world.
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    shapeChanged();
}

void Collider::setMaterial(const PhysicMaterial& material) {
    if (!std::isfinite(material.friction) || material.friction < 0.0f ||
        !std::isfinite(material.bounciness) || material.bounciness < 0.0f ||
        material.bounciness > 1.0f) {
        throw std::invalid_argument("collider on '" + gameObject().name() +
                                    "': material needs friction >= 0 and bounciness in [0, 1]");
    }
    material_ = material;
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // Every catch-up of a collider asks this, thousands at once when the board
    // switches its probes on; Rigidbody is final, so comparing the exact type
    // spares a dynamic_cast per component of every ancestor.
    for (const GameObject* o = &gameObject(); o; o = o->parentObject()) {
        for (const auto& c : o->components()) {
            // Named first: typeid of a dereferenced call reads as a side effect.
            const Component& comp = *c;
            if (typeid(comp) != typeid(Rigidbody)) continue;
            auto* rb = static_cast<Rigidbody*>(c.get());
            if (rb->isActiveAndEnabled()) return rb;
        }
    }
    return nullptr;
}

void Collider::onEnable() {
    if (!home_) home_ = &scene().system<PhysicsWorld>();
    home_->addCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this, true);
}

void Collider::shapeChanged() {
    // Null before registration, as when a derived constructor calls its setters.
    if (world_) world_->colliderChanged(*this);
}

}  // namespace eng
