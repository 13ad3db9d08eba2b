#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class GameObject;
}

namespace game {

// Lights the tiles a throw can reach: every tile whose row distance plus column
// distance from the player is at most the step count, unless it is an obstacle.
// Also keeps the board's tables of obstacle and special tiles by position.
class Grid : public eng::Component {
public:
    static Grid* Instance;

    int width = 0;   // rows of the board
    int height = 0;  // tiles in a row
    // [row][column]: the object of a special (respectively obstacle) tile, or empty.
    std::vector<std::vector<eng::Ref<eng::GameObject>>> specialObjects;
    std::vector<std::vector<eng::Ref<eng::GameObject>>> obstacleObjects;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void HighlightPossibleMoves(int diceRoll);
    void ShowMoves(int playerX, int playerY, int diceRoll);
    void StoreObstacles();
    void StoreSpecialObjects();
};

}  // namespace game
