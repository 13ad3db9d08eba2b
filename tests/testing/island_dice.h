#pragma once

// The island's board with its dice, shore walls and managers, and a stand-in
// player: what it takes to throw and read the dice for real without the rest
// of the island. Shared by the dice tests and the dice benchmark.

#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"
#include "engine/view/material.h"
#include "game/board/game_manager.h"
#include "game/shell/ui_manager.h"

namespace testing_support {

struct IslandDiceScene {
    game::UiManager* ui = nullptr;
    eng::GameObject* player = nullptr;

    // Builds into the scene it is loaded into; `data` must outlive the load.
    eng::Scene::Builder builder(const content::IslandData& data) {
        return [this, &data](eng::Scene& s) {
            const eng::MaterialPtr mat = eng::makeMaterial("land", eng::vec4(1.0f));
            content::IslandContext ctx{.scene = s,
                                       .data = data,
                                       .tiles = {},
                                       .landMat = mat,
                                       .lockedMat = mat,
                                       .greenLight = mat,
                                       .yellow = mat,
                                       .red = mat};
            ctx.managers = &s.createObject("Managers");
            ctx.gm = &ctx.managers->addComponent<game::GameManager>();
            ui = &ctx.managers->addComponent<game::UiManager>();
            player = &s.createObject("Player");
            ctx.player = player;
            content::buildBoard(ctx);
            content::buildDice(ctx);
        };
    }
};

// Every square of land, row by row.
inline std::vector<content::GridPos> landSquares(const content::IslandData& data) {
    std::vector<content::GridPos> land;
    for (int r = 0; r < data.rows; ++r) {
        for (int c = 0; c < data.cols; ++c) {
            if (data.square({r, c}).land) land.push_back({r, c});
        }
    }
    return land;
}

}  // namespace testing_support
