/*
 * Passes activation changes and new components on to the scene, and offers a named message to the
 * object's live components.
 */
#include "engine/core/game_object.h"

#include "engine/core/scene.h"

namespace eng {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_->updateActiveInHierarchy(*this);
}

void GameObject::attach(std::unique_ptr<Component> component) {
    scene_->attachComponent(*this, std::move(component));
}

bool GameObject::sendMessage(std::string_view name) {
    bool handled = false;
    // The size is read again on each turn and items are reached by index, so a handler may
    // lengthen the list.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->isActiveAndEnabled()) continue;
        bool took = false;
        c->scene().runHook(*c, "a clip event", [&] { took = c->onMessage(name); });
        handled = handled || took;
    }
    return handled;
}

}  // namespace eng
