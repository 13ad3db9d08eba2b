#pragma once

#include <cstddef>  // handle.h uses size_t without including it

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {

class Graphic;

// What the event system hands the pointer to: the nearest one on or above the
// interface element the pointer is over. While not interactable it still
// takes the pointer (so nothing behind it does) but ignores it, and its
// target graphic is drawn dimmed.
class Selectable : public Component {
  public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }

    // Tinted by the state; defaults to the first graphic on this object.
    Ref<Graphic> targetGraphic;
    vec4 normalColor{1.0f};
    vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Lets an object with no graphic of its own take the pointer over its box.
    bool raycastTarget = true;

    Graphic* tintedGraphic() const;
    vec4 tint(bool pressed) const;
    // Interactable and live.
    bool acceptsPointer() const { return interactable_ && isActiveAndEnabled(); }

    void awake() final;

    // Raised by the event system, only while `acceptsPointer()`.
    virtual void pointerDown(vec2 /*screenPoint*/) {}
    virtual void pointerDrag(vec2 /*screenPoint*/) {}
    virtual void pointerClick() {}

  private:
    bool interactable_ = true;
};

}  // namespace eng
