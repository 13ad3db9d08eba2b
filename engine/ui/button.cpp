/*
 * Pointer events run the matching chain directly, with no interactable check here.
 */
#include "engine/ui/button.h"

namespace eng {

void Button::pointerDown(vec2 /*screenPoint*/) {
    onDown.invoke();
}

void Button::pointerClick() {
    onClick.invoke();
}

}  // namespace eng
