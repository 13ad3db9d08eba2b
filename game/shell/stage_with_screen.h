#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

// Switches a stage on and off with the screen that shows it. Added before the
// screen's own component, so the stage is up before the screen starts its
// poses and effects.
class StageWithScreen : public eng::Component {
  public:
    eng::Ref<eng::GameObject> stage;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
