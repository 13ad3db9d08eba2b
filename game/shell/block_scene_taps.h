#pragma once

#include "engine/core/component.h"

namespace game {

// While its object is up, a press over the interface does not also reach the
// board behind it; on the way down it puts back what it found, so that a
// dialog opened over another blocking screen leaves that one blocking.
class BlockSceneTaps : public eng::Component {
  public:
    void onEnable() override;
    void onDisable() override;

  private:
    bool before_ = false;
};

}  // namespace game
