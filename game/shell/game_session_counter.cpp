/*
 * Adds one to the saved launch count when the first counter of a run claims the static instance.
 * Claiming and counting happen together in awake, so a later copy cannot count again.
 */
#include "game/shell/game_session_counter.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/services/key_value_store.h"

namespace game {

GameSessionCounter* GameSessionCounter::instance = nullptr;

int GameSessionCounter::gameCount(eng::Scene& scene) {
    return scene.system<eng::KeyValueStore>().getInt(gameCountString, 0);
}

void GameSessionCounter::setGameCount(eng::Scene& scene, int count) {
    scene.system<eng::KeyValueStore>().setInt(gameCountString, count);
}

void GameSessionCounter::awake() {
    if (!instance) {
        instance = this;
        IncreaseSessionCounter();
        // Only root objects outlive a load.
        if (transform().parent()) transform().setParent(nullptr);
        gameObject().setDontDestroyOnLoad(true);
    } else if (instance != this) {
        // The copy's own onDestroy leaves the instance alone, because it still points to the first
        // counter.
        scene().destroy(gameObject());
    }
}

void GameSessionCounter::onDestroy() {
    // The run ends with the scene that holds the counter.
    if (instance == this) instance = nullptr;
}

void GameSessionCounter::IncreaseSessionCounter() {
    eng::Scene& s = scene();
    // A missing entry reads as 0, so the first launch stores 1; a stored 4 becomes 5.
    setGameCount(s, gameCount(s) + 1);
    gameCounterMain = gameCount(s);
}

}  // namespace game
