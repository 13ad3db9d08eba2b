/*
 * Turns the held pointer into drag steps and publishes a direction for each. update() decides
 * which handler runs from the press state it keeps, and the handlers pass the result to the
 * callback chains. lastPosition links the steps: OnBeginDrag sets it, and OnDrag measures from it
 * and then moves it towards the pointer.
 */
#include "game/util/input/drag_controller.h"

#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/ui_manager.h"

namespace game {

void DragController::OnBeginDrag(const PointerEventData& eventData) {
    lastPosition = eventData.position;
    dragStart.invoke(eng::vec3(eventData.position, 0.0f));
}

void DragController::OnEndDrag(const PointerEventData& eventData) {
    dragEnd.invoke(eng::vec3(eventData.position, 0.0f));
}

void DragController::OnDrag(const PointerEventData& eventData) {
    eng::vec3 d(eventData.position - lastPosition, 0.0f);
    const float length = glm::length(d);
    // Normalising comes before the axis is dropped, so an offset of (3, 4) gives (0.6, 0.8) and
    // OnlyHorizontal publishes 0.6, not 1.
    d = length > 0.00001f ? d / length : eng::vec3(0.0f);
    switch (typeControls) {
        case TypeOfControls::OnlyHorizontal:
            d.y = 0.0f;
            break;
        case TypeOfControls::OnlyVertical:
            d.x = 0.0f;
            break;
        // Screen up becomes the world's forward axis.
        case TypeOfControls::UniDirectional:
            d = eng::vec3(d.x, 0.0f, d.y);
            break;
        default:
            // Thrown before directionMain and lastPosition change, so both keep their earlier
            // values.
            throw std::out_of_range(
                "DragController on \"" + gameObject().name() + "\": typeControls " +
                std::to_string(static_cast<int>(typeControls)) + " is not a control type");
    }
    directionMain = d;
    // At 0.02 seconds a frame the reference point covers 8% of the gap; the clamp keeps a long
    // frame from overshooting the pointer.
    const float t = eng::clamp01(4.0f * time().deltaTime);
    lastPosition += (eventData.position - lastPosition) * t;
    mainDrag.invoke(directionMain);
}

void DragController::SetMovingStatus(bool status) {
    if (UiManager::IsPlaying() && !status) directionMain = eng::vec3(0.0f);
}

void DragController::update() {
    const eng::Input& in = scene().input();
    const PointerEventData event{in.pointerPosition()};
    if (in.pointerDown()) {
        const eng::RectTransform* rect = getComponent<eng::RectTransform>();
        pressed_ = !rect || rect->screenRect().contains(event.position);
        dragging_ = false;
        pressPosition_ = event.position;
        return;
    }
    if (pressed_ && in.pointerHeld()) {
        if (!dragging_) {
            if (glm::length(event.position - pressPosition_) <= dragThreshold) return;
            dragging_ = true;
            OnBeginDrag(event);
        }
        // Also runs in the frame the drag begins, where the offset is still zero, so the first
        // published direction is zero.
        OnDrag(event);
        return;
    }
    if (pressed_ && in.pointerUp()) {
        if (dragging_) OnEndDrag(event);
        pressed_ = false;
        dragging_ = false;
    }
}

void DragController::onDisable() {
    // A press from before the switch-off cannot carry on as a drag afterwards; dragEnd is not
    // invoked here.
    pressed_ = false;
    dragging_ = false;
}

}  // namespace game
