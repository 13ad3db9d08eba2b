#include "game/dice/dice_spawn_point.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/view/layers.h"
#include "game/board/node.h"

namespace game {

void DiceSpawnPoint::placeNow() {
    if (const eng::GameObject* t = target.get())
        transform().setPosition(placeFor(t->transform().position()));
}

eng::vec3 DiceSpawnPoint::placeFor(const eng::vec3& at) const {
    const int all = landingSamples();
    eng::vec3 best = at + offset;
    int bestCount = -1;
    for (const float side : {offset.x, -offset.x, farSide, -farSide}) {
        for (int k = 0; k <= 2 * maxShifts; ++k) {
            // 0, +1, -1, +2, -2, ... steps along z.
            const float shift =
                shiftStep * static_cast<float>((k + 1) / 2) * (k % 2 == 1 ? 1.0f : -1.0f);
            const eng::vec3 from = at + eng::vec3(side, offset.y, offset.z + shift);
            const int count = landingOnTiles(from, bestCount);
            if (count == all) return from;
            if (count > bestCount) {
                bestCount = count;
                best = from;
            }
        }
    }
    return best;
}

// Two rows of samples at most one unit apart: by default 11.3 units round up to 12 steps, so 13
// points a row and 26 in all.
int DiceSpawnPoint::landingSamples() const {
    return 2 * (static_cast<int>(std::ceil(landingBack + landingAhead)) + 1);
}

int DiceSpawnPoint::landingOnTiles(const eng::vec3& from) const {
    return landingOnTiles(from, -1);
}

int DiceSpawnPoint::landingOnTiles(const eng::vec3& from, int toBeat) const {
    const eng::PhysicsWorld& world = scene().system<eng::PhysicsWorld>();
    const int ground = eng::layerMask(eng::Layer::Ground);
    const int along = landingSamples() / 2;
    int onTiles = 0;
    int left = 2 * along;
    for (int i = 0; i < along; ++i) {
        // Most places tried lose to one already found: the rays after the
        // point where they cannot win any more are the search's main cost.
        if (onTiles + left <= toBeat) return onTiles;
        left -= 2;
        const float z =
            from.z - landingBack +
            (landingBack + landingAhead) * static_cast<float>(i) / static_cast<float>(along - 1);
        for (const float x : {from.x - landingHalfWidth, from.x + landingHalfWidth}) {
            // A point in the narrow gap between two tiles counts as on them.
            for (const float nudge : {0.0f, 0.25f, -0.25f}) {
                const eng::Ray down{{x, from.y + 3.0f, z + nudge}, -eng::kUp};
                const auto hit = world.raycast(down, 6.0f + from.y, ground, false);
                if (hit && hit->collider && hit->collider->gameObject().compareTag("Ground")) {
                    // A die that comes down among a tile's trees or inside
                    // its building is hidden from view.
                    const Node* tile = Node::of(*hit->collider);
                    if (!tile || !tile->isSpecial) ++onTiles;
                    break;
                }
            }
        }
    }
    return onTiles;
}

}  // namespace game
