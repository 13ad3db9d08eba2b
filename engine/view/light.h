#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

// The sun: a directional light shining along its object's forward axis, plus
// the ambient light that fills the shadows. The first live light of the scene
// lights the frame; without one the frame keeps its default daylight.
class Light : public Component {
  public:
    vec3 color{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
    vec3 ambient{0.45f, 0.5f, 0.6f};

    // The direction the light travels, in world space.
    vec3 direction() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    uint64_t serial() const { return serial_; }

  private:
    uint64_t serial_ = 0;
};

}  // namespace eng
