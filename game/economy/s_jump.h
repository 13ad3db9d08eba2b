#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

// One jump to a target, then the object hides itself.
class Sjump : public eng::Component {
public:
    int jumpPower = 3;
    int jumpSteps = 1;
    float time = 0.5f;
    eng::vec3 target{0.0f};

    void start() override;
};

}  // namespace game
