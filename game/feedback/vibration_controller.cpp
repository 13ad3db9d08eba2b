/*
 * Forwards each vibration request to the scene's vibration system, through a static pointer to the
 * controller that woke last.
 */
#include "game/feedback/vibration_controller.h"

#include "engine/core/scene.h"
#include "engine/services/vibration.h"

namespace game {

VibrationController* VibrationController::instance = nullptr;

// A later controller takes over the pointer. The check in onDestroy then keeps the earlier one
// from clearing it when it goes.
void VibrationController::awake() { instance = this; }

void VibrationController::onDestroy() {
    if (instance == this) instance = nullptr;
}

void VibrationController::CustomVibrate(int64_t milliseconds) {
    scene().system<eng::Vibration>().vibrate(milliseconds);
}
void VibrationController::LightVibrate() { scene().system<eng::Vibration>().shortPulse(); }
void VibrationController::MediumVibrate() { scene().system<eng::Vibration>().mediumPulse(); }
void VibrationController::VeryLightVibrate() { scene().system<eng::Vibration>().vibrateDefault(); }
void VibrationController::TapCancelVibrate() { scene().system<eng::Vibration>().cancel(); }

}  // namespace game
