#pragma once

#include "engine/core/component.h"

namespace eng {
class Scene;
}

namespace game {

// Counts launches of the game in the saved store. The first counter of a run
// registers itself, counts and survives scene loads; the copies that later
// loads build find it there and remove themselves, so reloads count nothing.
class GameSessionCounter : public eng::Component {
  public:
    static constexpr const char* gameCountString = "gameCounter";

    // This launch's session number (1 on a fresh install).
    int gameCounterMain = 0;

    void awake() override;
    void onDestroy() override;

    // The counter registered for this run, if any.
    static const GameSessionCounter* registered() { return instance; }

  private:
    static GameSessionCounter* instance;

    static int gameCount(eng::Scene& scene);
    static void setGameCount(eng::Scene& scene, int count);
    void IncreaseSessionCounter();
};

}  // namespace game
