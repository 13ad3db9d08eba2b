#pragma once

#include <filesystem>

#include "engine/core/scene.h"

namespace app {

// The scene the app plays: the island from its data file (the built-in one
// when `island` is empty), or the small engine test scene. Bad island data
// throws content::ContentError naming the file, the JSON path and the reason.
eng::Scene::Builder playedScene(const std::filesystem::path& island, bool testScene);

// The island file the app plays: `island`, or the built-in one when empty.
std::filesystem::path islandFile(const std::filesystem::path& island);

}  // namespace app
