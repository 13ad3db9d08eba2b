#pragma once

#include "engine/core/component.h"
#include "engine/ui/callback_chain.h"

namespace game {

// One level object of a level-based scene. The board scene has none; the
// level flow that activates these (camera, lighting, parameters) is not built
// yet, so only the parts the shell's counters rely on are here.
class LevelProperties : public eng::Component {
  public:
    bool includesTutorial = false;
    eng::CallbackChain<> initLevelStuff;
};

}  // namespace game
