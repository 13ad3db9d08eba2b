#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

// One coin of a coin reward: it hops out to `target`, then flies into the
// player and adds one coin when it arrives.
class CoinObj : public eng::Component {
  public:
    eng::vec3 target{0.0f};
    bool isLast = false;
    bool move = false;

    static constexpr float kJumpPower = 4.0f;
    static constexpr int kJumps = 2;
    static constexpr float kJumpTime = 0.5f;
    static constexpr float kFlySpeed = 20.0f;

    void start() override;
    void update() override;

  private:
    void landed();
    bool credited_ = false;
};

}  // namespace game
