#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/callback_chain.h"
#include "game/util/input/type_of_controls.h"

namespace eng {
class EventSystem;
}

namespace game {

// What a drag notification carries: where the pointer is, in screen pixels.
struct PointerEventData {
    eng::vec2 position{0.0f};
};

// Turns drag gestures into a normalised drag direction, constrained by
// `typeControls`, and publishes it. The reference point trails the finger, so
// holding still after a swipe fades the direction out instead of keeping it.
//
// The interface does not send drag notifications by itself, so the controller
// feeds itself from the pointer: a press on its element (anywhere, for an
// object without a RectTransform) that then moves more than `dragThreshold`
// pixels begins a drag; every later frame of the held pointer is a drag step;
// the release ends it.
class DragController : public eng::Component {
  public:
    TypeOfControls typeControls = TypeOfControls::OnlyHorizontal;
    eng::Ref<eng::EventSystem> eventSys;  // not read
    eng::CallbackChain<eng::vec3> dragStart, dragEnd, mainDrag;
    float dragThreshold = 10.0f;

    void OnBeginDrag(const PointerEventData& eventData);
    // Throws std::out_of_range for a `typeControls` that is not a control type.
    void OnDrag(const PointerEventData& eventData);
    void OnEndDrag(const PointerEventData& eventData);

    // While playing, letting go of the move resets the direction.
    void SetMovingStatus(bool status);
    void Dragging() {}

    eng::vec3 DirectionMain() const { return directionMain; }
    eng::vec2 LastPosition() const { return lastPosition; }

    void update() override;
    void onDisable() override;

  private:
    eng::vec2 lastPosition{0.0f};
    eng::vec3 directionMain{0.0f};

    bool pressed_ = false;
    bool dragging_ = false;
    eng::vec2 pressPosition_{0.0f};
};

}  // namespace game
