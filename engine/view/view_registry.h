#pragma once

#include <array>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/core/scene.h"
#include "engine/view/material.h"

namespace eng {

class Camera;
class Light;
class MeshRenderer;

// The live renderers, cameras and lights of one scene. Each of those components
// enters when it becomes live (enabled on an object active in the hierarchy)
// and leaves when it stops being live, so the gatherer walks only what it draws
// instead of every component of the scene.
class ViewRegistry : public SceneSystem {
  public:
    explicit ViewRegistry(Scene& scene);

    // In no particular order; a renderer leaving swaps the last one into its place.
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    // In creation order, so "the first camera" and "the first light" are stable
    // however often they are switched off and on.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }

    // Drawn for a renderer that has no material yet: plain white, lit.
    const Material& defaultMaterial() const { return *defaultMaterial_; }

    // Whether components of this dynamic type are also RenderContributors.
    // Remembered per type: asking the language each frame for every component
    // of the scene costs more than the rest of gathering together.
    bool contributes(const std::type_info& type, const Component& sample);

    // Called by the components themselves.
    uint64_t nextSerial() { return ++serial_; }
    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    void add(Camera& c);
    void remove(Camera& c);
    void add(Light& l);
    void remove(Light& l);

  private:
    std::vector<MeshRenderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    MaterialPtr defaultMaterial_;
    // Direct-mapped by the address of the type's info; a clash only means
    // asking the language again.
    struct TypeSlot {
        const std::type_info* type = nullptr;
        bool contributes = false;
    };
    std::array<TypeSlot, 256> contributorTypes_{};
    uint64_t serial_ = 0;
};

}  // namespace eng
