/*
 * Saves the event system's block flag on enable and restores it on disable, so overlapping
 * blockers must close in reverse order of opening.
 */
#include "game/shell/block_scene_taps.h"

#include "engine/ui/event_system.h"

namespace game {

void BlockSceneTaps::onEnable() {
    if (eng::EventSystem* es = eng::EventSystem::current(scene())) {
        before_ = es->sceneTapsBlockedByUi;
        es->sceneTapsBlockedByUi = true;
    }
}

void BlockSceneTaps::onDisable() {
    if (eng::EventSystem* es = eng::EventSystem::current(scene())) {
        es->sceneTapsBlockedByUi = before_;
    }
}

}  // namespace game
