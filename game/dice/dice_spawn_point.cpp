#include "game/dice/dice_spawn_point.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/view/layers.h"

namespace game {

void DiceSpawnPoint::start() {
    if (eng::GameObject* t = target.get()) {
        lastSeen_ = t->transform().position();
        placedFor_ = lastSeen_;
        placed_ = true;
        transform().setPosition(placeFor(lastSeen_));
    }
}

void DiceSpawnPoint::lateUpdate() {
    eng::GameObject* t = target.get();
    if (!t) return;
    const eng::vec3 at = t->transform().position();
    // Only once the player stands still: looking for room costs a few dozen
    // ray casts, and nobody throws while walking.
    const bool still = at == lastSeen_;
    lastSeen_ = at;
    if (!still || (placed_ && at == placedFor_)) return;
    placedFor_ = at;
    placed_ = true;
    transform().setPosition(placeFor(at));
}

eng::vec3 DiceSpawnPoint::placeFor(const eng::vec3& at) const {
    for (int k = 0; k <= 2 * maxShifts; ++k) {
        // 0, +1, -1, +2, -2, ... steps along z; this side first, then the other.
        const float shift = shiftStep * static_cast<float>((k + 1) / 2) * (k % 2 == 1 ? 1.0f : -1.0f);
        for (float side : {1.0f, -1.0f}) {
            const eng::vec3 from = at + eng::vec3(offset.x * side, offset.y, offset.z + shift);
            if (landingOnTiles(from)) return from;
        }
    }
    return at + offset;
}

bool DiceSpawnPoint::landingOnTiles(const eng::vec3& from) const {
    const eng::PhysicsWorld& world = scene().system<eng::PhysicsWorld>();
    const int ground = eng::layerMask(eng::Layer::Ground);
    const int samples = static_cast<int>(std::ceil(landingBack + landingAhead)) + 1;
    for (int i = 0; i < samples; ++i) {
        const float z = from.z - landingBack + (landingBack + landingAhead) * static_cast<float>(i) / static_cast<float>(samples - 1);
        for (float x : {from.x - landingHalfWidth, from.x + landingHalfWidth}) {
            const eng::Ray down{{x, from.y + 3.0f, z}, -eng::kUp};
            const auto hit = world.raycast(down, 6.0f + from.y, ground, false);
            if (!hit || !hit->collider || !hit->collider->gameObject().compareTag("Ground")) return false;
        }
    }
    return true;
}

}  // namespace game
