#include "game/dice/dice_spawn_point.h"

#include "engine/core/game_object.h"

namespace game {

void DiceSpawnPoint::follow() {
    if (eng::GameObject* t = target.get()) transform().setPosition(t->transform().position() + offset);
}

}  // namespace game
