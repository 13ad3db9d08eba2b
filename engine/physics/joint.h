#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"

namespace eng {

class PhysicsWorld;

// Base of the joints: ties the Rigidbody on this joint's object to a connected
// body, or to a fixed point in the world when there is none.
//
// The anchor is a point in this object's local frame; the connected anchor is a
// point in the connected body's local frame (a world point when there is no
// connected body). With `autoConfigureConnectedAnchor` on, the connected anchor
// is taken where the anchor is at the first catch-up that finds both bodies in
// the world (kinematic or not), so a figure joined in its bind pose holds that
// pose as its rest. Angles and limits are
// measured from that rest: the joint's frame in the connected body, as it was
// then.
//
// A joint holds while it is enabled and live, its own body and its connected
// body take part in the world, and at least one of the two is dynamic. When
// either body goes (disabled, destroyed) or both turn kinematic, the joint lets
// go until they are back. A force above `breakForce` breaks it: it disables
// itself and reports `isBroken()` until it is enabled again.
class Joint : public Component {
  public:
    ~Joint() override;

    // The live body on this joint's object, or null.
    Rigidbody* body() const;

    // Null joins the body to the world.
    Rigidbody* connectedBody() const { return connected_.get(); }
    void setConnectedBody(Rigidbody* body);  // not this joint's own body

    vec3 anchor() const { return anchor_; }
    void setAnchor(const vec3& anchor);
    // The joint's main axis in this object's local frame: the hinge's axis, the
    // twist axis of a character joint. Not zero.
    vec3 axis() const { return axis_; }
    void setAxis(const vec3& axis);

    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void setAutoConfigureConnectedAnchor(bool on);
    vec3 connectedAnchor() const { return connectedAnchor_; }
    // Turns auto-configuration off.
    void setConnectedAnchor(const vec3& anchor);

    // In newtons; infinity (the default) never breaks. Above 0.
    float breakForce() const { return breakForce_; }
    void setBreakForce(float force);
    // Whether the two joined bodies still collide with each other (off by default).
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);

    bool isBroken() const { return broken_; }
    // True while the joint holds in the world (as of the last catch-up).
    bool isConnected() const;

    void onEnable() final;
    void onDisable() final;

  protected:
    // Derived setters call this after changing a setting.
    void settingsChanged();
    // Like settingsChanged, and the rest pose is taken again.
    void restChanged();
    // The world while registered.
    const PhysicsWorld* world() const { return world_; }

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // set while registered; the world outlives it
    uint32_t slot_ = 0;

    Ref<Rigidbody> connected_;
    bool hasConnected_ = false;  // a connected body was given (it may have gone since)
    vec3 anchor_{0.0f};
    vec3 axis_{1.0f, 0.0f, 0.0f};
    bool autoConfigure_ = true;
    vec3 connectedAnchor_{0.0f};
    float breakForce_ = kFloatMax;
    bool enableCollision_ = false;
    bool broken_ = false;

    // The rest: taken at the first catch-up that finds both bodies.
    bool restTaken_ = false;
    quat connectedRotation_{1.0f, 0.0f, 0.0f, 0.0f};  // frame rotation in the connected body
};

}  // namespace eng
