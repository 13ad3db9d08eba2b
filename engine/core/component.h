#pragma once

#include <functional>
#include <string_view>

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
    bool started() const { return started_; }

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
    size_t registry_ = 0;  // position in the scene's component list
};

}  // namespace eng
