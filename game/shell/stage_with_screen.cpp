/*
 * Mirrors the screen's enabled state onto its stage object, and does nothing when no stage is set.
 */
#include "game/shell/stage_with_screen.h"

#include "engine/core/game_object.h"

namespace game {

void StageWithScreen::onEnable() {
    if (eng::GameObject* o = stage.get()) o->setActive(true);
}

void StageWithScreen::onDisable() {
    if (eng::GameObject* o = stage.get()) o->setActive(false);
}

}  // namespace game
