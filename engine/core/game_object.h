/*
 * Ties a transform and a set of owned components to one object and answers typed lookups over
 * them. Adding a component builds it, notes the hooks its type overrides, and then hands it to the
 * scene through `attach`. Lookups use `dynamic_cast`, so asking for a base type also finds derived
 * ones; the wider searches repeat the same lookup along the transform's children or parents.
 * Activation has two flags, the object's own wish and the result for the whole hierarchy, and the
 * second is left to the scene.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace eng {

// One object of the scene: a name, a tag, a layer, an active flag of its own, a
// transform with parent and children, and the components it owns.
class GameObject : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    // Kept through scene reloads.
    void setDontDestroyOnLoad(bool keep) { dontDestroyOnLoad_ = keep; }
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    bool pendingDestroy() const { return pendingDestroy_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        // Set before `attach`, because until then the mask claims every hook. `T` is exactly the
        // type built, so no further derived override can be missed.
        ref.hooks_ = hooksOf<T>();
        attach(std::move(owned));
        return ref;
    }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            // A component marked for destruction may still be in the list, but lookups no longer
            // find it.
            if (c->pendingDestroy_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (c->pendingDestroy_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }

    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search for its whole branch, even when it holds a match
        // itself.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (const Transform* child : transform_.children()) {
            if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        // Results keep tree order: this object's matches, then each child's branch in turn.
        collectInChildren<T>(out, includeInactive);
        return out;
    }

    template <class T>
    T* getComponentInParent() const {
        // Starts at this object, and takes no notice of active flags on the way up.
        for (const GameObject* o = this; o; o = o->parentObject()) {
            if (T* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }

    GameObject* parentObject() const {
        return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Every hook any component ever added here overrides (never narrowed).
    uint32_t hooks() const { return hooks_; }

    // Calls `onMessage(name)` on every live component; true if one handled it.
    bool sendMessage(std::string_view name);

private:
    friend class Scene;
    GameObject(Scene& scene, std::string name);
    void attach(std::unique_ptr<Component> component);

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (const Transform* child : transform_.children()) {
            child->gameObject().collectInChildren<T>(out, includeInactive);
        }
    }

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Starts false although `activeSelf_` starts true: a new object does not count as active until
    // the scene has worked out its state.
    bool activeInHierarchy_ = false;
    bool dontDestroyOnLoad_ = false;
    bool pendingDestroy_ = false;
    size_t slot_ = 0;  // position in the scene's object list
    uint32_t hooks_ = 0;
    // Declared before the components, so it is destroyed after them and still exists while their
    // destructors run.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Defined down here because it needs the complete `GameObject`, which is only declared where
// `Component` is.
template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

}  // namespace eng
