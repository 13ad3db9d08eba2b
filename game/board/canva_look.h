#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class GameObject;
}

namespace game {

// Keeps a world-space canvas turned toward the main camera, from the frame
// it appears in: a sign made or shown mid-frame (a strike's number) would
// otherwise be drawn once as built, back to front.
class CanvaLook : public eng::Component {
public:
    void onEnable() override;
    void update() override;
    // Turns it now; whoever moves a fresh sign calls this after the move.
    void face();

private:
    eng::Ref<eng::GameObject> cam_;
};

}  // namespace game
