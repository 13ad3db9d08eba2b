#pragma once

#include <string_view>
#include <vector>

#include "game/util/input/input_touch.h"

namespace eng {
class Scene;
}

namespace game {

// Touch queries that answer the same on every device: where there is a touch
// screen the engine's touches pass through; elsewhere the mouse makes one
// simulated touch (SimulateTouchWithMouse).
class InputController {
  public:
    // The engine's one virtual button is "Fire1", the primary pointer; any
    // other name throws std::invalid_argument naming it.
    static bool GetButton(eng::Scene& scene, std::string_view buttonName);
    static bool GetButtonDown(eng::Scene& scene, std::string_view buttonName);
    static bool GetButtonUp(eng::Scene& scene, std::string_view buttonName);
    // Button 0 is the primary pointer; the engine reports no other button.
    static bool GetMouseButton(eng::Scene& scene, int button);
    static bool GetMouseButtonDown(eng::Scene& scene, int button);
    static bool GetMouseButtonUp(eng::Scene& scene, int button);

    static int TouchCount(eng::Scene& scene);
    // With a touch screen, touch `index` (std::out_of_range past the end);
    // otherwise the simulated touch, whatever `index`, and std::logic_error
    // when there is none: check TouchCount first.
    static InputTouch GetTouch(eng::Scene& scene, int index);
    static std::vector<InputTouch> Touches(eng::Scene& scene);
};

}  // namespace game
