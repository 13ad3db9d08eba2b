#pragma once

#include "engine/core/component.h"
#include "engine/view/mesh.h"

namespace eng {

// Holds the mesh an object shows; the object's MeshRenderer draws it. Swapping
// the mesh (a tile's edge variant) is an assignment.
class MeshFilter : public Component {
  public:
    MeshFilter() = default;
    explicit MeshFilter(MeshPtr m) : mesh(std::move(m)) {}

    MeshPtr mesh;
};

}  // namespace eng
