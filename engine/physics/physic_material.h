#pragma once

namespace eng {

// Surface of a collider. Two touching surfaces use the average of their values,
// so a bouncy die still bounces a little on a dead floor.
struct PhysicMaterial {
    float friction = 0.6f;    // 0 slides freely
    float bounciness = 0.0f;  // 0 keeps no speed, 1 keeps all of it
};

}  // namespace eng
