#pragma once

#include "engine/core/input.h"
#include "engine/core/math.h"

namespace game {

// One touch as the input wrapper reports it, real or made from the mouse.
struct InputTouch {
    enum class Type { Direct, Indirect };

    int fingerId = 0;
    eng::vec2 position{0.0f};
    eng::vec2 rawPosition{0.0f};
    eng::vec2 deltaPosition{0.0f};  // since the last frame
    float deltaTime = 0.0f;         // since the last frame
    int tapCount = 1;
    eng::TouchPhase phase = eng::TouchPhase::Began;
    Type type = Type::Direct;
};

}  // namespace game
