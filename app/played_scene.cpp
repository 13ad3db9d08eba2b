#include "app/played_scene.h"

#include "app/test_scene.h"

namespace app {

eng::Scene::Builder playedScene() {
    return [](eng::Scene& scene) { buildTestScene(scene); };
}

}  // namespace app
