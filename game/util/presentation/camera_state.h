#pragma once

namespace game {

// Which entry of a follow camera's list it frames; the value is the index.
enum class CameraState : int { NormalCamera = 0, AngelCamera = 1, DevilCamera = 2 };

}  // namespace game
