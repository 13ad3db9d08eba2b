#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"

namespace eng {
class Scene;
}

namespace game {

// How the ambient light that fills the shadows is chosen.
enum class AmbientMode : int {
    Skybox = 0,    // taken from the sky's colours
    Trilight = 1,  // the given colour (one colour stands for sky, equator and ground)
    Flat = 3,      // the given colour
    Custom = 4,    // left as the scene's light has it
};

// A sky: the colour straight up and at the horizon; the picture blends between
// them and fades far land into the horizon colour.
struct SkyMaterial {
    std::string name;
    eng::vec3 top{0.36f, 0.68f, 0.96f};
    eng::vec3 horizon{0.80f, 0.92f, 1.0f};
};

using SkyMaterialPtr = std::shared_ptr<const SkyMaterial>;

// A level's sky and ambient light, shared by the levels that use it.
struct EnvironmentRenderSettings {
    SkyMaterialPtr skyBox;
    AmbientMode ambianceMode = AmbientMode::Skybox;
    eng::vec4 ambianceColor{0.45f, 0.5f, 0.6f, 1.0f};

    // Makes these the scene's sky and ambient light; without a sky nothing
    // changes, whatever the colour says.
    void SetMats(eng::Scene& scene) const;
};

using EnvironmentRenderSettingsPtr = std::shared_ptr<const EnvironmentRenderSettings>;

}  // namespace game
