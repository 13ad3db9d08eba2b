#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/island_data.h"
#include "engine/core/scene.h"
#include "engine/view/material.h"

namespace eng {
class Canvas;
class GameObject;
class RectTransform;
}  // namespace eng

namespace game {
class CameraMovement;
class Follower;
class GameManager;
class Node;
}  // namespace game

namespace content {

// What the parts of the island scene share while they are built: the data, the
// scene objects everyone hangs things on, and the board's materials.
struct IslandContext {
    eng::Scene& scene;
    const IslandData& data;

    eng::GameObject* managers = nullptr;   // holds the shared managers
    game::GameManager* gm = nullptr;
    eng::GameObject* hud = nullptr;        // the persistent screen canvas
    eng::GameObject* playScreen = nullptr; // the play screen canvas
    eng::GameObject* player = nullptr;
    game::Follower* follower = nullptr;
    eng::GameObject* mainCamera = nullptr;
    game::CameraMovement* cameraMover = nullptr;
    std::vector<std::vector<game::Node*>> tiles;  // [row][col]

    eng::MaterialPtr landMat, lockedMat, greenLight, yellow, red;

    game::Node* tile(GridPos p) const {
        return tiles[static_cast<size_t>(p.row)][static_cast<size_t>(p.col)];
    }
    // World position of the top of a tile, where walkers stand.
    eng::vec3 top(GridPos p) const { return data.tileCentre(p); }
};

// The parts of the scene, in the order they are built.
void buildCamerasAndLight(IslandContext& ctx);
void buildBoard(IslandContext& ctx);
void buildHud(IslandContext& ctx);
// The game-state manager, the screens around the board, sounds and vibration.
void buildShell(IslandContext& ctx);
void buildPlayer(IslandContext& ctx);
void buildHarvestables(IslandContext& ctx);
void buildBuildings(IslandContext& ctx);
// The weapon smith's shop on its building, with its menu.
void buildWeaponSmith(IslandContext& ctx);
// The dice templates, the shore walls that keep thrown dice on land, the dice
// panel and button, the moves counter and the sum display.
void buildDice(IslandContext& ctx);
// The dice shop's trigger and stand spot on its building, and the shop panel;
// after the dice, whose shop records it wires to the panel.
void buildDiceShop(IslandContext& ctx);
// The market's trigger and stand spot on its building, and its sale menu.
void buildMarket(IslandContext& ctx);
void registerBoardTemplates(IslandContext& ctx);
void buildObjectives(IslandContext& ctx);
// The enemy template and the spawner; after the objectives, whose place view
// of the first enemy becomes the view that follows it.
void buildEnemies(IslandContext& ctx);
// The cat in its tree and the dog in its cage, the pets that follow the player
// once freed, their dice, the new-die panel and the ground the pets run on.
void buildPets(IslandContext& ctx);
// The coin sites of the locked areas and the resource sites of the buildings
// that are paid for; after the buildings.
void buildUnlocks(IslandContext& ctx);
// The workshops on their buildings with their store boards, and the town hall
// with its upgrade menu; after the unlocks, whose sites lock the buildings.
void buildWorkshops(IslandContext& ctx);
// The warehouse's store and count sign on its building, and the worker
// template it sends out; after the buildings and the trees.
void buildWarehouse(IslandContext& ctx);
// The exchange's converter on its building: its slider, convert button and
// hint hands; after the buildings.
void buildConverter(IslandContext& ctx);

// The whole island as a scene builder; the data is copied into it.
eng::Scene::Builder islandScene(IslandData data);

// Tiles sit this far below the surface the walkers stand on: a tile's object is
// the foot of its column.
inline constexpr float kColumnHeight = 7.0f;

}  // namespace content
