/*
 * Answers button and touch queries from the scene's input. Button queries read the primary pointer
 * directly. Touch queries first ask the scene's SimulateTouchWithMouse whether touches are
 * supported, then either convert the engine's touches or hand out the one simulated touch.
 * TouchCount, GetTouch and Touches branch on the same flag, so within a frame they agree on the
 * source.
 */
#include "game/util/input/input_controller.h"

#include <stdexcept>
#include <string>

#include "engine/core/scene.h"
#include "game/util/input/simulate_touch_with_mouse.h"

namespace game {

namespace {

// Runs before the pointer is read, so a misspelt name fails on the first call and not only once
// something is pressed.
void checkButton(std::string_view name) {
    if (name != "Fire1") {
        throw std::invalid_argument("InputController: no virtual button named \"" +
                                    std::string(name) + "\"");
    }
}

// Fills the wrapper's touch from the engine's: the raw position equals the position, the tap count
// is fixed at 1, and the time step is the scene's frame time, the same for each touch.
InputTouch fromEngine(const eng::Scene& scene, const eng::Touch& t) {
    InputTouch out;
    out.fingerId = t.fingerId;
    out.position = t.position;
    out.rawPosition = t.position;
    out.deltaPosition = t.deltaPosition;
    out.deltaTime = scene.time().deltaTime;
    out.tapCount = 1;
    out.phase = t.phase;
    out.type = InputTouch::Type::Direct;
    return out;
}

SimulateTouchWithMouse& simulated(eng::Scene& scene) {
    return SimulateTouchWithMouse::Instance(scene);
}

}  // namespace

bool InputController::GetButton(eng::Scene& scene, std::string_view buttonName) {
    checkButton(buttonName);
    return scene.input().pointerHeld();
}

bool InputController::GetButtonDown(eng::Scene& scene, std::string_view buttonName) {
    checkButton(buttonName);
    return scene.input().pointerDown();
}

bool InputController::GetButtonUp(eng::Scene& scene, std::string_view buttonName) {
    checkButton(buttonName);
    return scene.input().pointerUp();
}

bool InputController::GetMouseButton(eng::Scene& scene, int button) {
    // Any other button number gives false and does not throw, unlike an unknown button name.
    return button == 0 && scene.input().pointerHeld();
}

bool InputController::GetMouseButtonDown(eng::Scene& scene, int button) {
    return button == 0 && scene.input().pointerDown();
}

bool InputController::GetMouseButtonUp(eng::Scene& scene, int button) {
    return button == 0 && scene.input().pointerUp();
}

int InputController::TouchCount(eng::Scene& scene) {
    SimulateTouchWithMouse& sim = simulated(scene);
    if (sim.touchSupported) return scene.input().touchCount();
    return sim.FakeTouch() ? 1 : 0;
}

InputTouch InputController::GetTouch(eng::Scene& scene, int index) {
    SimulateTouchWithMouse& sim = simulated(scene);
    if (sim.touchSupported) {
        const std::vector<eng::Touch>& touches = scene.input().touches();
        // The sign is tested before the cast to size_t below, which would turn -1 into a huge
        // index. With two touches, 0 and 1 pass and 2 throws.
        if (index < 0 || index >= static_cast<int>(touches.size())) {
            throw std::out_of_range("InputController::GetTouch: no touch " + std::to_string(index) +
                                    " (there are " + std::to_string(touches.size()) + ")");
        }
        return fromEngine(scene, touches[static_cast<size_t>(index)]);
    }
    // FakeTouch() refreshes the simulated touch before returning it, so no separate update call is
    // needed.
    const std::optional<InputTouch>& fake = sim.FakeTouch();
    if (!fake) {
        throw std::logic_error("InputController::GetTouch: the mouse makes no touch in this frame");
    }
    return *fake;
}

std::vector<InputTouch> InputController::Touches(eng::Scene& scene) {
    SimulateTouchWithMouse& sim = simulated(scene);
    std::vector<InputTouch> out;
    if (sim.touchSupported) {
        // Keeps the engine's order, so entry i matches GetTouch(scene, i) in the same frame.
        for (const eng::Touch& t : scene.input().touches()) out.push_back(fromEngine(scene, t));
    } else if (const std::optional<InputTouch>& fake = sim.FakeTouch()) {
        out.push_back(*fake);
    }
    return out;
}

}  // namespace game
