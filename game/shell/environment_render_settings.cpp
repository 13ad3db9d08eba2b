/*
 * Copies a level's sky and ambient light into the scene's RenderSettings, which later writes them
 * to the frame.
 */
#include "game/shell/environment_render_settings.h"

#include "game/shell/render_settings.h"

namespace game {

void EnvironmentRenderSettings::SetMats(eng::Scene& scene) const {
    if (!skyBox) return;
    RenderSettings& rs = scene.system<RenderSettings>();
    rs.skybox = skyBox;
    rs.ambientMode = ambianceMode;
    rs.ambientLight = ambianceColor;
}

}  // namespace game
