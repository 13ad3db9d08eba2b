#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class PhysicsWorld;

// How addForce and addTorque treat their vector.
enum class ForceMode {
    Force,           // newtons (newton-metres), spread over one physics step; uses mass
    Impulse,         // an instant kick in newton-seconds; uses mass
    VelocityChange,  // an instant change of velocity; ignores mass
    Acceleration,    // spread over one physics step; ignores mass
};

// A body moved by the physics world. Dynamic bodies fall under gravity (-9.81 on
// y) and are pushed by contacts, forces and torques; kinematic bodies go where
// their transform is put and push dynamic ones out of the way. The body's solid
// colliders (on its object, and on children without a body of their own) form its
// shape; its centre of mass is its object's origin.
//
// Settings and forces are kept here and handed to the world at the next physics
// step or query, so a die made non-kinematic and given a push in the same frame
// flies in the very next step. Forces and velocity writes on a kinematic body are
// ignored.
class Rigidbody final : public Component {
  public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float mass);  // > 0
    // Linear and angular drag: each physics step divides the speed by 1 + drag * dt.
    float drag() const { return drag_; }
    void setDrag(float drag);  // >= 0
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);  // >= 0
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return gravity_; }
    void setUseGravity(bool use);

    // World units per second and radians per second, as of the last step or the
    // last write.
    vec3 velocity() const { return velocity_; }
    void setVelocity(const vec3& v);
    vec3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(const vec3& w);

    void addForce(const vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const vec3& torque, ForceMode mode = ForceMode::Force);

    // True once the body has come to rest and the world stopped simulating it; a
    // force, a velocity write, a touch from a moving body or wakeUp() wakes it.
    bool isSleeping() const { return sleeping_; }
    void wakeUp();

    void onEnable() final;
    void onDisable() final;

  private:
    friend class PhysicsWorld;

    void changed();  // tells the world to look at the body at its next catch-up

    struct Pending {
        vec3 force{0.0f};
        vec3 acceleration{0.0f};
        vec3 impulse{0.0f};
        vec3 velocityChange{0.0f};
        vec3 torque{0.0f};
        vec3 angularAcceleration{0.0f};
        vec3 angularImpulse{0.0f};
        vec3 angularVelocityChange{0.0f};
        bool velocitySet = false;
        bool angularVelocitySet = false;
    };

    PhysicsWorld* world_ = nullptr;  // set while registered; the world outlives it
    uint32_t slot_ = 0;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool kinematic_ = false;
    bool gravity_ = true;

    vec3 velocity_{0.0f};
    vec3 angularVelocity_{0.0f};
    bool sleeping_ = false;
    bool wake_ = false;
    Pending pending_;
};

}  // namespace eng
