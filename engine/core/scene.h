#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace eng {

class Scene;

// An engine service that lives beside the scene's objects and takes part in the
// frame: physics in the physics step, tweens and animation in the frame phase,
// the camera rig after the late updates.
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    // Lower runs first within each phase.
    virtual int order() const { return 0; }
    virtual void fixedStep(float /*dt*/) {}
    virtual void framePhase(float /*dt*/) {}
    virtual void afterLateUpdate(float /*dt*/) {}
    // Called just before a reload destroys the non-surviving objects.
    virtual void onReload() {}
    // Called when a load (or reload) has built the scene and every object's
    // awake and enable hooks have run: the place for set-up that the first
    // frame would otherwise carry.
    virtual void loaded() {}
    // The very last step of a frame, after destroys and a reload: whatever the
    // frame changed is final here (the saved-progress store commits it).
    virtual void frameEnd() {}
};

// The scene: owns every object, drives the frame and the lifecycle hooks, and
// holds the clock, the random generator, the input state and the log.
//
// One frame (tick):
//   1. physics steps while the fixed clock is behind game time: physics-step
//      hooks, system fixed steps (world step, contacts), routines waiting for it;
//   2. input for the frame; 3. first-frame steps; 4. per-frame hooks;
//   5. routines waiting for time, frames or conditions; delayed calls; system
//      frame phases (tweens, animation); 6. after-update hooks and systems;
//   7. render; 8. end-of-frame routines, deferred destroys, a pending reload;
//   9. system frame ends (the saved-progress store commits the frame's writes).
class Scene {
  public:
    using Builder = std::function<void(Scene&)>;
    using TemplateFactory = std::function<GameObject&(Scene&)>;

    explicit Scene(uint64_t seed = 1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Objects. A new object is a root unless given a parent; it keeps its
    // local pose under that parent.
    GameObject& createObject(std::string name = "GameObject", GameObject* parent = nullptr);
    void destroy(GameObject& object, float delay = 0.0f);
    void destroy(Component& component);
    bool isBuilding() const { return deferDepth_ > 0; }

    // Templates: named factories that build an object tree and return its root.
    void addTemplate(std::string name, TemplateFactory factory);
    bool hasTemplate(std::string_view name) const;
    // Builds a copy at a world pose, optionally under a parent. Creation hooks of
    // the copy run after it is placed. Unknown names throw.
    GameObject& instantiate(std::string_view name, const vec3& position, const quat& rotation,
                            GameObject* parent = nullptr);
    // At the template's own pose; under a parent the pose is local to it.
    GameObject& instantiate(std::string_view name, GameObject* parent = nullptr);

    // Builds scene index 0: every creation step runs after the builder is done;
    // first-frame steps run in the first frame.
    void load(Builder builder);
    // Destroys everything not marked to survive and builds scene 0 afresh, at the
    // end of the current frame (at once when called outside a frame).
    void reload();
    void addReloadListener(std::function<void()> listener);

    void tick(float unscaledDeltaTime);
    // Wall-clock cost of the last tick without its render callback (game logic,
    // physics, and whatever the hooks wait for), and of the render callback alone.
    double lastTickSeconds() const { return lastTickSeconds_; }
    double lastRenderSeconds() const { return lastRenderSeconds_; }
    void setRenderCallback(std::function<void()> render) { render_ = std::move(render); }
    // Raises the quit hook on every live component.
    void quit();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    Log& log() { return log_; }

    // What happens when a component's hook throws. Strict (the default, and
    // what every test wants): the exception leaves the frame loop. Otherwise
    // the fault is reported once (the log line, then the listener), that
    // component is switched off for good, and play goes on.
    struct ComponentFault {
        std::string component;  // the component's type
        std::string object;     // the name of its object
        std::string hook;       // "update", "onTriggerEnter", "a routine", ...
        std::string what;
    };
    using FaultListener = std::function<void(const ComponentFault&)>;
    void setStrict(bool strict);
    bool strict() const { return strict_; }
    void setFaultListener(FaultListener listener) { faultListener_ = std::move(listener); }
    // Runs `hook` of `c` under the rule above.
    template <class F>
    void runHook(Component& c, const char* hook, F&& f) {
        guarded(f, [&](std::string_view what) { componentFailed(c, hook, what); });
    }
    void componentFailed(Component& c, std::string_view hook, std::string_view what);
    // Runs a callback that belongs to no component (a tween's completion) under
    // the same rule: outside strict mode a throw is reported as `source` on
    // `object` and play goes on; there is nothing to switch off.
    template <class F>
    void runCallback(std::string_view source, std::string_view object, const char* hook, F&& f) {
        guarded(f, [&](std::string_view what) { callbackFailed(source, object, hook, what); });
    }
    void callbackFailed(std::string_view source, std::string_view object, std::string_view hook,
                        std::string_view what);
    RoutineScheduler& routines() { return routines_; }
    // Game time advanced in one frame at most, however long the frame took.
    float maximumDeltaTime = 1.0f / 3.0f;

    // Systems are created on first use and live as long as the scene.
    template <class T>
    T& system() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        systems_.emplace(std::type_index(typeid(T)), std::move(owned));
        sortSystems();
        return ref;
    }
    template <class T>
    T* findSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Routines and delayed calls owned by a component.
    // Refused (returns 0) while the owner's object is inactive.
    RoutineId startRoutine(Component& owner, Routine routine) {
        if (!owner.gameObject().activeInHierarchy()) return 0;
        return routines_.start(owner, std::move(routine));
    }
    void stopRoutine(RoutineId id) { routines_.stop(id); }
    void invoke(Component& owner, float seconds, std::function<void()> fn);
    void cancelInvokes(const Component& owner);

    // Queries over live objects.
    GameObject* find(std::string_view name, bool includeInactive = false) const;
    std::vector<GameObject*> findWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_) {
            if (!c || c->pendingDestroy_) continue;
            if (!includeInactive && !c->owner_->activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_) {
            if (!c || c->pendingDestroy_) continue;
            if (!includeInactive && !c->owner_->activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        }
        return out;
    }
    std::vector<GameObject*> roots() const;
    size_t objectCount() const { return objects_.size(); }
    size_t liveHandles() const { return handles_.liveCount(); }
    // Counts objects and components destroyed so far: while it holds, raw
    // pointers taken from live handles are still good.
    uint64_t destroyedCount() const { return destroyedCount_; }
    // Bumped whenever a component that listens for trigger stays is added.
    uint64_t stayListenersAdded() const { return stayListenersAdded_; }

  private:
    // Strict: `f` runs bare. Otherwise what it throws goes to `failed` as text.
    template <class F, class Failed>
    void guarded(F& f, Failed&& failed) {
        if (strict_) {
            f();
            return;
        }
        try {
            f();
        } catch (const std::exception& e) {
            failed(e.what());
        } catch (...) {
            failed("an exception of an unknown type");
        }
    }
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct Invoke {
        Ref<Component> owner;
        const Component* ownerRaw;
        double at;
        std::function<void()> fn;
    };
    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;
    };

    void attachComponent(GameObject& object, std::unique_ptr<Component> component);
    void unlist(Component& c);
    void refresh(Component& c);
    void refreshSubtree(GameObject& object);
    void onHierarchyActiveChanged(GameObject& object, bool wasActive);
    void updateActiveInHierarchy(GameObject& object);
    // The hooks of components whose object just went on (`now`) or off.
    void raiseActiveChange(std::span<Ref<Component>> affected, bool now);
    void setEnabled(Component& c, bool enabled);
    void beginDefer() { ++deferDepth_; }
    void endDefer();
    void runStarts();
    void runInvokes();
    void processDestroys();
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& c);
    void reloadNow();
    void sortSystems();

    Time time_;
    Random random_;
    Input input_;
    Log log_;
    bool strict_ = true;
    FaultListener faultListener_;
    HandleTable handles_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order; null once destroyed
    // The components with a per-frame, physics-step or after-update hook of
    // their own, in creation order; null once destroyed.
    std::vector<Component*> hookLists_[3];
    uint64_t stayListenersAdded_ = 0;
    uint64_t destroyedCount_ = 0;
    bool componentsHaveHoles_ = false;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> deferred_;  // created while building
    int deferDepth_ = 0;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Invoke> invokes_;
    std::map<std::string, TemplateFactory, std::less<>> templates_;
    std::map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> systemOrder_;
    std::vector<std::function<void()>> reloadListeners_;
    Builder builder_;
    std::function<void()> render_;
    bool inFrame_ = false;
    bool reloadRequested_ = false;
    double lastTickSeconds_ = 0.0;
    double lastRenderSeconds_ = 0.0;
};

}  // namespace eng
