#include "game/shell/level_manager.h"

#include "engine/core/scene.h"
#include "engine/motion/tween_system.h"
#include "engine/services/key_value_store.h"
#include "game/shell/ui_manager.h"

namespace game {

LevelManager* LevelManager::Instance = nullptr;

int LevelManager::LevelIndex(eng::Scene& scene) {
    return scene.system<eng::KeyValueStore>().getInt(UiManager::LvlName, 0);
}

void LevelManager::setLevelIndex(eng::Scene& scene, int index) {
    scene.system<eng::KeyValueStore>().setInt(UiManager::LvlName, index);
}

int LevelManager::LevelDisplay(eng::Scene& scene) {
    return scene.system<eng::KeyValueStore>().getInt(UiManager::LvlDisplay, 1);
}

void LevelManager::setLevelDisplay(eng::Scene& scene, int shown) {
    scene.system<eng::KeyValueStore>().setInt(UiManager::LvlDisplay, shown);
}

void LevelManager::awake() {
    Instance = this;
    // A level starts from a still scene: nothing left over from the last one
    // may finish and call back into it.
    scene().system<eng::TweenSystem>().killAll(false);
}

void LevelManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace game
