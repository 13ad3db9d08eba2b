/*
 * Takes the light's direction from its object's transform and keeps it in the scene's view
 * registry from onEnable until onDisable.
 */
#include "engine/view/light.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/view/view_registry.h"

namespace eng {

vec3 Light::direction() const {
    return transform().forward();
}

void Light::awake() {
    serial_ = scene().system<ViewRegistry>().nextSerial();
}

void Light::onEnable() {
    scene().system<ViewRegistry>().add(*this);
}

void Light::onDisable() {
    if (auto* r = scene().findSystem<ViewRegistry>()) r->remove(*this);
}

}  // namespace eng
