#pragma once

// The island's low-poly models, made from code at start. Every model is built
// once and shared by all the objects that show it.

#include <vector>

#include "content/palette.h"
#include "engine/core/math.h"
#include "engine/view/mesh.h"

namespace content {

// Tile bodies: a column whose top is at local height `height` and whose base
// is at 0. Edge variants carry a sandy rim on their +z side (turned to face the
// water by the tile's rotation); the corner has rims on +z and +x.
eng::MeshPtr tileBody(float size, float height);
std::vector<eng::MeshPtr> tileEdges(float size, float height);  // three variants
eng::MeshPtr tileCorner(float size, float height);
eng::MeshPtr waterPlane(float width, float depth);

// Harvestables, as the pieces a blow hides one by one: the crown first, the
// trunk next, the stump (last) stays.
std::vector<eng::MeshPtr> pineParts();
std::vector<eng::MeshPtr> palmParts();
eng::MeshPtr palmLeaf();
std::vector<eng::MeshPtr> appleTreeParts();
eng::MeshPtr appleFruit();
std::vector<eng::MeshPtr> rockParts(const eng::vec4& vein);

// Buildings by kind name (market, diceShop, ...), one model each.
eng::MeshPtr building(const std::string& kind);
eng::MeshPtr siteMarker();
eng::MeshPtr chestModel();

// Units of each resource kind, as they hop around the board (index = Item).
eng::MeshPtr resourceUnit(int item);

// Characters as separate parts so the animation poses can move them.
struct FigureParts {
    eng::MeshPtr body, head, armLeft, armRight, legLeft, legRight;
};
FigureParts playerFigure();
FigureParts enemyFigure();
eng::MeshPtr weaponModel(int weapon);  // index = WeaponName

// A die body (rounded white cube of edge `size`) and the number marks of each
// face level: level L shows L + 1 pips.
eng::MeshPtr dieBody(float size, const eng::vec4& color);
eng::MeshPtr diePips(int level, float size);

}  // namespace content
