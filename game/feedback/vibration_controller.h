#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace game {

// Turns the switchboard's vibration requests into device vibrations.
class VibrationController : public eng::Component {
public:
    static VibrationController* instance;

    void awake() override;
    void onDestroy() override;

    void CustomVibrate(int64_t milliseconds);
    void LightVibrate();      // a 15 ms pulse
    void MediumVibrate();     // a 25 ms pulse
    void VeryLightVibrate();  // the device's default vibration
    void TapCancelVibrate();
};

}  // namespace game
