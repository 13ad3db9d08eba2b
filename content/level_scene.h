#pragma once

#include "engine/core/scene.h"

namespace content {

// A small level-based scene, beside the island: three levels, each a floating
// platform under its own sky, that a player ends with a win or a loss from two
// buttons; the first shown level walks through a two-step scripted tutorial.
// A win moves on to the next level, a loss plays the same one again. It is
// where the shell's level flow runs as a whole, since the island has no levels.
//
// Objects a test reaches by name: "LevelText" (the tutorial message), the
// buttons "Next", "Win" and "Lose", and the level objects "LEVEL_<nn>".
eng::Scene::Builder levelScene();

}  // namespace content
