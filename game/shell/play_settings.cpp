/*
 * Loads four player options from the key-value store, applies them to the running game and tells
 * listeners. Each setter follows the same path: update the field, save it as 1 or 0, apply where
 * needed, then raise `changed`, so listeners find the new value already in force.
 */
#include "game/shell/play_settings.h"

#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/ui_assets.h"
#include "game/board/game_manager.h"

namespace game {

PlaySettings* PlaySettings::Instance = nullptr;

void PlaySettings::awake() {
    // PlayScale() reads through Instance, so this must be set before apply() runs below.
    if (!Instance) Instance = this;
    // Read before any first frame, so that nothing runs a frame at the wrong speed.
    const eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    // A key that was never saved reads as 0, so each option starts off.
    fastForward = kv.getInt(kFastForwardKey, 0) == 1;
    colourBlind = kv.getInt(kColourBlindKey, 0) == 1;
    largeText = kv.getInt(kLargeTextKey, 0) == 1;
    frameGraph = kv.getInt(kFrameGraphKey, 0) == 1;
    apply();
}

void PlaySettings::start() {
    changed.invoke();
}

void PlaySettings::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void PlaySettings::apply() {
    time().timeScale = PlayScale();
    scene().system<eng::UiAssets>().textScale = largeText ? kLargeTextScale : 1.0f;
    // An island without the colour-blind palette keeps its first one.
    if (GameManager* gm = GameManager::Instance; gm && !gm->highlightPalettes.empty()) {
        // The palette is requested only with the option on; a false result falls through to the
        // first palette in the list.
        if (!colourBlind || !gm->useHighlightPalette(kColourBlindPalette))
            gm->useHighlightPalette(gm->highlightPalettes.front().name);
    }
}

void PlaySettings::SetFastForward(bool on) {
    fastForward = on;
    scene().system<eng::KeyValueStore>().setInt(kFastForwardKey, on ? 1 : 0);
    apply();
    changed.invoke();
}

void PlaySettings::SetColourBlind(bool on) {
    colourBlind = on;
    scene().system<eng::KeyValueStore>().setInt(kColourBlindKey, on ? 1 : 0);
    apply();
    changed.invoke();
}

void PlaySettings::SetLargeText(bool on) {
    largeText = on;
    scene().system<eng::KeyValueStore>().setInt(kLargeTextKey, on ? 1 : 0);
    apply();
    changed.invoke();
}

void PlaySettings::SetFrameGraph(bool on) {
    frameGraph = on;
    scene().system<eng::KeyValueStore>().setInt(kFrameGraphKey, on ? 1 : 0);
    // No apply() here, since it does not use frameGraph; listeners do the rest.
    changed.invoke();
}

}  // namespace game
