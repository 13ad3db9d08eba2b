/*
 * Builds a touch from the primary pointer on demand. FakeTouch() calls update(), which measures
 * the pointer's travel, lets getPhase() choose a phase and stores what createTouch() makes of it,
 * or clears the touch when there is no phase.
 */
#include "game/util/input/simulate_touch_with_mouse.h"

namespace game {

const std::optional<InputTouch>& SimulateTouchWithMouse::FakeTouch() {
    update();
    return fakeTouch;
}

void SimulateTouchWithMouse::update() {
    const float now = static_cast<float>(scene_.time().time);
    // The scene time marks the frame. A second pass would measure a travel of zero and turn a
    // Moved touch into Stationary. The starting value of -1 lets a frame at time 0 through.
    if (now == lastUpdateTime) return;
    lastUpdateTime = now;
    const eng::vec2 pointer = scene_.input().pointerPosition();
    const eng::vec3 position(pointer.x, pointer.y, 0.0f);
    const eng::vec3 delta = position - prevMousePos;
    prevMousePos = position;
    const std::optional<eng::TouchPhase> phase = getPhase(delta);
    if (phase) {
        fakeTouch = createTouch(*phase, delta);
    } else {
        fakeTouch.reset();
    }
}

std::optional<eng::TouchPhase> SimulateTouchWithMouse::getPhase(const eng::vec3& delta) const {
    const eng::Input& in = scene_.input();
    // Tested before the held state, so the frame of the press reports Began.
    if (in.pointerDown()) return eng::TouchPhase::Began;
    if (in.pointerHeld()) {
        // Compares squared lengths: 0.01 stands for a travel of 0.1 pixels.
        return glm::dot(delta, delta) < 0.01f ? eng::TouchPhase::Stationary
                                              : eng::TouchPhase::Moved;
    }
    if (in.pointerUp()) return eng::TouchPhase::Ended;
    return std::nullopt;
}

InputTouch SimulateTouchWithMouse::createTouch(eng::TouchPhase phase,
                                               const eng::vec3& delta) const {
    InputTouch t;
    t.fingerId = 0;
    t.position = scene_.input().pointerPosition();
    t.rawPosition = t.position;
    t.deltaPosition = {delta.x, delta.y};
    t.deltaTime = scene_.time().deltaTime;
    t.tapCount = 1;
    t.phase = phase;
    t.type = InputTouch::Type::Indirect;
    return t;
}

}  // namespace game
