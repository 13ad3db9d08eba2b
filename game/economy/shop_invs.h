#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/view/material.h"

namespace eng {
class MeshRenderer;
}

namespace game {

// The site marker of a building: the first time the building shows it
// registers its workshop (on the marker's parent) with the dice rolls and the
// town hall and completes the building's objective; while the player stands
// inside, the building turns see-through.
class ShopInvs : public eng::Component {
  public:
    eng::MaterialPtr nodeMat;  // optional: becomes the workshop tile's own material
    std::string stepName;      // objective completed when the building first shows
    std::vector<eng::Ref<eng::MeshRenderer>> meshR;
    eng::MaterialPtr trans;  // see-through
    eng::MaterialPtr org;    // normal
    bool isPshop = false;

    void start() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
};

}  // namespace game
