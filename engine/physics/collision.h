#pragma once

#include "engine/core/math.h"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;

// What `onCollisionEnter` receives: the other side of a new contact between two
// solid colliders. The pointers are valid for the duration of the hook only.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // its object
    Rigidbody* rigidbody = nullptr;    // its body; null for a static collider
    Collider* thisCollider = nullptr;  // the receiving side's own collider
    vec3 point{0.0f};                  // world point of the deepest contact
    vec3 normal{0.0f};                 // unit, from the other collider toward this one
    // Velocity of the other side relative to this one at the contact point, taken
    // before the step that brought them together.
    vec3 relativeVelocity{0.0f};
};

}  // namespace eng
