/*
 * Marks the tiles a throw can reach and keeps two position tables, one of obstacle tiles and one
 * of special tiles. Both jobs read the rows held by the shared GameManager and do nothing useful
 * without it. A throw enters through HighlightPossibleMoves, which has ShowMoves light the whole
 * reach and then repaints the player's own tile. The tables are snapshots: they go stale when a
 * tile's flags change, until the matching store method runs again.
 */
#include "game/board/grid.h"

#include <cstdlib>

#include "engine/core/scene.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/tree.h"
#include "game/economy/weapon_smith.h"
#include "game/util/extensions.h"

namespace game {

Grid* Grid::Instance = nullptr;

void Grid::awake() { Instance = this; }

void Grid::onDestroy() {
    // A newer grid may already have taken over Instance, and must not be cleared by the old one.
    if (Instance == this) Instance = nullptr;
}

void Grid::start() {
    Extensions::Wait(*this, 1.0f, [this] {
        StoreObstacles();
        StoreSpecialObjects();
    });
}

namespace {
using Table = std::vector<std::vector<eng::Ref<eng::GameObject>>>;

Table emptyTable(int width, int height) {
    // Clamped before the cast, since a negative size would turn into a huge unsigned one.
    return Table(static_cast<size_t>(std::max(0, width)),
                 std::vector<eng::Ref<eng::GameObject>>(static_cast<size_t>(std::max(0, height))));
}

template <class Flag>
Table collect(int width, int height, Flag flag) {
    Table t = emptyTable(width, height);
    const GameManager* gm = GameManager::Instance;
    if (!gm) return t;
    for (size_t r = 0; r < gm->Row_Col.size(); ++r) {
        for (size_t c = 0; c < gm->Row_Col[r].rows.size(); ++c) {
            const Node* n = gm->Row_Col[r].rows[c].get();
            // A tile outside the table cannot be entered into it.
            if (!n || !flag(*n) || r >= t.size() || c >= t[r].size()) continue;
            t[r][c] = &n->gameObject();
        }
    }
    return t;
}
}  // namespace

void Grid::StoreObstacles() {
    obstacleObjects = collect(width, height, [](const Node& n) { return n.isObstacle; });
}

void Grid::StoreSpecialObjects() {
    specialObjects = collect(width, height, [](const Node& n) { return n.isSpecial; });
}

// playerX is a row and playerY a column. Highlights from an earlier throw are not cleared here.
void Grid::ShowMoves(int playerX, int playerY, int diceRoll) {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    const int n = diceRoll;
    for (int r = playerX - n; r <= playerX + n; ++r) {
        for (int c = playerY - n; c <= playerY + n; ++c) {
            if (r < 0 || c < 0) continue;
            // Cuts the square down to a diamond: with n = 2 from (5,5), tile (6,6) is at distance
            // 2 and stays, while (7,6) is at 3 and is skipped.
            if (std::abs(r - playerX) + std::abs(c - playerY) > n) continue;
            if (r >= width || c >= height) continue;
            if (static_cast<size_t>(r) >= gm->Row_Col.size()) continue;
            const auto& row = gm->Row_Col[static_cast<size_t>(r)].rows;
            if (static_cast<size_t>(c) >= row.size()) continue;
            Node* tile = row[static_cast<size_t>(c)].get();
            if (!tile || tile->isObstacle) continue;
            if (tile->isSpecial) {
                gm->changeColor(gm->yellow, tile->meshR.get());
                tile->isClickable = true;
                if (Tree* t = tile->tree.get()) {
                    if (eng::GameObject* canvas = t->CanvasObj.get()) canvas->setActive(true);
                    if (const WeaponSmith* smith = gm->weaponSmith.get()) {
                        for (const WeaponStats& w : smith->weaponsStat) {
                            // Entries with a boughtVal other than 0 or 1 are passed over; if none
                            // matches, cross and label stay as they were.
                            if (w.type != t->breakWeapon || (w.boughtVal != 1 && w.boughtVal != 0)) continue;
                            const bool owned = w.boughtVal == 1;
                            if (eng::GameObject* cross = t->crossObj.get()) cross->setActive(!owned);
                            if (eng::GameObject* label = t->textObj.get()) label->setActive(owned);
                            break;
                        }
                    }
                }
            } else {
                gm->changeColor(gm->greenLight, tile->meshR.get());
                tile->isClickable = true;
            }
        }
    }
}

void Grid::HighlightPossibleMoves(int diceRoll) {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    Node* own = gm->PSnode.get();
    if (!own) return;
    ShowMoves(own->rowIndex, own->colIndex, diceRoll);
    // Must follow ShowMoves, which lit this tile too, at distance 0. A special own tile stays
    // yellow and clickable.
    if (!own->isSpecial) {
        gm->changeColor(gm->red, own->meshR.get());
        own->isClickable = false;
    }
}

}  // namespace game
