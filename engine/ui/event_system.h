#pragma once

#include <cstddef>  // handle.h uses size_t without including it

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {

class Canvas;
class GameObject;
class Scene;
class Selectable;

// What the pointer is over on the screen-space interface: the topmost
// element holding a raycast target under the point, and the nearest live
// selectable on or above it (which may be non-interactable). World-space
// canvases do not take the pointer; their taps go through colliders.
struct UiHit {
    GameObject* object = nullptr;
    Selectable* handler = nullptr;
    explicit operator bool() const { return object != nullptr; }
};
UiHit raycastUi(Scene& scene, vec2 screenPoint);

// The scene's interface input, one per scene. Each frame it reads the pointer
// once: a press on an interactable selectable selects it and presses it (a
// press elsewhere clears the selection); a release over the same one it was
// pressed on clicks it; a held press drags a slider. The callbacks run in this
// component's per-frame step. A press also taps the scene: the first collider
// (triggers included) on the main camera's ray through the pointer raises
// `onTap` on the live components of its object.
//
// The state is read on demand too, so a component whose per-frame step runs
// before this one still sees this frame's selection and pointer.
class EventSystem : public Component {
  public:
    // The live event system of the scene, or null.
    static EventSystem* current(Scene& scene);

    // Whether the mouse pointer, or the touch with this finger, is over an
    // element of the interface right now.
    bool isPointerOverGameObject() const;
    bool isPointerOverGameObject(int fingerId) const;

    GameObject* currentSelectedGameObject() const;
    void setSelectedGameObject(GameObject* object);
    // The selectable pressed and not yet released, if it still takes the pointer.
    Selectable* pressed() const;

    // Layers the scene tap's ray may hit, within the main camera's culling mask.
    int sceneTapLayerMask = ~0;
    // A press over the interface does not tap the scene behind it.
    bool sceneTapsBlockedByUi = false;

    void awake() final;
    void update() override;

  private:
    void readPointer() const;
    void tapScene();

    // Per-frame pointer state; read lazily by the queries.
    mutable long readFrame_ = -1;
    mutable Ref<Selectable> pressed_;
    mutable Ref<GameObject> selected_;
    mutable Ref<Selectable> downOn_;
    mutable Ref<Selectable> clicked_;
    mutable Ref<Selectable> dragged_;
    mutable bool pressedOverUi_ = false;
};

}  // namespace eng
