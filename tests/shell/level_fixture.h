#pragma once

// A small level-based scene: the game-state manager, a level manager with a
// few level objects and a loading cover. Each level counts how often its
// start-up callbacks ran.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"
#include "game/shell/level_manager.h"
#include "game/shell/level_pass_fail.h"
#include "game/shell/level_properties.h"
#include "game/shell/ui_manager.h"
#include "tests/testing/headless.h"

namespace shell_test {

struct LevelScene {
    testing_support::Headless h;
    int levels = 3;
    bool spawnOnStart = true;
    std::vector<bool> tutorialLevels;  // includesTutorial per level; none when short
    std::vector<game::EnvironmentRenderSettingsPtr> environments;  // per level, optional

    game::UiManager* ui = nullptr;
    game::LevelManager* manager = nullptr;
    std::vector<game::LevelProperties*> level;
    std::vector<int> inits;  // initLevelStuff runs per level
    eng::GameObject* loading = nullptr;
    // Extra objects a test hangs on the scene, built after the managers.
    std::function<void(eng::Scene&)> extra;

    eng::Scene& scene() { return h.scene; }
    eng::KeyValueStore& store() { return h.scene.system<eng::KeyValueStore>(); }

    void load() {
        h.load([this](eng::Scene& s) { build(s); });
    }

    void build(eng::Scene& s) {
        level.clear();
        inits.assign(static_cast<size_t>(levels), 0);
        eng::GameObject& m = s.createObject("Managers");
        ui = &m.addComponent<game::UiManager>();
        loading = &s.createObject("Loading");
        ui->allCanvas.loading = loading;
        manager = &m.addComponent<game::LevelManager>();
        manager->spawnOnStart = spawnOnStart;
        for (int i = 0; i < levels; ++i) {
            eng::GameObject& o = s.createObject("Level" + std::to_string(i));
            auto& p = o.addComponent<game::LevelProperties>();
            p.passFail = &o.addComponent<game::LevelPassFail>();
            const auto at = static_cast<size_t>(i);
            p.includesTutorial = at < tutorialLevels.size() && tutorialLevels[at];
            if (at < environments.size()) p.environmentRenderSettings = environments[at];
            p.initLevelStuff.add([this, at] { ++inits[at]; });
            o.setActive(false);
            manager->AllLevelPrefabs.push_back(&p);
            level.push_back(&p);
        }
        if (extra) extra(s);
    }
};

}  // namespace shell_test
