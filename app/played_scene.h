#pragma once

#include "engine/core/scene.h"

namespace app {

// The scene the app plays. The island board takes this place when the game
// provides its builder; until then the test island stands in.
eng::Scene::Builder playedScene();

}  // namespace app
