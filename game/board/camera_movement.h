#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace game {

class GameManager;
class Node;

// While a throw's tiles are lit: zooms out by the step count, pans the focus on
// a drag, recentres on the button, and tells a tile that a press and release
// on it were a tap (the tile and the turn answer it).
class CameraMovement : public eng::Component {
public:
    int totalLands = 0;
    float xMin = -42.0f, xMax = 22.0f, zMin = 40.0f, zMax = 62.0f;
    eng::Ref<eng::GameObject> resetButton;
    eng::Ref<eng::GameObject> playerPos;
    eng::Ref<Node> enterNode;
    eng::Ref<Node> exitNode;
    eng::vec3 startPos{0.0f};
    eng::Ref<eng::GameObject> showCam;  // the focus object the pan moves
    float sensitivity = 2.0f;
    eng::vec2 mouseStart{0.0f}, mouseEnd{0.0f};
    eng::vec3 targetOffset{0.0f};
    bool isPress = false;
    // The current press began on a tile, not on the interface: its release
    // belongs to the board even if the recentre button came up under it.
    bool pressOnBoard = false;
    // Where the overview aims, along the world's z (the view's heading), from
    // the focus: at rest `aimMin`, leaning toward the middle of the lit tiles
    // up to `aimMax`, so that a reach lying all on one side of the player is
    // not pushed half off the screen while the water fills the other half.
    float aimMin = 0.0f, aimMax = 0.0f;

    void onEnable() override;
    void update() override;

    void resetButtonClick();
    void CheckThePlace();
    void Swipe();
    void ClampValuesForEachland();

    // Where the focus may be panned with `openAreas` areas open (0 to 3).
    struct PanBounds {
        float xMin, xMax, zMin, zMax;
    };
    static PanBounds panBounds(int openAreas);
    static constexpr int kBoundStages = 4;

    // The point of the ground (at the player's height) seen at a screen point.
    std::optional<eng::vec3> groundUnder(eng::vec2 screenPoint) const;

  private:
    // The overview's aim for this throw, from the lit tiles around `player`.
    float aimFor(const GameManager& gm, const eng::vec3& player) const;

    bool dragging_ = false;  // a drag moved the view since the press
};

}  // namespace game
