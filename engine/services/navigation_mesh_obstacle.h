#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class NavMeshSystem;

// Something the scene's agents walk around while it is enabled: its footprint
// is cut out of the navigation mesh, widened by the agent radius, so paths go
// around it and a destination inside it is reached only as far as its edge.
// Switching it on or off, or moving it, rebuilds the mesh in the next frame
// phase: it is meant for things that stand still for a while, such as a
// resting pet, not for things that move every frame. An obstacle on an object
// whose own agent is enabled is ignored, so a character can switch between
// walking and being in the way.
class NavMeshObstacle : public Component {
  public:
    enum class Shape { Box, Cylinder };

    Shape shape = Shape::Cylinder;
    vec3 center{0.0f};    // local to the object
    vec3 size{1.0f};      // box: full size along the object's axes; it turns with the heading
    float radius = 0.5f;  // cylinder
    float height = 2.0f;  // cylinder, centred on `center`

    void onEnable() override;
    void onDisable() override;

  private:
    NavMeshSystem* system_ = nullptr;  // the scene's; outlives every component
};

}  // namespace eng
