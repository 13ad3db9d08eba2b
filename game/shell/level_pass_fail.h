#pragma once

#include "engine/core/component.h"

namespace game {

// Lets a level end itself: a win or a loss, once. Scene wiring (a goal
// trigger, a button) calls these.
class LevelPassFail : public eng::Component {
  public:
    // Nothing in Splash, Win or Loss; otherwise a one-second wait and the
    // success (or game-over) routine of the game-state manager.
    void ExplicitWin();
    void ExplicitFail();

  private:
    void end(bool win);
};

}  // namespace game
