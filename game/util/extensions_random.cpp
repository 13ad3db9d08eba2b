#include <stdexcept>
#include <string>

#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"
#include "game/util/extensions.h"

namespace game {

int Extensions::RandomNum(eng::Scene& scene, int min, int max) {
    const int current = scene.system<eng::KeyValueStore>().getInt("Level", 0);
    // Drawing until the value differs would never end on a range that holds
    // nothing else.
    const bool onlyCurrent = max - min == 1 && min == current;
    if (max <= min || onlyCurrent) {
        throw std::invalid_argument(
            "Extensions::RandomNum: [" + std::to_string(min) + ", " + std::to_string(max) +
            ") holds no value other than the level index " + std::to_string(current));
    }
    int value = scene.random().range(min, max);
    while (value == current) value = scene.random().range(min, max);
    return value;
}

}  // namespace game
