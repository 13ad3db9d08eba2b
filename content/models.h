#pragma once

// The island's low-poly models, made from code at start. Every model is built
// once and shared by all the objects that show it.

#include <vector>

#include "engine/core/math.h"
#include "engine/view/mesh.h"

namespace content {

// Bright, friendly colours; one palette for the whole island.
namespace palette {
inline constexpr eng::vec4 kGrass{0.42f, 0.80f, 0.32f, 1.0f};
inline constexpr eng::vec4 kGrassDark{0.32f, 0.66f, 0.26f, 1.0f};
inline constexpr eng::vec4 kDirt{0.62f, 0.42f, 0.26f, 1.0f};
inline constexpr eng::vec4 kSand{0.96f, 0.87f, 0.60f, 1.0f};
inline constexpr eng::vec4 kCliff{0.55f, 0.52f, 0.50f, 1.0f};
inline constexpr eng::vec4 kWater{0.20f, 0.62f, 0.86f, 1.0f};
inline constexpr eng::vec4 kBark{0.50f, 0.32f, 0.18f, 1.0f};
inline constexpr eng::vec4 kLeaves{0.20f, 0.62f, 0.30f, 1.0f};
inline constexpr eng::vec4 kLeavesLight{0.46f, 0.78f, 0.28f, 1.0f};
inline constexpr eng::vec4 kPalmLeaves{0.30f, 0.74f, 0.36f, 1.0f};
inline constexpr eng::vec4 kApple{0.90f, 0.18f, 0.16f, 1.0f};
inline constexpr eng::vec4 kStone{0.66f, 0.68f, 0.72f, 1.0f};
inline constexpr eng::vec4 kStoneDark{0.48f, 0.50f, 0.55f, 1.0f};
inline constexpr eng::vec4 kIron{0.74f, 0.46f, 0.30f, 1.0f};
inline constexpr eng::vec4 kRoofRed{0.86f, 0.30f, 0.24f, 1.0f};
inline constexpr eng::vec4 kRoofBlue{0.26f, 0.48f, 0.86f, 1.0f};
inline constexpr eng::vec4 kRoofPurple{0.58f, 0.36f, 0.80f, 1.0f};
inline constexpr eng::vec4 kWall{0.98f, 0.92f, 0.80f, 1.0f};
inline constexpr eng::vec4 kWood{0.76f, 0.54f, 0.32f, 1.0f};
inline constexpr eng::vec4 kGold{1.00f, 0.80f, 0.20f, 1.0f};
inline constexpr eng::vec4 kSkin{1.00f, 0.80f, 0.64f, 1.0f};
inline constexpr eng::vec4 kShirt{0.20f, 0.56f, 0.96f, 1.0f};
inline constexpr eng::vec4 kTrousers{0.26f, 0.28f, 0.46f, 1.0f};
inline constexpr eng::vec4 kHair{0.36f, 0.22f, 0.12f, 1.0f};
inline constexpr eng::vec4 kEnemy{0.56f, 0.80f, 0.30f, 1.0f};
inline constexpr eng::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr eng::vec4 kPip{0.12f, 0.12f, 0.16f, 1.0f};
}  // namespace palette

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
