#include "game/shell/autoplay.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/camera.h"
#include "engine/view/camera_rig.h"
#include "engine/view/layers.h"
#include "engine/view/virtual_camera.h"
#include "game/board/camera_movement.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/combat/enemy_behaviour.h"
#include "game/combat/saving_pet.h"
#include "game/dice/dice_drop.h"
#include "game/dice/dice_manager.h"
#include "game/economy/market.h"
#include "game/economy/town_hall.h"
#include "game/economy/weapon_smith.h"
#include "game/shell/ui_manager.h"

namespace game {

namespace {

eng::GameObject* diceButton() {
    const game::DiceManager* dm = game::DiceManager::Instance;
    const eng::GameObject* panel = dm ? dm->diceCanvaObj.get() : nullptr;
    if (!panel || !panel->activeInHierarchy()) return nullptr;
    const eng::Button* b = panel->getComponentInChildren<eng::Button>();
    return b ? &b->gameObject() : nullptr;
}

// Between turns: the dice button is up, nothing is rolling or walking.
bool readyForTurn() {
    const game::DiceManager* dm = game::DiceManager::Instance;
    const game::Follower* walker = game::GameManager::walker();
    if (!dm || !walker || !game::UiManager::IsPlaying()) return false;
    // A pet's die stays where it landed; only the other dice hold up a turn.
    const bool diceInPlay =
        std::any_of(dm->dropDiceList.begin(), dm->dropDiceList.end(),
                    [](const eng::Ref<game::DiceDrop>& d) { return d && !d->isCat && !d->isDog; });
    return diceButton() && !dm->isTap && !diceInPlay && !walker->onTheWay() &&
           !walker->isFighting && walker->p == 0;
}

eng::Button* openPanelClose();

// Why the board is not ready for a throw, for a run that gives up waiting.
std::string notReadyReason() {
    const game::DiceManager* dm = game::DiceManager::Instance;
    const game::Follower* walker = game::GameManager::walker();
    if (!dm || !walker) return "no board";
    std::string why;
    const auto add = [&why](const char* what) {
        why += why.empty() ? what : std::string(", ") + what;
    };
    if (!game::UiManager::IsPlaying()) add("not playing");
    if (!diceButton()) add("no dice button");
    if (dm->isTap) add("a throw under way");
    if (!dm->dropDiceList.empty()) add("dice in play");
    if (walker->onTheWay()) add("the player walking");
    if (walker->isFighting) add("the player fighting");
    if (walker->p != 0) add("the player down");
    if (game::GameManager::shopPanelOpen()) {
        const eng::Button* close = openPanelClose();
        add(close ? ("the panel of " + close->gameObject().parentObject()->parentObject()->name() +
                     " up")
                        .c_str()
                  : "a shop panel up");
    }
    return why.empty() ? "held by the player" : why;
}

// The Close button of the shop panel that is up, if it can be pressed.
eng::Button* openPanelClose() {
    const game::GameManager* gm = game::GameManager::Instance;
    eng::GameObject* menus[] = {
        game::Market::Instance ? game::Market::Instance->popup.get() : nullptr,
        game::DiceManager::Instance ? game::DiceManager::Instance->StoreMenu.get() : nullptr,
        gm && gm->weaponSmith ? gm->weaponSmith->UpgradePopUp.get() : nullptr,
        gm && gm->townHall ? gm->townHall->UpgradePopUp.get() : nullptr,
    };
    for (const eng::GameObject* menu : menus) {
        if (!menu || !menu->activeInHierarchy()) continue;
        for (eng::Button* b : menu->getComponentsInChildren<eng::Button>()) {
            if (b->gameObject().name() == "Close" && b->acceptsPointer()) return b;
        }
    }
    return nullptr;
}

bool tilesLit() {
    const game::GameManager* gm = game::GameManager::Instance;
    if (!gm) return false;
    const game::CameraMovement* cam = gm->camMoveScript.get();
    if (!cam || !cam->isActiveAndEnabled()) return false;
    return std::any_of(gm->nodes.begin(), gm->nodes.end(),
                       [](const eng::Ref<game::Node>& n) { return n && n->isClickable; });
}

}  // namespace

AutoPlayer::AutoPlayer(int turns, uint64_t seed, std::ostream& out)
    : turns_(turns), rng_(seed ^ 0x5eed5eedULL), out_(out) {}

void AutoPlayer::fail(const std::string& why) {
    failure_ = "turn " + std::to_string(played_ + 1) + ": " + why;
}

std::vector<AutoPlayer::Reachable> AutoPlayer::reachableTiles(eng::Scene& scene) {
    std::vector<Reachable> out;
    const game::GameManager* gm = game::GameManager::Instance;
    const eng::Camera* cam = eng::Camera::main(scene);
    if (!gm || !cam) return out;
    std::vector<game::Node*> lit;
    for (const eng::Ref<game::Node>& n : gm->nodes) {
        if (n && n->isClickable) lit.push_back(n.get());
    }
    std::shuffle(lit.begin(), lit.end(), rng_);
    // A tile an enemy holds starts a fight instead of a walk: this player
    // fights only when nothing else is in reach.
    std::stable_partition(lit.begin(), lit.end(), [](const game::Node* n) { return !n->enemy; });
    const eng::vec2 screen = scene.input().screenSize();
    for (game::Node* n : lit) {
        const eng::GameObject* spot = n->Tpoint.get();
        const eng::vec3 top = spot ? spot->transform().position() : n->transform().position();
        const eng::vec3 p = cam->worldToScreenPoint(top);
        // Keep clear of the heads-up rows at the top and the dice panel below.
        if (p.z <= 0.0f || p.x < screen.x * 0.08f || p.x > screen.x * 0.92f ||
            p.y < screen.y * 0.22f || p.y > screen.y * 0.78f) {
            continue;
        }
        const eng::Ray ray = cam->screenPointToRay(eng::vec2(p));
        const auto hit = scene.system<eng::PhysicsWorld>().raycast(
            ray, eng::kFloatMax, eng::layerMask(eng::Layer::Ground), true);
        if (!hit || !hit->collider || game::Node::of(*hit->collider) != n) continue;
        // A panel over the tile takes the press, and the board never sees it.
        if (eng::raycastUi(scene, eng::vec2(p))) continue;
        out.push_back({n, eng::vec2(p)});
    }
    return out;
}

void AutoPlayer::joinThrow() {
    if (phase_ != Phase::WaitDice) return;
    phase_ = Phase::WaitTiles;
    settleFrames_ = 0;
    turnStart_ = -1.0;  // set by the first frame
}

size_t AutoPlayer::chooseTile(const eng::Scene&, const std::vector<Reachable>&) {
    return 0;
}

bool AutoPlayer::holdTurn(eng::Scene&, bool) { return false; }

bool AutoPlayer::pickTile(eng::Scene& scene) {
    const std::vector<Reachable> tiles = reachableTiles(scene);
    if (tiles.empty()) return false;
    const Reachable& pick = tiles[std::min(chooseTile(scene, tiles), tiles.size() - 1)];
    point_ = pick.point;
    targetRow_ = pick.node->rowIndex;
    targetCol_ = pick.node->colIndex;
    fight_ = bool(pick.node->enemy);
    defeated_ = false;
    petRow_ = petCol_ = -1;
    return true;
}

bool AutoPlayer::beforeFrame(eng::Scene& scene) {
    if (!failure_.empty() || played_ >= turns_) return false;
    watch(scene, played_ + 1, phase_ != Phase::WaitDice);
    const double now = scene.time().time;
    eng::Input& in = scene.input();
    if (turnStart_ < 0.0) turnStart_ = now;
    if (phase_ != Phase::WaitDice && now - turnStart_ > kTurnBudgetSeconds) {
        fail("stuck for " + std::to_string(static_cast<int>(kTurnBudgetSeconds)) +
             " s of game time (" + notReadyReason() + ")");
        return false;
    }
    // Goods are never owed by the player: a count below zero means a unit was
    // spent twice or credited to nowhere, whatever the turn was doing.
    if (const GameManager* gm = GameManager::Instance) {
        for (const Supplies& s : gm->MainResource) {
            if (s.TotalItems >= 0) continue;
            fail(std::string(itemName(s.itemName)) + " is " + std::to_string(s.TotalItems) +
                 ", below zero");
            return false;
        }
    }
    // A shop's panel that comes up during a move (a tap on the player's own
    // tile reopens the market) holds the board: the enemies wait for it, and
    // the move waits for them. A person closes it; so does this player, after
    // a moment, unless it is between turns and the menu is being worked.
    const bool moving = phase_ == Phase::WaitTiles || phase_ == Phase::WaitWalk;
    if (moving && game::GameManager::shopPanelOpen()) {
        if (panelSince_ < 0.0) panelSince_ = now;
        // With the tiles lit the panel is in the way of the choice: at once.
        const bool choosing = phase_ == Phase::WaitTiles;
        if (choosing || now - panelSince_ > kPanelGraceSeconds) {
            if (const eng::Button* close = openPanelClose()) {
                if (const auto* r = close->gameObject().getComponent<eng::RectTransform>()) {
                    const eng::vec2 at = r->screenRect().center();
                    in.pushPointerDown(at);
                    closeAt_ = at;
                    panelSince_ = -1.0;
                    return true;
                }
            }
        }
    } else {
        panelSince_ = -1.0;
    }
    if (closeAt_) {
        in.pushPointerUp(*closeAt_);
        closeAt_.reset();
        return true;
    }
    switch (phase_) {
        case Phase::WaitDice: {
            const bool ready = readyForTurn();
            if (now - waitStart_ > kWaitBudgetSeconds) {
                fail("the board was not ready for a throw for " +
                     std::to_string(static_cast<int>(kWaitBudgetSeconds)) +
                     " s of game time: " + notReadyReason());
                return false;
            }
            if (holdTurn(scene, ready)) {
                // A menu press or a wait for the board: the turn has not begun.
                turnStart_ = now;
                settleFrames_ = 0;
                break;
            }
            if (!ready) break;
            // A shop's panel covers the dice button: close it first, as a
            // person would, with its Close button.
            if (game::GameManager::shopPanelOpen()) {
                if (const eng::Button* close = openPanelClose()) {
                    if (const auto* r = close->gameObject().getComponent<eng::RectTransform>()) {
                        point_ = r->screenRect().center();
                        in.pushPointerDown(point_);
                        phase_ = Phase::ReleaseClose;
                    }
                }
                break;
            }
            if (++settleFrames_ < 10) break;
            settleFrames_ = 0;
            if (const eng::GameObject* b = diceButton()) {
                if (const auto* r = b->getComponent<eng::RectTransform>())
                    point_ = r->screenRect().center();
            }
            turnStart_ = now;
            in.pushPointerDown(point_, fromGame_);
            phase_ = Phase::ReleaseDice;
            break;
        }
        case Phase::ReleaseClose:
            in.pushPointerUp(point_);
            phase_ = Phase::WaitDice;
            break;
        case Phase::PressDice:
        case Phase::ReleaseDice:
            in.pushPointerUp(point_, fromGame_);
            phase_ = Phase::WaitTiles;
            break;
        case Phase::WaitTiles: {
            const game::GameManager* gm = game::GameManager::Instance;
            if (tilesLit()) {
                const eng::CameraRig* rig = scene.findSystem<eng::CameraRig>();
                if (rig && rig->isBlending()) break;
                if (++settleFrames_ < 6) break;
                settleFrames_ = 0;
                roll_ = gm ? gm->stepsTomove : 0;
                if (!pickTile(scene)) {
                    // Another view may hold the screen for a moment (an
                    // objective showing its place): wait for the board to return.
                    if (++blockedFrames_ > 60 * 8) {
                        fail("no lit tile can be tapped on the screen");
                        return false;
                    }
                    break;
                }
                blockedFrames_ = 0;
                in.pushPointerDown(point_, fromGame_);
                phase_ = Phase::ReleaseTile;
            } else if (readyForTurn() && now - turnStart_ > 2.5) {
                // The roll came to nothing and the dice button is back.
                out_ << "turn " << played_ + 1 << ": roll 0, no move" << turnNote() << "\n";
                ++played_;
                phase_ = Phase::WaitDice;
                waitStart_ = now;
            }
            break;
        }
        case Phase::PressTile:
        case Phase::ReleaseTile:
            in.pushPointerUp(point_, fromGame_);
            phase_ = Phase::WaitWalk;
            break;
        case Phase::WaitWalk:
            if (const game::GameManager* gm = game::GameManager::Instance) {
                if (const game::Follower* w = gm->playerScript.get()) {
                    if (w->p != 0) defeated_ = true;
                    // An enemy that walked onto the tile after it was chosen
                    // is fought from the tile before it.
                    if (w->isFighting) fight_ = true;
                }
                // A pet's site stops any walk that steps onto it, tapped or
                // on the way: the walk may end there.
                const game::Node* on = gm->PSnode.get();
                if (on && on->petScript && on->petScript->isActiveAndEnabled()) {
                    petRow_ = on->rowIndex;
                    petCol_ = on->colIndex;
                }
            }
            if (!readyForTurn()) break;
            if (const game::GameManager* gm = game::GameManager::Instance) {
                const game::Follower* walker = gm->playerScript.get();
                stepsRolled_ += roll_;
                ++played_;
                out_ << "turn " << played_ << ": roll " << roll_ << ", target (" << targetRow_
                     << ", " << targetCol_ << "), steps left " << (walker ? walker->RemainMoves : 0)
                     << turnNote() << "\n";
                const game::Node* at = gm->PSnode.get();
                const bool offTarget = !at || at->rowIndex != targetRow_ || at->colIndex != targetCol_;
                const bool atPet = at && at->rowIndex == petRow_ && at->colIndex == petCol_;
                if (offTarget && !fight_ && !defeated_ && !atPet) {
                    fail("the player stands on (" + std::to_string(at ? at->rowIndex : -1) + ", " +
                         std::to_string(at ? at->colIndex : -1) + "), not on the tapped tile");
                    return false;
                }
            }
            phase_ = Phase::WaitDice;
            waitStart_ = now;
            break;
    }
    return played_ < turns_;
}

void AutoPlayer::printSummary() const {
    out_ << "autoplay: " << played_ << " of " << turns_ << " turns played, " << stepsRolled_
         << " steps rolled" << (failure_.empty() ? "" : ", stopped: " + failure_) << "\n";
}

}  // namespace game
