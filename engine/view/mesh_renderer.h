#pragma once

#include <cstddef>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/view/material.h"

namespace eng {

class MeshFilter;

// Draws the mesh of the MeshFilter on the same object with a material. The
// material is shared by reference: assigning one (a tile lighting up yellow)
// is a pointer swap, and editing a material changes every renderer using it.
// Hidden while the component is disabled or its object inactive.
class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr m) : material(std::move(m)) {}

    MaterialPtr material;
    bool castsShadow = true;

    // The MeshFilter beside this renderer, or null; looked up once and kept.
    MeshFilter* filter() const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class ViewRegistry;
    mutable Ref<MeshFilter> filter_;
    size_t registryIndex_ = 0;
};

}  // namespace eng
