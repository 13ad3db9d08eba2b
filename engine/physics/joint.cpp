/*
 * Checks and stores joint settings and registers the joint with the physics world while it is
 * enabled. Setters never touch the constraint: they mark the joint, and the next catch-up drops
 * and rebuilds it. Changes to anchors, axis or connected body also discard the rest pose, which is
 * then taken again from the current poses.
 */
#include "engine/physics/joint.h"

#include <cmath>
#include <stdexcept>
#include <string>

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

Joint::~Joint() {
    // The scene disables a joint before deleting it; this guards other deletes.
    if (world_) world_->removeJoint(*this);
}

Rigidbody* Joint::body() const {
    Rigidbody* rb = gameObject().getComponent<Rigidbody>();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

void Joint::setConnectedBody(Rigidbody* body) {
    if (body && &body->gameObject() == &gameObject()) {
        throw std::invalid_argument("joint on '" + gameObject().name() +
                                    "': cannot connect a body to itself");
    }
    connected_ = Ref<Rigidbody>(body);
    // Kept apart from the reference so that a connected body that is later destroyed makes the
    // joint let go, not pin to the world.
    hasConnected_ = body != nullptr;
    restChanged();
}

void Joint::setAnchor(const vec3& anchor) {
    if (!finite(anchor)) {
        throw std::invalid_argument("joint on '" + gameObject().name() +
                                    "': anchor is not a finite point");
    }
    anchor_ = anchor;
    restChanged();
}

void Joint::setAxis(const vec3& axis) {
    if (!finite(axis) || glm::length(axis) < 1e-6f) {
        throw std::invalid_argument("joint on '" + gameObject().name() +
                                    "': axis needs to be a finite, non-zero vector");
    }
    axis_ = axis;
    restChanged();
}

void Joint::setAutoConfigureConnectedAnchor(bool on) {
    autoConfigure_ = on;
    restChanged();
}

void Joint::setConnectedAnchor(const vec3& anchor) {
    if (!finite(anchor)) {
        throw std::invalid_argument("joint on '" + gameObject().name() +
                                    "': connected anchor is not a finite point");
    }
    connectedAnchor_ = anchor;
    // Otherwise taking the rest again would overwrite the point just given.
    autoConfigure_ = false;
    restChanged();
}

void Joint::setBreakForce(float force) {
    // Infinity passes and means unbreakable. The world compares impulses, so 100 N at a 0.02 s
    // step becomes a threshold of 2.
    if (std::isnan(force) || force <= 0.0f) {
        throw std::invalid_argument("joint on '" + gameObject().name() +
                                    "': break force needs to be above 0, got " +
                                    std::to_string(force));
    }
    breakForce_ = force;
    settingsChanged();
}

void Joint::setEnableCollision(bool on) {
    enableCollision_ = on;
    settingsChanged();
}

bool Joint::isConnected() const {
    return world_ && world_->jointHolds(*this);
}

void Joint::onEnable() {
    // A joint still marked broken would register but never get a constraint.
    broken_ = false;
    scene().system<PhysicsWorld>().addJoint(*this);
}

void Joint::onDisable() {
    // Removal clears `world_`, so the destructor does not remove it twice.
    if (world_) world_->removeJoint(*this);
}

void Joint::settingsChanged() {
    if (world_) world_->jointChanged(*this);
}

void Joint::restChanged() {
    // Set even while unregistered, so the new rest is taken once the joint is enabled.
    restTaken_ = false;
    settingsChanged();
}

}  // namespace eng
