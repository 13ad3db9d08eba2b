#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/view/render_frame.h"

namespace eng {
class Scene;
}

namespace game {

class LevelProperties;

// The generic level flow: the two saved level counters, the level objects of a
// level-based scene and the activation of the current one. Counters are read
// from the store each time and written at once, so they survive reloads.
//
// The board scene has no level list and starts no level; it only reads the
// shown number. A level scene sets `spawnOnStart` (or calls StartLevel) to
// bring its current level up.
//
// The manager also hands the scene's environment lighting (RenderSettings) to
// the picture, since levels are what change it.
class LevelManager : public eng::Component, public eng::RenderContributor {
  public:
    static LevelManager* Instance;

    // The level objects, inactive until one is chosen.
    std::vector<eng::Ref<LevelProperties>> AllLevelPrefabs;
    // The level spawned last; empty until then.
    eng::Ref<LevelProperties> ThisLevel;
    // Tuning values of the scene that no behaviour reads.
    bool calculateValue = false;
    float endValue = 0.0f;
    float totalTime = 0.0f;
    float result = 0.0f;
    // Start the current level before the first frame.
    bool spawnOnStart = false;

    // 0-based index of the level to play, saved under "Level" (default 0).
    static int LevelIndex(eng::Scene& scene);
    static void setLevelIndex(eng::Scene& scene, int index);
    // 1-based number shown to the player, saved under "LvlDisplay" (default 1).
    static int LevelDisplay(eng::Scene& scene);
    static void setLevelDisplay(eng::Scene& scene, int shown);

    // The shown number with at least two digits ("07", "123"); a number below
    // zero, which a typed jump can store, keeps its sign in front ("-03").
    static std::string shownNumberText(int shown);
    // "LEVEL_" and the shown number with at least two digits.
    static std::string levelObjectName(int shown);

    // Starts the current level: what a level scene calls (or asks for with
    // `spawnOnStart`). Throws std::out_of_range, naming the saved index and the
    // list's size, when the saved index names no level.
    void StartLevel() { LevelStartCall(); }

    void awake() override;
    void start() override;
    void onDestroy() override;

    void contribute(eng::RenderFrame& frame) const override;

  private:
    void LevelStartCall();
    void SpawnLevel();
    // Hooks handed to the game-state manager; nothing to do in this game.
    void CallsOnPlayClicked() {}
    void CallsToHappenOnPlayStateSwitch() {}
};

}  // namespace game
