#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class NavMeshSystem;

// Something the scene's agents walk around while it is enabled. It does not cut
// the mesh: it stands in the crowd as a member that never moves, which the
// agents steer around and are pushed off when they touch. A cylinder counts by
// its radius, a box by the circle around its footprint. An obstacle on an
// object whose own agent is enabled is ignored, so a character can switch
// between walking and being in the way.
class NavMeshObstacle : public Component {
  public:
    enum class Shape { Box, Cylinder };

    Shape shape = Shape::Cylinder;
    vec3 center{0.0f};    // local to the object
    vec3 size{1.0f};      // box: full size along the object's axes
    float radius = 0.5f;  // cylinder
    float height = 2.0f;  // cylinder, centred on `center`

    void onEnable() override;
    void onDisable() override;

  private:
    friend class NavMeshSystem;
    NavMeshSystem* system_ = nullptr;  // the scene's; outlives every component
    int crowdIndex_ = -1;
    uint64_t placedPoly_ = 0;
    vec3 placedAt_{0.0f};      // on the mesh
    vec3 placedCenter_{0.0f};  // where the shape stood
    float placedRadius_ = 0.0f;
    float placedHeight_ = 0.0f;
};

}  // namespace eng
