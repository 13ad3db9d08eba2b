#pragma once

#include <functional>
#include <string_view>
#include <type_traits>

#include "engine/core/handle.h"

namespace eng {

class Collider;
struct Collision;
class GameObject;
class Random;
class Routine;
class Scene;
struct Time;
class Transform;

using RoutineId = uint64_t;

// The hooks a component type overrides, found when it is added, so that the
// frame and the contact events visit only the components that have them.
enum Hook : uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookTriggerEnter = 1u << 3,
    kHookTriggerStay = 1u << 4,
    kHookTriggerExit = 1u << 5,
    kHookCollisionEnter = 1u << 6,
    kHookAll = ~0u,
};

// A behaviour attached to one scene object. Hooks run only while the component
// is enabled and its object is active in the hierarchy, except `awake`, which
// runs once when the object is first active, enabled or not.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    Time& time() const;
    Random& random() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_; }
    // A hook of this component threw outside strict mode: it is off for good.
    bool failed() const { return failed_; }
    bool started() const { return started_; }
    bool hasHook(Hook hook) const { return (hooks_ & hook) != 0; }

    // Convenience wrappers over the scene's scheduler, owned by this component.
    RoutineId startRoutine(Routine routine);
    void stopAllRoutines();
    void invoke(float seconds, std::function<void()> fn);

    template <class T>
    T* getComponent() const;

    // Hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    // The pointer was pressed while this object's collider was the first on the
    // main camera's ray.
    virtual void onTap() {}
    virtual void onApplicationQuit() {}
    // A named call, as animation clip events send them; true when handled.
    virtual bool onMessage(std::string_view /*name*/) { return false; }

private:
    friend class Scene;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;          // onEnable has run and onDisable has not
    bool startQueued_ = false;
    bool destroyed_ = false;     // onDestroy has run
    bool pendingDestroy_ = false;
    bool failed_ = false;
    size_t registry_ = 0;  // position in the scene's component list
    uint32_t hooks_ = kHookAll;  // a type whose overrides are not known has them all
    // Positions in the scene's lists of per-frame, physics-step and after-update hooks.
    size_t hookSlot_[3] = {0, 0, 0};
};

// The hooks `T` overrides. A hook named on `T` with `Component` as its class
// is the base's empty one; any class between them that overrides it counts.
template <class T>
constexpr uint32_t hooksOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
        m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>)
        m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)>)
        m |= kHookTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider&)>)
        m |= kHookTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerExit), void (Component::*)(Collider&)>)
        m |= kHookTriggerExit;
    if constexpr (!std::is_same_v<decltype(&T::onCollisionEnter),
                                  void (Component::*)(const Collision&)>)
        m |= kHookCollisionEnter;
    return m;
}

}  // namespace eng
