#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Scene;
}

namespace game {

class LevelProperties;

// The two saved level counters and the list of level objects. Counters are read
// from the store each time and written at once, so they survive reloads.
class LevelManager : public eng::Component {
  public:
    static LevelManager* Instance;

    std::vector<eng::Ref<LevelProperties>> AllLevelPrefabs;

    // 0-based index of the level to play, saved under "Level" (default 0).
    static int LevelIndex(eng::Scene& scene);
    static void setLevelIndex(eng::Scene& scene, int index);
    // 1-based number shown to the player, saved under "LvlDisplay" (default 1).
    static int LevelDisplay(eng::Scene& scene);
    static void setLevelDisplay(eng::Scene& scene, int shown);

    void awake() override;
    void onDestroy() override;
};

}  // namespace game
