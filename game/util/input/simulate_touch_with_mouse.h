#pragma once

#include <optional>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "game/util/input/input_touch.h"

namespace game {

// One touch made out of the mouse, for devices without a touch screen, so the
// touch queries of the shell work the same on a desktop. One per scene, made
// on first use. Every query refreshes it first; the refresh happens at most
// once per frame, so two queries in one frame see the same touch.
class SimulateTouchWithMouse : public eng::SceneSystem {
  public:
    explicit SimulateTouchWithMouse(eng::Scene& scene) : scene_(scene) {}

    static SimulateTouchWithMouse& Instance(eng::Scene& scene) {
        return scene.system<SimulateTouchWithMouse>();
    }

    // Absent while the primary button does nothing.
    const std::optional<InputTouch>& FakeTouch();
    void update();

    // Whether this device reads a touch screen; the wrapper then passes the
    // engine's touches through and simulates nothing. Desktops and headless
    // runs have none.
    bool touchSupported = false;

    float lastUpdateTime = -1.0f;
    eng::vec3 prevMousePos{0.0f};

  private:
    std::optional<eng::TouchPhase> getPhase(const eng::vec3& delta) const;
    InputTouch createTouch(eng::TouchPhase phase, const eng::vec3& delta) const;

    eng::Scene& scene_;
    std::optional<InputTouch> fakeTouch;
};

}  // namespace game
