#include "app/played_scene.h"

#include "app/data_files.h"
#include "app/test_scene.h"
#include "content/island_data.h"
#include "content/island_scene.h"

namespace app {

eng::Scene::Builder playedScene(const std::filesystem::path& island, bool testScene) {
    if (testScene) return [](eng::Scene& scene) { buildTestScene(scene); };
    const std::filesystem::path file =
        island.empty() ? findDataFile("island.json", dataFolders(runningExecutable())) : island;
    return content::islandScene(content::loadIslandFile(file.string()));
}

}  // namespace app
