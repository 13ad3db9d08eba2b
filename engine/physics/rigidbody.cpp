/*
 * Turns calls from game code into state the physics world collects later. Numeric setters check
 * their argument before storing it, so a throw leaves the body as it was. Velocity writes and
 * pushes go into `pending_` and raise `wake_`, and then changed() notifies the world. Nothing here
 * moves the body or clears those requests; the world does its part as a friend of the class, and
 * it is reached through `world_`, which is null while the body is not registered.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace eng {

namespace {
bool finite(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

Rigidbody::~Rigidbody() {
    if (world_) world_->removeBody(*this);
}

void Rigidbody::setMass(float mass) {
    // The isfinite test has to stay beside the comparison: NaN <= 0 is false, so NaN would
    // otherwise pass as a mass.
    if (!std::isfinite(mass) || mass <= 0.0f) {
        throw std::invalid_argument("rigidbody on '" + gameObject().name() +
                                    "': mass needs to be above 0, got " + std::to_string(mass));
    }
    mass_ = mass;
    changed();
}

void Rigidbody::setDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        throw std::invalid_argument("rigidbody on '" + gameObject().name() +
                                    "': drag needs to be 0 or more, got " + std::to_string(drag));
    }
    drag_ = drag;
    changed();
}

void Rigidbody::setAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        throw std::invalid_argument("rigidbody on '" + gameObject().name() +
                                    "': angular drag needs to be 0 or more, got " +
                                    std::to_string(drag));
    }
    angularDrag_ = drag;
    changed();
}

void Rigidbody::setKinematic(bool kinematic) {
    kinematic_ = kinematic;
    changed();
}

void Rigidbody::setUseGravity(bool use) {
    gravity_ = use;
    changed();
}

void Rigidbody::wakeUp() {
    wake_ = true;
    changed();
}

void Rigidbody::changed() {
    // An unregistered body has nobody to tell, so its new settings simply wait in the members.
    if (world_) world_->bodyChanged();
}

void Rigidbody::setVelocity(const vec3& v) {
    if (!finite(v)) {
        throw std::invalid_argument("rigidbody on '" + gameObject().name() +
                                    "': velocity is not finite");
    }
    // The check for finite values comes first, so a bad vector throws even on a kinematic body,
    // while a good one is dropped without waking it.
    if (kinematic_) return;
    velocity_ = v;
    pending_.velocitySet = true;
    // Kicks queued before the write are dropped and later ones are kept. An impulse of 2 followed
    // by a velocity of 5 leaves just the 5; in the other order both stay pending.
    pending_.impulse = pending_.velocityChange = pending_.acceleration = vec3(0.0f);
    wake_ = true;
    changed();
}

void Rigidbody::setAngularVelocity(const vec3& w) {
    if (!finite(w)) {
        throw std::invalid_argument("rigidbody on '" + gameObject().name() +
                                    "': angular velocity is not finite");
    }
    if (kinematic_) return;
    angularVelocity_ = w;
    pending_.angularVelocitySet = true;
    pending_.angularImpulse = pending_.angularVelocityChange = pending_.angularAcceleration =
        vec3(0.0f);
    wake_ = true;
    changed();
}

void Rigidbody::addForce(const vec3& force, ForceMode mode) {
    if (!finite(force)) {
        throw std::invalid_argument("rigidbody on '" + gameObject().name() +
                                    "': force is not finite");
    }
    if (kinematic_) return;
    // Sums are kept apart by mode because mass and step length enter each differently. Two Force
    // calls of (1,0,0) and (2,0,0) wait as (3,0,0). `velocity_` is not touched, so velocity() does
    // not show the push yet.
    switch (mode) {
        case ForceMode::Force:
            pending_.force += force;
            break;
        case ForceMode::Acceleration:
            pending_.acceleration += force;
            break;
        case ForceMode::Impulse:
            pending_.impulse += force;
            break;
        case ForceMode::VelocityChange:
            pending_.velocityChange += force;
            break;
    }
    wake_ = true;
    changed();
}

void Rigidbody::addTorque(const vec3& torque, ForceMode mode) {
    if (!finite(torque)) {
        throw std::invalid_argument("rigidbody on '" + gameObject().name() +
                                    "': torque is not finite");
    }
    if (kinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            pending_.torque += torque;
            break;
        case ForceMode::Acceleration:
            pending_.angularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            pending_.angularImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            pending_.angularVelocityChange += torque;
            break;
    }
    wake_ = true;
    changed();
}

void Rigidbody::onEnable() {
    scene().system<PhysicsWorld>().addBody(*this);
}

void Rigidbody::onDisable() {
    // Goes through `world_` rather than the scene, so disabling an unregistered body does nothing
    // and cannot create a physics world.
    if (world_) world_->removeBody(*this);
}

}  // namespace eng
