/*
 * Chooses what the app plays, turning an island path or the test flag into a scene builder.
 */
#include "app/played_scene.h"

#include "app/data_files.h"
#include "app/test_scene.h"
#include "content/island_data.h"
#include "content/island_scene.h"

namespace app {

std::filesystem::path islandFile(const std::filesystem::path& island) {
    return island.empty() ? findDataFile("island.json", dataFolders(runningExecutable())) : island;
}

eng::Scene::Builder playedScene(const std::filesystem::path& island, bool testScene) {
    if (testScene) return [](eng::Scene& scene) { buildTestScene(scene); };
    // The file is read during this call, so bad data throws before any building starts.
    return content::islandScene(content::loadIslandFile(islandFile(island).string()));
}

}  // namespace app
