/*
 * Registers each selectable with the scene's UiRegistry on awake and picks the graphic and colour
 * that show its state; being disabled wins over being pressed.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_registry.h"

namespace eng {

void Selectable::awake() {
    scene().system<UiRegistry>().add(*this);
}

Graphic* Selectable::tintedGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return getComponent<Graphic>();
}

vec4 Selectable::tint(bool pressed) const {
    if (!interactable_) return disabledColor;
    return pressed ? pressedColor : normalColor;
}

}  // namespace eng
