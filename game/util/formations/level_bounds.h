#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class GameObject;
}

namespace game {

// The six objects whose positions bound a box-shaped play area: x from left to
// right, z from back to forward, y from down to up.
struct Limits {
    eng::Ref<eng::GameObject> leftBorder, rightBorder, forwardBorder, backBorder, upBorder,
        downBorder;
};

// A box in the world to draw as a wire frame: where and how large.
struct BoundsBox {
    eng::vec3 center{0.0f};
    eng::vec3 size{0.0f};
};

// A box-shaped play area: keeps positions inside it, samples it, and maps
// positions to fractions of its height and depth and back. Every operation
// that reads a border throws std::invalid_argument naming the missing one.
class LevelBounds : public eng::Component {
  public:
    std::vector<eng::Ref<eng::GameObject>> limiters;
    Limits allLimits;
    eng::vec4 colrMain{0.2f, 0.9f, 0.3f, 1.0f};

    // Centre of the limiters' bounding box (the one position for one).
    eng::vec3 GetCenterPos() const;
    // `p` moved onto the box where it lies outside, per axis.
    eng::vec3 GivePosition(const eng::vec3& p) const;
    // A random point of the floor plan at height 0: x first, both ends possible.
    eng::vec3 GetRandomPos();
    // From fractions (d.x of the depth, d.y of the height) to a point on the
    // box's middle plane across x.
    eng::vec3 GiveWorldPos(const eng::vec2& d) const;
    // The inverse of GiveWorldPos on y and z: (0, height fraction, depth
    // fraction). The borders need distinct heights and depths.
    eng::vec3 provideLocalCoordinates(const eng::GameObject& object) const;

    // The wire box a scene view draws for the area; throws on no limiters.
    BoundsBox EditorBox() const;

  private:
    static eng::vec3 GetCenterPoint(const std::vector<eng::vec3>& points);
    // The extent of the points' bounding box on each axis.
    static eng::vec3 GetGreatestDistance(const std::vector<eng::vec3>& points);
    std::vector<eng::vec3> limiterPositions() const;
};

}  // namespace game
