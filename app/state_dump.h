#pragma once

#include <filesystem>

namespace eng {
class Scene;
}

namespace app {

// Writes what a test or a person needs to see of a run, as JSON: the player's
// tile and position, the steps, the stock by item name, the owned dice, the lit
// tiles and each objective's state. Throws std::runtime_error when the file
// cannot be written.
void dumpState(const eng::Scene& scene, const std::filesystem::path& file);

}  // namespace app
