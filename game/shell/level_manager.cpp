#include "game/shell/level_manager.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "engine/core/scene.h"
#include "engine/motion/tween_system.h"
#include "engine/services/key_value_store.h"
#include "game/shell/level_properties.h"
#include "game/shell/render_settings.h"
#include "game/shell/ui_manager.h"

namespace game {

LevelManager* LevelManager::Instance = nullptr;

namespace {

// Levels start many short tweens at once (pickups, popping texts).
constexpr size_t kLevelTweenCapacity = 1000;

}  // namespace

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

std::string LevelManager::shownNumberText(int shown) {
    // printf's width counts the sign, so "%02d" would give "-3": pad the
    // magnitude instead.
    const long long magnitude = shown < 0 ? -static_cast<long long>(shown) : shown;
    char digits[24];
    std::snprintf(digits, sizeof digits, "%s%02lld", shown < 0 ? "-" : "", magnitude);
    return digits;
}

std::string LevelManager::levelObjectName(int shown) {
    return "LEVEL_" + shownNumberText(shown);
}

void LevelManager::awake() {
    Instance = this;
    // A level starts from a still scene: nothing left over from the last one
    // may finish and call back into it.
    scene().system<eng::TweenSystem>().killAll(false);
}

void LevelManager::start() {
    if (spawnOnStart) LevelStartCall();
}

void LevelManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LevelManager::LevelStartCall() {
    // Meshes, materials and clips are shared pointers that free themselves
    // when their last user lets go, so there is nothing to ask the engine to
    // unload here.
    SpawnLevel();
    scene().system<eng::TweenSystem>().setCapacity(kLevelTweenCapacity);
    if (UiManager* ui = UiManager::Instance) {
        const eng::Ref<LevelManager> self(this);
        ui->onBeforePlayStartExtraCalls.add([self] {
            if (LevelManager* m = self.get()) m->CallsOnPlayClicked();
        });
        ui->levelStartExtraCalls.add([self] {
            if (LevelManager* m = self.get()) m->CallsToHappenOnPlayStateSwitch();
        });
    }
}

void LevelManager::SpawnLevel() {
    eng::Scene& s = scene();
    const int index = LevelIndex(s);
    const int count = static_cast<int>(AllLevelPrefabs.size());
    LevelProperties* level =
        index >= 0 && index < count ? AllLevelPrefabs[static_cast<size_t>(index)].get() : nullptr;
    if (!level) {
        throw std::out_of_range("LevelManager: the saved level index (\"" +
                                std::string(UiManager::LvlName) + "\" = " + std::to_string(index) +
                                ") names no level of the " + std::to_string(count) + "-level list");
    }
    ThisLevel = level;
    level->gameObject().setActive(true);
    if (level->environmentRenderSettings) level->environmentRenderSettings->SetMats(s);
    if (!level->initLevelStuff.empty()) level->initLevelStuff.invoke();
    if (UiManager* ui = UiManager::Instance) {
        if (eng::GameObject* cover = ui->allCanvas.loading.get()) cover->setActive(false);
    }
    level->gameObject().setName(levelObjectName(LevelDisplay(s)));
}

void LevelManager::contribute(eng::RenderFrame& frame) const {
    if (const RenderSettings* rs = scene().findSystem<RenderSettings>()) rs->apply(frame);
}

}  // namespace game
