/*
 * Each frame sets the object at an offset from the local position recorded at start, so the bob
 * does not drift, while the turn accumulates.
 */
#include "app/idle_bob.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace app {

void IdleBob::start() {
    rest_ = transform().localPosition();
}

void IdleBob::update() {
    phase_ += speed * time().deltaTime;
    transform().setLocalPosition(rest_ + eng::vec3(0.0f, height * std::sin(phase_), 0.0f));
    transform().rotate(eng::vec3(0.0f, turnSpeed * time().deltaTime, 0.0f));
}

}  // namespace app
