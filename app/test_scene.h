#pragma once

#include "engine/core/scene.h"

namespace app {

struct TestSceneOptions {
    int columns = 7;
    int rows = 9;
    int props = 12;  // trees, rocks and a hut, placed on free tiles
};

// A small, bright low-poly island to play in until the board scene exists: a
// grid of grass tiles on a rocky base in the sea, trees and rocks, a hut, a
// figure that idles in the middle, a die, the sun and a camera over it all.
// Deterministic for given options and the scene's random seed.
void buildTestScene(eng::Scene& scene, const TestSceneOptions& options = {});

}  // namespace app
