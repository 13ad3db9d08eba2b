/*
 * Keeps the coin total and its record in the key-value store, where a missing key reads as 0.
 * ScoreAdd works out a reward and hands it to ScoreAdder, which does the read, add and write;
 * GetHighScore later compares the stored total with the record.
 */
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"
#include "game/util/extensions.h"

namespace game {

namespace {

constexpr const char* kCoins = "Coins";
constexpr const char* kHighCoins = "HighCoins";

eng::KeyValueStore& store(eng::Scene& scene) {
    return scene.system<eng::KeyValueStore>();
}

}  // namespace

int Extensions::ScoreAdd(eng::Scene& scene, float multiplier) {
    eng::Random& random = scene.random();
    const int a = random.range(2, 4);
    const int b = random.range(100, 150);
    // Single precision, and a value exactly halfway goes to the even integer:
    // nearbyint rounds that way in the default rounding mode.
    const float raw = static_cast<float>(a) * multiplier + static_cast<float>(b);
    // With a = 3, multiplier = 2.5 and b = 101, raw is 108.5 and c becomes 108; a last draw of 30
    // makes the reward 138.
    const int c = static_cast<int>(std::nearbyint(raw));
    const int result = c + random.range(30, 50);
    ScoreAdder(scene, result);
    return result;
}

void Extensions::ScoreAdder(eng::Scene& scene, int valueToAdd) {
    eng::KeyValueStore& kv = store(scene);
    kv.setInt(kCoins, kv.getInt(kCoins, 0) + valueToAdd);
}

void Extensions::GetHighScore(eng::GameObject& highScoreObj, bool isGameOver) {
    eng::KeyValueStore& kv = store(highScoreObj.scene());
    const int total = kv.getInt(kCoins, 0);
    // Strictly below, so a total equal to the record still counts as a best. On the game-over
    // screen the record is saved even though the badge stays hidden.
    if (total < kv.getInt(kHighCoins, 0)) {
        highScoreObj.setActive(false);
        return;
    }
    kv.setInt(kHighCoins, total);
    highScoreObj.setActive(!isGameOver);
}

}  // namespace game
