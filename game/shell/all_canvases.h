/*
 * Groups handles to the shell's screens and the loading cover in one plain struct, so that code
 * holding it can reach each screen directly.
 */
#pragma once

#include "engine/core/handle.h"

namespace eng {
class GameObject;
}

namespace game {

class GameOverCanvas;
class HomeCanvas;
class PersistentCanvas;
class PlayCanvas;
class SuccessCanvas;

// The screens of the scene.
struct AllCanvases {
    eng::Ref<HomeCanvas> home;
    eng::Ref<PlayCanvas> playArea;
    eng::Ref<SuccessCanvas> success;
    eng::Ref<GameOverCanvas> gameOver;
    eng::Ref<PersistentCanvas> persistent;
    eng::Ref<eng::GameObject> loading;
};

}  // namespace game
