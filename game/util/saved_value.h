#pragma once

#include <climits>
#include <string_view>

namespace eng {
class Scene;
}

namespace game {

// Saved progress is read back as the player's disk has it, which may be an old
// build's, a damaged or an edited file. Each saved number is brought into the
// range the game plays with when it is loaded; a value that had to change is
// written back and named in one log line, so the next start reads it clean.

// A saved whole number in [min, max]; `fallback` when the key is absent.
int loadSavedInt(eng::Scene& scene, std::string_view key, int fallback, int min, int max);
// A saved on/off mark: 0 or 1.
inline int loadSavedFlag(eng::Scene& scene, std::string_view key, int fallback) {
    return loadSavedInt(scene, key, fallback, 0, 1);
}
// A saved count of goods, coins, presses or minutes: never below 0.
inline int loadSavedCount(eng::Scene& scene, std::string_view key, int fallback) {
    return loadSavedInt(scene, key, fallback, 0, INT_MAX);
}

// Counts add without overflow: they stop at the largest whole number, and a
// count never goes below `floor`.
int addCount(int count, long long delta, int floor = 0);

}  // namespace game
