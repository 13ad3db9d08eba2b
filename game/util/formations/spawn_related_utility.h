#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class GameObject;
}

namespace game {

// Point sets for laying out groups of objects: patches of a hexagonal lattice
// (hexagon, parallelogram, triangle, rectangle), a circle, half circles, a
// ring-by-ring circular packing and a half bow of columns. Every set is
// appended to the caller's list with Extensions::ListAdds, so a point the list
// holds already is not added twice. Angles are degrees.
//
// Lattice coordinates (q, k) with spacing r sit at x = 1.5 r q and, on the
// second axis, √3 r (q / 2 + k).
class SpawnRelatedUtility : public eng::Component {
  public:
    eng::Ref<eng::GameObject> parentObj;  // parent of the markers GenHexShape makes
    bool GenerateHex = false;             // scene switch: one hexagon of 469 points
    std::vector<eng::vec3> HexPos;

    // A hexagon of size max(height, width) in the x-z plane, with an empty
    // marker object "P_<n>" per point under `parentObj` (`isPlayer` unused).
    void GenHexShape(float radius, int height, int width, std::vector<eng::vec3>& list,
                     bool isPlayer);
    // Lattice q in [0, mapWidth], k in [0, mapHeight] in the x-y plane.
    void GenParrallShape(float hexRadius, int mapHeight, int mapWidth,
                         std::vector<eng::vec3>& list) const;
    // A triangle of side max(mapHeight, mapWidth) in the x-y plane; then the
    // whole list, earlier points included, moves by (-0.5, -0.5, 0).
    void GenTriShape(float hexRadius, int mapHeight, int mapWidth,
                     std::vector<eng::vec3>& list) const;
    // mapWidth columns of mapHeight points, each column's k starting at
    // -q/2 so the rows stay level; then the whole list moves by (-1, 0, 0).
    // (`parentPos` unused.)
    void GenRectShape(float hexRadius, int mapHeight, int mapWidth, std::vector<eng::vec3>& list,
                      const eng::GameObject* parentPos) const;
    // `Limit` points on a circle of radius `tmpRradius`, `tmpAngle` apart.
    void GenSpiralShape(int Limit, float tmpRradius, float tmpAngle,
                        std::vector<eng::vec3>& list) const;
    // Along the left half circle from the top (90 to 270 degrees, 10 apart),
    // starting over at the top and 0.001 wider each point.
    void GetHalfStart(float radius, int arrowlength, std::vector<eng::vec3>& list) const;
    // The same on the right half, from 270 to 450 degrees.
    void GetHalfRightStart(float radius, int arrowlength, std::vector<eng::vec3>& list) const;
    // `count` placement steps of a ring-by-ring packing: rings of 4, 8, 16...
    // points, each wider than the last. Throws std::invalid_argument for a zero
    // `tmpRadMul`, which would put every point on the centre. (`tmpRadNew` and
    // `ptMult` unused.)
    void GenCircleShape(float tmpRadMul, float tmpRadNew, int count, int ptMult,
                        std::vector<eng::vec3>& list);
    // Nine columns on a left arc of radius 0.5: 80 % of the points in the five
    // upper columns, 20 % in the four lower ones. (`radius` unused.)
    void GenHalfBowShape(int _arrowLen, float radius, std::vector<eng::vec3>& list);

    // Each object's world position in `parent`'s local space.
    void AssignMyPositions(const eng::GameObject& parent,
                           const std::vector<eng::Ref<eng::GameObject>>& objects,
                           std::vector<eng::vec3>& list) const;
    // The centre of the points' bounding box; throws std::invalid_argument on
    // an empty list.
    static eng::vec3 GetCenterPoint(const std::vector<eng::vec3>& points);
    static eng::GameObject* GetClosestActiveDoll(const std::vector<eng::Ref<eng::GameObject>>& list,
                                                 const eng::vec3& point);
    static eng::GameObject* GetClosestInActiveDoll(
        const std::vector<eng::Ref<eng::GameObject>>& list, const eng::vec3& point);

    // The packing's last angle; the half bow leaves it at 180.
    float Angle() const { return angle; }

    void update() override;

  private:
    void DrawSomething(int index, int ringIndex, std::vector<eng::vec3>& list);

    float angle = 0.0f;
    float _radiusmultiplier = 0.0f;
    float radNew = 0.0f;
    int points = 4;
    int _pointsmultiplier = 1;
};

}  // namespace game
