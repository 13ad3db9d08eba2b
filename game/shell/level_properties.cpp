/*
 * Hands the level's sky and ambient light, when set, to the scene's render settings.
 */
#include "game/shell/level_properties.h"

namespace game {

void LevelProperties::SetLevelSettings() {
    SetRenderSettings();
}

void LevelProperties::SetRenderSettings() {
    if (environmentRenderSettings) environmentRenderSettings->SetMats(scene());
}

}  // namespace game
