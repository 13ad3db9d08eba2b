/*
 * Collects the state of the running game into one JSON object and writes it to a file. The data
 * comes from the global GameManager and DiceManager instances, and the scene argument is not read.
 * Whatever is absent at the time simply leaves its keys out, so a run without either manager gives
 * an empty object.
 */
#include "app/state_dump.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/dice/dice_manager.h"
#include "game/objectives/tutorial_manager.h"

namespace app {

void dumpState(const eng::Scene& /*scene*/, const std::filesystem::path& file) {
    nlohmann::json j = nlohmann::json::object();
    const game::GameManager* gm = game::GameManager::Instance;
    if (gm) {
        if (const game::Node* at = gm->PSnode.get()) j["playerTile"] = {at->rowIndex, at->colIndex};
        if (const game::Follower* w = gm->playerScript.get()) {
            const eng::vec3 p = w->transform().position();
            j["playerPosition"] = {p.x, p.y, p.z};
            j["RemainMoves"] = w->RemainMoves;
            j["health"] = w->health;
        }
        j["stepsTomove"] = gm->stepsTomove;
        nlohmann::json stock = nlohmann::json::object();
        // Stock is keyed by item name, so if two entries share a name the later one is kept.
        for (const game::Supplies& s : gm->MainResource)
            stock[std::string(game::itemName(s.itemName))] = s.TotalItems;
        j["stock"] = stock;
        nlohmann::json lit = nlohmann::json::array();
        for (const eng::Ref<game::Node>& n : gm->nodes) {
            // Empty references in the node list are skipped; each lit tile is stored as a [row,
            // column] pair.
            if (n && n->isClickable) lit.push_back({n->rowIndex, n->colIndex});
        }
        j["litTiles"] = lit;
        if (const game::TutorialManager* t = gm->tutManager.get()) {
            nlohmann::json objectives = nlohmann::json::array();
            for (const game::Tutorial& rec : t->tutorial) {
                objectives.push_back({{"stepName", rec.stepName},
                                      {"isDone", rec.isDone},
                                      {"current", rec.stepNo == t->currIndex && !rec.isDone},
                                      {"count", rec.currCount},
                                      {"total", rec.TotalCount}});
            }
            j["objectives"] = objectives;
        }
    }
    if (const game::DiceManager* dm = game::DiceManager::Instance) {
        j["ownedDice"] = dm->totalDice;
        j["diceTaps"] = dm->DiceTap;
    }
    std::ofstream out(file);
    // Tested before writing, so a path that cannot be opened is reported as an error.
    if (!out) throw std::runtime_error("cannot write the state dump " + file.string());
    out << j.dump(2) << "\n";
    if (!out) throw std::runtime_error("cannot write the state dump " + file.string());
}

}  // namespace app
