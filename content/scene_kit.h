#pragma once

// Small builders every part of the island scene uses: a mesh object, an
// interface element placed by one anchor, a plain label.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/sprites.h"
#include "engine/ui/text.h"
#include "engine/view/layers.h"
#include "engine/view/material.h"
#include "engine/view/mesh.h"
#include "game/board/item.h"

namespace eng {
class BoxCollider;
}  // namespace eng

namespace content {

struct FigureParts;
struct IslandData;
struct Placement;

// The engine's names every builder of the island speaks in.
using eng::GameObject;
using eng::Layer;
using eng::vec2;
using eng::vec3;
using eng::vec4;

// Where a walker stands on a tile that holds a tree or a building: in front
// of it, on the camera's side, as far out as the walker's collider (0.7 round)
// stays on the tile (half a tile is 3 units) — reaching into the next tile it
// would be taken to stand there — so that he is drawn beside the walls and
// under no crown.
inline constexpr float kFrontSpot = 2.25f;

// The island's building of `kind` (the last one listed, as there is one of
// each), or null when the island has none.
const Placement* buildingOf(const IslandData& data, std::string_view kind);

// A trigger box of `size` on `o`, centred `centre` above its feet: what the
// walker meets on arriving.
eng::BoxCollider& triggerBox(eng::GameObject& o, eng::vec3 size, eng::vec3 centre);

// A building's trigger over most of its tile, stand spot included, and none
// of its neighbours: the player is inside it wherever he stops on the tile.
eng::BoxCollider& buildingTrigger(eng::GameObject& building);

// Where the walker stands to use a building or work a site whose tile top is
// `top`: `kFrontSpot` in front of it, on the camera's side, riding with `owner`.
eng::GameObject& standSpot(eng::Scene& s, const std::string& name, eng::GameObject& owner,
                           eng::vec3 top);

// An object drawing `mesh` with `material` on `layer`.
eng::GameObject& meshObject(eng::Scene& s, const std::string& name, eng::GameObject* parent,
                            eng::MeshPtr mesh, eng::MaterialPtr material, int layer = 0);

// An interface element on the UI layer, its pivot centred, pinned to one
// anchor of its parent (both anchors equal) at `pos` with `size`.
eng::GameObject& uiElement(eng::Scene& s, const std::string& name, eng::GameObject& parent,
                           eng::vec2 anchor, eng::vec2 pos, eng::vec2 size);

// An interface element that stretches over the whole of its parent.
eng::GameObject& fullScreen(eng::Scene& s, const std::string& name, eng::GameObject& parent);

// A screen's own canvas, drawn over those of lower `sortOrder`.
eng::GameObject& screenCanvas(eng::Scene& s, const std::string& name, int sortOrder);

// One line of bold text that takes no pointer.
eng::Text& uiLabel(eng::Scene& s, const std::string& name, eng::GameObject& parent,
                   eng::vec2 anchor, eng::vec2 pos, eng::vec2 size, const std::string& text,
                   float fontSize, eng::vec4 color,
                   eng::TextAnchor align = eng::TextAnchor::MiddleCenter);

// A rounded panel, sliced so that its corners keep their size, on `o`.
eng::Image& roundedPlate(eng::GameObject& o, const eng::SpriteFactory& sprites, eng::vec4 color);

// A picture that takes no pointer, centred on its parent at `pos`.
eng::Image& uiPicture(eng::Scene& s, const std::string& name, eng::GameObject& parent,
                      eng::vec2 pos, eng::vec2 size, const eng::SpritePtr& sprite, eng::vec4 color);

// A small world-space canvas at `localPos` under `parent` that always faces the
// camera (100 canvas units to a world unit), for signs and bars over the board.
eng::GameObject& worldCanvas(eng::Scene& s, const std::string& name, eng::GameObject& parent,
                             eng::vec3 localPos, eng::vec2 size);

// A health bar over a character, `height` above its feet: a dark back and a
// fill of `fillColour`, both facing the camera; hidden until a fight shows it.
struct HealthBar {
    eng::GameObject* bar = nullptr;
    eng::Image* fill = nullptr;
};
HealthBar healthBar(eng::Scene& s, eng::GameObject& character, float height, eng::vec4 fillColour);

// A dim layer over the whole screen, made before a menu's panel so that it lies
// under it: a tap on it, outside the panel, does what the panel's Close does.
eng::GameObject& closingBackdrop(eng::Scene& s, eng::GameObject& menu, std::function<void()> close);

// A building's menu, on its own canvas above the HUD: its closing backdrop is
// made first so that the panel the caller adds lies over it.
eng::GameObject& buildingMenu(eng::Scene& s, const std::string& name, std::function<void()> close);

// The share of the screen's reference height, from the bottom, that a shop's
// menu panel may take: the menu camera frames the building above it, under
// the objective panel, which stays up at the market.
inline constexpr float kShopPanelTop = 1120.0f;

// A shop menu's panel of `size` under `menu`: its bottom edge pinned near the
// bottom of the screen (where the dice button and the HUD counters wait while
// a menu is up), `x` right of the middle, and drawn smaller when it is too
// tall to stay below kShopPanelTop. Its children scale with it.
eng::GameObject& shopPanel(eng::Scene& s, eng::GameObject& menu, float x, eng::vec2 size);

// A menu panel's Close button, centred on its bottom edge `y` above it.
eng::GameObject& menuCloseButton(eng::Scene& s, const eng::SpriteFactory& sprites,
                                 eng::GameObject& panel, float y, eng::vec2 size, float fontSize,
                                 eng::vec4 plateColor, eng::vec4 ink, std::function<void()> close);

// The sprite sheet's icon of a kind of goods.
eng::ResourceIcon iconOf(game::Item item);

// A character part on the Characters layer at a local position.
eng::GameObject& figurePart(eng::Scene& s, const std::string& name, eng::GameObject& parent,
                            eng::MeshPtr mesh, const eng::MaterialPtr& material, eng::vec3 at);

// Puts a figure's parts under `model` with the names the character clips use
// (LegL, LegR, Body, Head, ArmL, ArmR); returns the right arm, which holds tools.
eng::GameObject& assembleFigure(eng::Scene& s, eng::GameObject& model, const FigureParts& parts,
                                const eng::MaterialPtr& material);

}  // namespace content
