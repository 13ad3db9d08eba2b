#pragma once

namespace game {

// The coarse state of the game shell.
enum class GameState : int { Splash = 0, BeforePlay = 1, Play = 2, Closed = 3, Win = 4, Loss = 5 };

}  // namespace game
