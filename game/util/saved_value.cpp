/*
 * Brings saved whole numbers into range on loading and adds to counts without wrapping.
 */
#include "game/util/saved_value.h"

#include <algorithm>
#include <string>

#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"

namespace game {

int loadSavedInt(eng::Scene& scene, std::string_view key, int fallback, int min, int max) {
    eng::KeyValueStore& kv = scene.system<eng::KeyValueStore>();
    // An absent key returns the fallback as given, neither clamped nor stored.
    if (!kv.hasKey(key)) return fallback;
    const int saved = kv.getInt(key, fallback);
    const int kept = std::clamp(saved, min, max);
    if (kept != saved) {
        kv.setInt(key, kept);
        scene.log().write("saved progress: " + eng::escapedForLog(key) + " was " +
                          std::to_string(saved) + ", outside " + std::to_string(min) + " to " +
                          std::to_string(max) + "; it is " + std::to_string(kept) + " now");
    }
    return kept;
}

int addCount(int count, long long delta, int floor) {
    // The sum is taken in the wider type: INT_MAX plus 1 would overflow an int, but here it is
    // clamped back to INT_MAX.
    const long long sum = static_cast<long long>(count) + delta;
    return static_cast<int>(std::clamp<long long>(sum, floor, INT_MAX));
}

}  // namespace game
