#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace app {

// Bobs its object up and down and turns it slowly: enough motion in the test
// island to see the frame loop, the clock and the renderer move together.
class IdleBob : public eng::Component {
  public:
    float height = 0.06f;     // world units above and below the rest pose
    float speed = 3.0f;       // radians of bob per second
    float turnSpeed = 25.0f;  // degrees per second about the vertical

    void start() override;
    void update() override;

  private:
    eng::vec3 rest_{0.0f};
    float phase_ = 0.0f;
};

}  // namespace app
