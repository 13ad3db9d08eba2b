/*
 * Runs the life of game objects and components and the frame that drives them. Creation enters an
 * object or component in the handle table and in index lists, and refresh then brings a
 * component's live state in line with its enabled flag, its object and any past failure. While a
 * builder or template factory runs, that step is put off until the outermost build ends. Destroy
 * requests are queued and carried out near the end of tick, where emptied list entries are also
 * squeezed out. Hooks may create, switch or destroy things at nearly any point, so loops here walk
 * handles, copies or a count taken beforehand.
 */
#include "engine/core/scene.h"

#include <cxxabi.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

namespace eng {

namespace {
// Keeps building mode balanced when a builder or a template factory throws.
struct DeferGuard {
    std::function<void()> end;
    ~DeferGuard() { end(); }
};

// The position of a hook here is the index into hookLists_ and hookSlot_: 0 for update, 1 for
// fixedUpdate, 2 for lateUpdate. tick reads the lists by these numbers, so a change of order must
// be made there too.
constexpr Hook kListed[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};

// Puts each parent ahead of its children, so hooks raised in this order reach an object before its
// descendants.
void collectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().children()) collectSubtree(c->gameObject(), out);
}
}  // namespace

Scene::Scene(uint64_t seed) : random_(seed), routines_(time_) {}

Scene::~Scene() {
    // The second clear further down catches routines that onDisable or onDestroy hooks start while
    // the objects go. Systems are dropped last, since those hooks may still use them.
    routines_.clear();
    for (GameObject* root : roots()) destroyNow(*root);
    routines_.clear();
    invokes_.clear();
    objects_.clear();
    systemOrder_.clear();
    systems_.clear();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(*this, std::move(name)));
    GameObject& object = *owned;
    object.table_ = &handles_;
    object.id_ = handles_.add(&object);
    // slot_ is the object's index in objects_; destroyNow relies on it to remove the object
    // without a search.
    object.slot_ = objects_.size();
    objects_.push_back(std::move(owned));
    object.activeInHierarchy_ = object.activeSelf_;
    if (parent) object.transform().setParent(&parent->transform(), false);
    return object;
}

// Outside a build, awake and onEnable run before this returns, so the component must be fully
// registered and owned by then. The reference c stays good across the move, because only the
// pointer changes hands.
void Scene::attachComponent(GameObject& object, std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = &object;
    c.table_ = &handles_;
    c.id_ = handles_.add(&c);
    c.registry_ = components_.size();
    components_.push_back(&c);
    for (int k = 0; k < 3; ++k) {
        if (!c.hasHook(kListed[k])) continue;
        c.hookSlot_[k] = hookLists_[k].size();
        hookLists_[k].push_back(&c);
    }
    object.hooks_ |= c.hooks_;
    if (c.hasHook(kHookTriggerStay)) ++stayListenersAdded_;
    object.components_.push_back(std::move(component));
    // During a build the hooks wait, so that the builder can still set fields and parents before
    // awake reads them.
    if (deferDepth_ > 0) {
        deferred_.push_back(Ref<Component>(&c));
    } else {
        refresh(c);
    }
}

// Entries are set to null, not erased, because tick may be walking these lists by index and the
// other components' stored indices must still hold. processDestroys closes the gaps later.
void Scene::unlist(Component& c) {
    ++destroyedCount_;
    components_[c.registry_] = nullptr;
    for (int k = 0; k < 3; ++k) {
        if (c.hasHook(kListed[k])) hookLists_[k][c.hookSlot_[k]] = nullptr;
    }
    componentsHaveHoles_ = true;
}

// Each flag is set before its hook runs, so a hook that leads back here does not raise itself
// again. Awake needs an active object but not an enabled component: one that is disabled on an
// active object gets awake, yet no onEnable and no queued start.
void Scene::refresh(Component& c) {
    if (c.destroyed_) return;
    GameObject& o = *c.owner_;
    if (!o.activeInHierarchy_ || deferDepth_ > 0) {
        if (c.live_) {
            c.live_ = false;
            runHook(c, "onDisable", [&] { c.onDisable(); });
        }
        return;
    }
    if (!c.awoken_) {
        c.awoken_ = true;
        runHook(c, "awake", [&] { c.awake(); });
        if (c.destroyed_) return;
    }
    // Worked out after awake, which may have disabled the component, deactivated its object or
    // failed.
    const bool want = c.enabled_ && !c.failed_ && o.activeInHierarchy_;
    if (want && !c.live_) {
        c.live_ = true;
        runHook(c, "onEnable", [&] { c.onEnable(); });
        // onEnable can itself switch the component off, or fail and be switched off; then no start
        // is queued.
        if (!c.live_) return;
        // startQueued_ keeps a component that goes off and on again before the next runStarts from
        // being queued twice.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStart_.push_back(Ref<Component>(&c));
        }
    } else if (!want && c.live_) {
        c.live_ = false;
        runHook(c, "onDisable", [&] { c.onDisable(); });
    }
}

// The new value is not read here: refresh looks at enabled_, so the caller must have stored it
// already.
void Scene::setEnabled(Component& c, bool /*enabled*/) {
    refresh(c);
}

// An object is active when its own flag is set and its parent is active. The parent's state must
// therefore be up to date before this is called.
void Scene::updateActiveInHierarchy(GameObject& object) {
    const GameObject* parent = object.parentObject();
    const bool now = object.activeSelf_ && (!parent || parent->activeInHierarchy_);
    if (now == object.activeInHierarchy_) return;
    // A leaf with a few components, as each of the board's thousands of
    // probes is, needs no walk and no lists.
    constexpr size_t kFew = 8;
    // Up to eight components fit the array on the stack; a ninth sends the object down the general
    // path. Handles are gathered before any hook runs, since a hook may add or remove components.
    if (object.transform().children().empty() && object.components_.size() <= kFew) {
        object.activeInHierarchy_ = now;
        std::array<Ref<Component>, kFew> affected;
        const size_t n = object.components_.size();
        for (size_t i = 0; i < n; ++i) affected[i] = Ref<Component>(object.components_[i].get());
        raiseActiveChange(std::span(affected.data(), n), now);
        return;
    }
    // Flip the whole subtree first, then raise the hooks, so every hook sees the
    // final state of the hierarchy.
    std::vector<GameObject*> changed;
    // A parent is popped and updated before its children are pushed, so each child reads its
    // parent's new state.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        const GameObject* p = o->parentObject();
        const bool value = o->activeSelf_ && (!p || p->activeInHierarchy_);
        // No change here means none below, so the branch is skipped. For example, a child whose
        // own flag is off stays inactive when its parent comes on, and so do its descendants.
        if (o != &object && value == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = value;
        changed.push_back(o);
        const auto& kids = o->transform().children();
        // Pushed in reverse so that the first child is popped first and hooks follow sibling
        // order.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    std::vector<Ref<Component>> affected;
    for (GameObject* o : changed) {
        for (auto& c : o->components_) affected.push_back(Ref<Component>(c.get()));
    }
    raiseActiveChange(affected, now);
}

// Routines are stopped before onDisable runs, but delayed calls are kept and can still fire while
// the object is inactive. refresh goes by the present state, not by `now`, so a change made by an
// earlier hook in the loop is respected.
void Scene::raiseActiveChange(std::span<Ref<Component>> affected, bool now) {
    for (Ref<Component>& r : affected) {
        Component* c = r.get();
        if (!c) continue;
        if (!now) routines_.stopOwner(*c);
        refresh(*c);
    }
}

// Only the outermost build releases the waiting components: a template built inside another takes
// the depth from 2 to 1 and returns. The list is swapped out first, because the hooks may start
// another build that fills deferred_ again.
void Scene::endDefer() {
    if (--deferDepth_ > 0) return;
    std::vector<Ref<Component>> list;
    list.swap(deferred_);
    for (Ref<Component>& r : list) {
        if (Component* c = r.get()) refresh(*c);
    }
}

void Scene::destroy(GameObject& object, float delay) {
    // A delayed request does not mark the object, so find still returns it until the time comes.
    // The delay counts in game time and follows the time scale.
    if (delay > 0.0f) {
        delayedDestroys_.push_back({Ref<GameObject>(&object), time_.time + delay});
        return;
    }
    // The mark makes repeated requests harmless and hides the object from the queries, while its
    // hooks go on running until processDestroys.
    if (object.pendingDestroy_) return;
    object.pendingDestroy_ = true;
    destroyQueue_.push_back(Ref<GameObject>(&object));
}

void Scene::destroy(Component& component) {
    if (component.pendingDestroy_) return;
    component.pendingDestroy_ = true;
    componentDestroyQueue_.push_back(Ref<Component>(&component));
}

void Scene::destroyComponentNow(Component& c) {
    if (c.live_) {
        c.live_ = false;
        c.onDisable();
    }
    // onDestroy is kept for components that have had awake. destroyed_ is set first so that a
    // refresh caused by the hook does nothing.
    if (c.awoken_ && !c.destroyed_) {
        c.destroyed_ = true;
        c.onDestroy();
    }
    c.destroyed_ = true;
    routines_.stopOwner(c);
    cancelInvokes(c);
    handles_.remove(c.id_);
    unlist(c);
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    // This frees the component, so everything that reads c, unlist included, has to come before
    // it.
    if (it != list.end()) list.erase(it);
}

// Raises onDisable across the whole tree before the first onDestroy, so no onDestroy meets a
// component of the tree that is still to be switched off. Each handle is resolved again before
// use, since an earlier hook may have removed its component.
void Scene::destroyNow(GameObject& root) {
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    std::vector<Ref<Component>> comps;
    for (GameObject* o : subtree) {
        o->pendingDestroy_ = true;
        for (auto& c : o->components_) comps.push_back(Ref<Component>(c.get()));
    }
    for (Ref<Component>& r : comps) {
        Component* c = r.get();
        if (c && c->live_) {
            c->live_ = false;
            runHook(*c, "onDisable", [&] { c->onDisable(); });
        }
    }
    for (Ref<Component>& r : comps) {
        Component* c = r.get();
        if (c && c->awoken_ && !c->destroyed_) {
            c->destroyed_ = true;
            runHook(*c, "onDestroy", [&] { c->onDestroy(); });
        }
    }
    // Hooks may have re-parented or destroyed parts of the tree; collect afresh.
    if (!handles_.resolve(root.id_)) return;
    subtree.clear();
    collectSubtree(root, subtree);
    root.transform().detachFromParent();
    // Every handle into the tree is withdrawn before the next loop frees any memory, so code run
    // by a destructor cannot reach a freed neighbour through a handle.
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            c->destroyed_ = true;
            routines_.stopOwner(*c);
            cancelInvokes(*c);
            handles_.remove(c->id_);
            unlist(*c);
        }
        componentsHaveHoles_ = true;
        handles_.remove(o->id_);
        ++destroyedCount_;
    }
    for (GameObject* o : subtree) {
        const size_t slot = o->slot_;
        // The last object fills the gap, so removal needs no shifting but objects_ loses creation
        // order. With six objects and slot 2 going, the one at 5 moves to 2 and its slot_ becomes
        // 2. The move itself deletes the old object; pop_back then drops an empty pointer. The
        // moved object may be in the subtree too, which is why slot_ is read afresh each turn.
        if (slot + 1 != objects_.size()) {
            objects_[slot] = std::move(objects_.back());
            objects_[slot]->slot_ = slot;
        }
        objects_.pop_back();  // deletes the object and its components
    }
}

void Scene::processDestroys() {
    // Destroy hooks may ask for more destroys, so the queues are worked through in rounds. After
    // 64 rounds whatever is left stays queued for the next call, which stops hooks that keep
    // creating and destroying from hanging the frame.
    for (int guard = 0; guard < 64; ++guard) {
        for (size_t i = 0; i < delayedDestroys_.size();) {
            // The small margin absorbs rounding: a destroy set for 2.0 is taken at 1.99999995.
            // destroy only queues the object, and the same round then carries it out. After an
            // erase the index stays put, as the next entry has moved into it.
            if (time_.time + 1e-7 >= delayedDestroys_[i].at) {
                if (GameObject* o = delayedDestroys_[i].object.get()) destroy(*o);
                delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        if (destroyQueue_.empty() && componentDestroyQueue_.empty()) break;
        std::vector<Ref<Component>> comps;
        // Swapping leaves an empty queue for requests made by the hooks, which the next round
        // picks up.
        comps.swap(componentDestroyQueue_);
        for (Ref<Component>& r : comps) {
            if (Component* c = r.get()) destroyComponentNow(*c);
        }
        std::vector<Ref<GameObject>> objs;
        objs.swap(destroyQueue_);
        for (Ref<GameObject>& r : objs) {
            if (GameObject* o = r.get()) destroyNow(*o);
        }
    }
    // Closing gaps moves entries, so it must not happen while a hook loop walks the lists. Order
    // is kept and the stored indices are renumbered: in A, null, C the slot of C goes from 2 to 1.
    if (componentsHaveHoles_) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr),
                          components_.end());
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->registry_ = i;
        for (int k = 0; k < 3; ++k) {
            auto& list = hookLists_[k];
            list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
            for (size_t i = 0; i < list.size(); ++i) list[i]->hookSlot_[k] = i;
        }
        componentsHaveHoles_ = false;
    }
}

void Scene::addTemplate(std::string name, TemplateFactory factory) {
    templates_[std::move(name)] = std::move(factory);
}

bool Scene::hasTemplate(std::string_view name) const {
    return templates_.find(name) != templates_.end();
}

GameObject& Scene::instantiate(std::string_view name, const vec3& position, const quat& rotation,
                               GameObject* parent) {
    auto it = templates_.find(name);
    // Thrown before beginDefer, so a wrong name leaves the build depth untouched.
    if (it == templates_.end()) {
        throw std::invalid_argument("unknown template '" + std::string(name) + "'");
    }
    beginDefer();
    // The guard ends the build as the function returns, after the pose below is set. Inside a
    // larger build the hooks wait for that one to end.
    DeferGuard guard{[this] { endDefer(); }};
    GameObject& root = it->second(*this);
    if (parent) root.transform().setParent(&parent->transform(), false);
    root.transform().setPositionAndRotation(position, rotation);
    return root;
}

GameObject& Scene::instantiate(std::string_view name, GameObject* parent) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        throw std::invalid_argument("unknown template '" + std::string(name) + "'");
    }
    beginDefer();
    DeferGuard guard{[this] { endDefer(); }};
    GameObject& root = it->second(*this);
    if (parent) root.transform().setParent(&parent->transform(), false);
    return root;
}

// Keeps the builder for later reloads. It destroys nothing itself, and the reload listeners are
// called on a first load as well. The inner block ends the build, so creation hooks are done
// before the systems hear loaded().
void Scene::load(Builder builder) {
    builder_ = std::move(builder);
    for (auto& listener : reloadListeners_) listener();
    {
        beginDefer();
        DeferGuard guard{[this] { endDefer(); }};
        if (builder_) builder_(*this);
    }
    // A copy, because loaded() may create a system, and sortSystems then rebuilds systemOrder_
    // under the loop.
    const std::vector<SceneSystem*> systems = systemOrder_;
    for (SceneSystem* s : systems) s->loaded();
}

void Scene::reload() {
    // Within a frame only a flag is set, as the hook loops still hold pointers to the objects.
    // Several requests in one frame make a single reload.
    if (inFrame_) {
        reloadRequested_ = true;
    } else {
        reloadNow();
    }
}

void Scene::addReloadListener(std::function<void()> listener) {
    reloadListeners_.push_back(std::move(listener));
}

void Scene::reloadNow() {
    reloadRequested_ = false;
    const std::vector<SceneSystem*> systems = systemOrder_;
    for (SceneSystem* s : systems) s->onReload();
    // The survival mark is read on roots alone: a marked child under an unmarked root is destroyed
    // with it.
    for (GameObject* root : roots()) {
        if (!root->dontDestroyOnLoad_) destroyNow(*root);
    }
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    delayedDestroys_.clear();
    processDestroys();  // compacts the component list
    load(builder_);
}

void Scene::invoke(Component& owner, float seconds, std::function<void()> fn) {
    // A call made in a physics step counts from the fixed clock, but runInvokes compares against
    // game time. Asked for at fixed time 1.0 with 0.5 seconds, it runs in the first frame whose
    // time reaches 1.5.
    const double now = time_.inFixedStep ? time_.fixedTime : time_.time;
    invokes_.push_back({Ref<Component>(&owner), &owner, now + seconds, std::move(fn)});
}

void Scene::cancelInvokes(const Component& owner) {
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [&](const Invoke& i) { return i.ownerRaw == &owner; }),
                   invokes_.end());
}

// Due calls are moved out before any runs, so a call that schedules another, even with no delay,
// leaves it for the next frame. The sort runs them by due time, with ties in the order they were
// asked for.
void Scene::runInvokes() {
    std::vector<Invoke> due;
    for (size_t i = 0; i < invokes_.size();) {
        if (time_.time + 1e-7 >= invokes_[i].at) {
            due.push_back(std::move(invokes_[i]));
            invokes_.erase(invokes_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Invoke& a, const Invoke& b) { return a.at < b.at; });
    for (Invoke& i : due) {
        Component* owner = i.owner.get();
        // failed_ is tested here because the cancelInvokes in componentFailed cannot reach calls
        // already moved into `due`.
        if (owner && !owner->failed_ && i.fn) runHook(*owner, "a delayed call", [&] { i.fn(); });
    }
}

void Scene::runStarts() {
    // The size is read each time round, so components that a start hook brings to life get their
    // own start in the same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        if (!c) continue;
        // Cleared even when the component is off and start is skipped, so that refresh can queue
        // it again when it next comes on.
        c->startQueued_ = false;
        if (c->started_ || !c->live_) continue;
        c->started_ = true;
        runHook(*c, "start", [&] { c->start(); });
    }
    pendingStart_.clear();
}

// Systems with equal order() keep the map's order, which follows std::type_index and not creation.
void Scene::sortSystems() {
    systemOrder_.clear();
    for (auto& [type, s] : systems_) systemOrder_.push_back(s.get());
    std::stable_sort(
        systemOrder_.begin(), systemOrder_.end(),
        [](const SceneSystem* a, const SceneSystem* b) { return a->order() < b->order(); });
}

void Scene::tick(float unscaledDeltaTime) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    double renderSeconds = 0.0;
    inFrame_ = true;
    time_.unscaledDeltaTime = unscaledDeltaTime;
    // The cap applies after scaling: at scale 1 a frame of 0.5 seconds advances game time by a
    // third of a second, while unscaledTime gains the full 0.5.
    time_.deltaTime = std::min(unscaledDeltaTime * time_.timeScale, maximumDeltaTime);
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaledDeltaTime;
    ++time_.frameCount;

    // 1. Physics steps.
    while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-9) {
        // Time too short for a step carries over: with a step of 0.02 and both clocks at 0, a
        // frame of 0.05 runs two steps and leaves 0.01 for the next frame.
        time_.fixedTime += time_.fixedDeltaTime;
        const float frameDelta = time_.deltaTime;
        // Hooks that read deltaTime in a step get the step's length; the frame's own value is put
        // back afterwards.
        time_.deltaTime = time_.fixedDeltaTime;
        time_.inFixedStep = true;
        const std::vector<Component*>& fixed = hookLists_[1];
        // The count is fixed first, so components added by these hooks sit this round out, while
        // destroyed ones show up as null. Starts run after the physics steps, so a component has
        // its first fixedUpdate in a later frame than its start.
        const size_t n = fixed.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = fixed[i];
            if (c && c->live_ && c->started_) runHook(*c, "fixedUpdate", [&] { c->fixedUpdate(); });
        }
        // A system created by a hook joins in the next phase, not half-way through this one.
        const std::vector<SceneSystem*> systems = systemOrder_;
        for (SceneSystem* sys : systems) sys->fixedStep(time_.fixedDeltaTime);
        routines_.resumePhysicsStep();
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
        ++time_.fixedStepCount;
    }

    // 2. Input.
    input_.beginFrame();

    // 3. First-frame steps.
    runStarts();

    // 4. Per-frame hooks.
    {
        const std::vector<Component*>& updaters = hookLists_[0];
        const size_t n = updaters.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = updaters[i];
            if (c && c->live_ && c->started_) runHook(*c, "update", [&] { c->update(); });
        }
    }

    // 5. Routines, delayed calls, tweens and animation.
    routines_.resumeFrame();
    // Runs after the routines, so a call without delay made by a routine just resumed still fires
    // in this frame.
    runInvokes();
    {
        const std::vector<SceneSystem*> systems = systemOrder_;
        for (SceneSystem* sys : systems) sys->framePhase(time_.deltaTime);
    }

    // 6. After-update hooks.
    {
        const std::vector<Component*>& late = hookLists_[2];
        const size_t n = late.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = late[i];
            if (c && c->live_ && c->started_) runHook(*c, "lateUpdate", [&] { c->lateUpdate(); });
        }
    }
    {
        const std::vector<SceneSystem*> systems = systemOrder_;
        for (SceneSystem* sys : systems) sys->afterLateUpdate(time_.deltaTime);
    }

    // 7. Render.
    if (render_) {
        const Clock::time_point r0 = Clock::now();
        render_();
        renderSeconds = std::chrono::duration<double>(Clock::now() - r0).count();
    }

    // 8. End of frame.
    routines_.resumeEndOfFrame();
    // All hook loops of the frame are over, so the lists may now be compacted.
    processDestroys();
    // From here a reload request is carried out at once, also one made from a system's frameEnd.
    inFrame_ = false;
    if (reloadRequested_) reloadNow();

    // 9. System frame ends.
    {
        const std::vector<SceneSystem*> systems = systemOrder_;
        for (SceneSystem* sys : systems) sys->frameEnd();
    }
    lastRenderSeconds_ = renderSeconds;
    lastTickSeconds_ = std::chrono::duration<double>(Clock::now() - began).count() - renderSeconds;
}

void Scene::setStrict(bool strict) {
    strict_ = strict;
    if (strict) {
        routines_.setFaultHandler({});
        return;
    }
    // The scheduler resumes routines outside runHook, so their exceptions need this separate way
    // to componentFailed. Rethrowing is how the text is got out of the exception_ptr.
    routines_.setFaultHandler([this](Component& owner, std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            componentFailed(owner, "a routine", x.what());
        } catch (...) {
            componentFailed(owner, "a routine", "an exception of an unknown type");
        }
    });
}

namespace {
// "game::Tree" reads as "Tree" in a report.
std::string typeNameOf(const Component& c) {
    // Component has virtual functions, so typeid gives the type of the actual object behind the
    // reference.
    const char* raw = typeid(c).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : raw;
    // The demangled name is allocated with malloc and has to be freed here; on failure the pointer
    // is null, which free accepts.
    std::free(plain);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace

void Scene::componentFailed(Component& c, std::string_view hook, std::string_view what) {
    // Set before anything else runs, so if onDisable throws during the refresh below, the second
    // failure ends here and the component is reported once.
    if (c.failed_) return;
    c.failed_ = true;
    const ComponentFault fault{typeNameOf(c), c.gameObject().name(), std::string(hook),
                               std::string(what)};
    log_.write(fault.component + " on '" + fault.object + "' failed in " + fault.hook + ": " +
               fault.what + "; that component is switched off and play goes on");
    if (faultListener_) faultListener_(fault);
    routines_.stopOwner(c);
    cancelInvokes(c);
    refresh(c);
}

// With no component to mark as failed, a callback that throws again is reported again.
void Scene::callbackFailed(std::string_view source, std::string_view object, std::string_view hook,
                           std::string_view what) {
    const ComponentFault fault{std::string(source), std::string(object), std::string(hook),
                               std::string(what)};
    log_.write(fault.component + " on '" + fault.object + "' failed in " + fault.hook + ": " +
               fault.what + "; play goes on");
    if (faultListener_) faultListener_(fault);
}

void Scene::quit() {
    // Components created by these hooks are not visited.
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->live_) runHook(*c, "onApplicationQuit", [&] { c->onApplicationQuit(); });
    }
}

// Returns the first match in objects_, whose order changes as objects are destroyed, so among
// equal names it need not be the oldest.
GameObject* Scene::find(std::string_view name, bool includeInactive) const {
    for (const auto& o : objects_) {
        if (o->pendingDestroy_) continue;
        if (!includeInactive && !o->activeInHierarchy_) continue;
        if (o->name_ == name) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::findWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (!o->pendingDestroy_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    }
    return out;
}

// Returns a separate list, so callers can destroy roots while walking it even though objects_ is
// being reordered.
std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (!o->transform().parent()) out.push_back(o.get());
    }
    return out;
}

}  // namespace eng
