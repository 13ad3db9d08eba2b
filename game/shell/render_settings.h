#pragma once

#include "engine/core/scene.h"
#include "engine/view/render_frame.h"
#include "game/shell/environment_render_settings.h"

namespace game {

// The scene's sky and ambient light. Empty until a level sets a sky; while
// empty the picture keeps its daylight defaults and the sun's ambient light.
class RenderSettings : public eng::SceneSystem {
  public:
    explicit RenderSettings(eng::Scene& /*scene*/) {}

    SkyMaterialPtr skybox;
    AmbientMode ambientMode = AmbientMode::Skybox;
    eng::vec4 ambientLight{0.45f, 0.5f, 0.6f, 1.0f};

    // Writes the sky and the ambient light into a frame being gathered.
    void apply(eng::RenderFrame& frame) const;

    // A load starts from the scene's own lighting; its level sets it again.
    void onReload() override { skybox.reset(); }
};

}  // namespace game
