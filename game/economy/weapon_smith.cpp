#include "game/economy/weapon_smith.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"

namespace game {

void WeaponSmith::start() {
    eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    for (WeaponStats& w : weaponsStat) {
        const std::string name(weaponNameOf(w.type));
        w.damage = kv.getInt(name + "_damage", w.damage);
        w.cost = kv.getInt(name + "_cost", w.cost);
        w.boughtVal = kv.getInt(name + "_bought", w.boughtVal);
    }
}

}  // namespace game
