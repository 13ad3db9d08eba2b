/*
 * Writes the chosen sky, fog and ambient light into a frame; without a sky the frame stays as it
 * was.
 */
#include "game/shell/render_settings.h"

namespace game {

void RenderSettings::apply(eng::RenderFrame& frame) const {
    if (!skybox) return;
    frame.skyTop = skybox->top;
    frame.skyHorizon = skybox->horizon;
    frame.fogColor = skybox->horizon;
    switch (ambientMode) {
        case AmbientMode::Skybox:
            // The even mix of both colours: reds of 0.36 and 0.80 give 0.58.
            frame.ambient = 0.5f * (skybox->top + skybox->horizon);
            break;
        case AmbientMode::Trilight:
        case AmbientMode::Flat:
            frame.ambient = eng::vec3(ambientLight);
            break;
        case AmbientMode::Custom:
            break;
    }
}

}  // namespace game
