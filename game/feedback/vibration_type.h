/*
 * Lists the kinds of vibration that AudioManager::MakeVibrate accepts.
 */
#pragma once

namespace game {

enum class VibrationType : int { Light = 0, Low = 1, Medium = 2, Custom = 3 };

}  // namespace game
