#pragma once

#include <cstddef>  // handle.h uses size_t without including it
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene.h"

namespace eng {

class Canvas;
class EventSystem;
class Selectable;
class TextMesh;

// The interface components of a scene, so that drawing and hit testing need
// not search every component of the board each frame. Each signs up once, when
// it first wakes (creation order for objects built together); destroyed ones
// drop out, and callers skip those that are not live.
class UiRegistry : public SceneSystem {
  public:
    explicit UiRegistry(Scene& /*scene*/) {}

    void add(Canvas& canvas);
    void add(Selectable& selectable);
    void add(TextMesh& textMesh);
    void add(EventSystem& events);

    // Live ones, in sign-up order.
    std::vector<Canvas*> canvases() const;
    std::vector<Selectable*> selectables() const;
    std::vector<TextMesh*> textMeshes() const;
    EventSystem* eventSystem() const;  // the first live one

  private:
    mutable std::vector<Ref<Canvas>> canvases_;
    mutable std::vector<Ref<Selectable>> selectables_;
    mutable std::vector<Ref<TextMesh>> textMeshes_;
    mutable std::vector<Ref<EventSystem>> eventSystems_;
};

}  // namespace eng
