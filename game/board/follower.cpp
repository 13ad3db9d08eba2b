/*
 * Runs the player frame by frame: his walk, his fights and work, his steps and his health. headFor
 * asks for a path and setOff or goOn raises StartMoving; update then calls MoveToTarget until
 * index passes the last waypoint, where he starts on a tree, takes up a pet's site or ends his
 * walk. An enemy on the way is fought if it holds the target tile and jumped over otherwise.
 * Health below 1 leads through Defeated to a delayed revive. RemainMoves is the budget of steps
 * these stages read and spend.
 */
#include "game/board/follower.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene.h"
#include "engine/motion/animator.h"
#include "engine/motion/tween_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/game_manager.h"
#include "game/board/grid.h"
#include "game/board/node.h"
#include "game/board/turn.h"
#include "game/combat/enemy_behaviour.h"
#include "game/combat/enemy_tutorial.h"
#include "game/combat/hit.h"
#include "game/combat/saving_pet.h"
#include "game/dice/dice_manager.h"
#include "game/economy/chest.h"
#include "game/economy/tree.h"
#include "game/economy/weapon_smith.h"
#include "game/util/extensions.h"
#include "game/util/show.h"

namespace game {

namespace {
// The number is written only when the text is shown; hiding it leaves the old one in place.
void showMovesText(bool on, int value) {
    DiceManager* dm = DiceManager::Instance;
    eng::Text* t = dm ? dm->ShowMovesText.get() : nullptr;
    if (!t) return;
    t->gameObject().setActive(on);
    if (on) t->setText(std::to_string(value));
}

void setMovesText(int value) {
    DiceManager* dm = DiceManager::Instance;
    if (eng::Text* t = dm ? dm->ShowMovesText.get() : nullptr) t->setText(std::to_string(value));
}

void diceButton(bool on) {
    if (DiceManager* dm = DiceManager::Instance) show(dm->diceCanvaObj, on);
}

void resetDice() {
    if (DiceManager* dm = DiceManager::Instance) dm->ResetDice();
}

// The tile's Tpoint marks where to stand; a tile without one is stood on at its own position.
eng::vec3 standSpot(const Node& n) {
    const eng::GameObject* spot = n.Tpoint.get();
    return spot ? spot->transform().position() : n.transform().position();
}
}  // namespace

// The animator's integer is where the pose is kept, so without an animator he reads as Idle and
// setting a pose does nothing.
CharacterPose Follower::playerState() const {
    const eng::Animator* a = anim.get();
    return a ? static_cast<CharacterPose>(a->getInteger(kPoseParameter)) : CharacterPose::Idle;
}

void Follower::setPlayerState(CharacterPose pose) {
    if (eng::Animator* a = anim.get()) a->setInteger(kPoseParameter, poseValue(pose));
}

void Follower::start() {
    const eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    // Taken before the saved values overwrite xPos and zPos, since fallBackToStart returns to this
    // spot.
    homeX_ = xPos;
    homeZ_ = zPos;
    xPos = kv.getFloat(kPlayerXKey, xPos);
    zPos = kv.getFloat(kPlayerZKey, zPos);
    // A NaN or infinite coordinate would spoil the transform and every distance taken from it, so
    // it is turned down before it is used.
    if (!std::isfinite(xPos) || !std::isfinite(zPos)) {
        fallBackToStart("is not a place on the board");
    } else {
        const eng::vec3 at = transform().position();
        transform().setPosition({xPos, at.y, zPos});
    }
    // Whether the spot is open land is known once every start step has run:
    // an area the save opened opens in its own.
    startRoutine(checkSavedSpot());
}

Node* Follower::tileUnder(float x, float z) const {
    const GameManager* gm = GameManager::Instance;
    if (!gm) return nullptr;
    // The tile whose centre is nearest, if the spot lies on one at all.
    Node* nearest = nullptr;
    // Distances are flat, in x and z, so the height of a tile does not matter.
    float best = 0.0f;
    float pitch = 0.0f;
    for (const RowsAndCol& row : gm->Row_Col) {
        for (size_t c = 0; c < row.rows.size(); ++c) {
            Node* n = row.rows[c].get();
            if (!n) continue;
            const eng::vec3 p = n->transform().position();
            // The spacing is measured once, from the first two neighbouring tiles found in a row.
            if (pitch == 0.0f && c + 1 < row.rows.size()) {
                if (const Node* next = row.rows[c + 1].get())
                    pitch = std::abs(next->transform().position().x - p.x);
            }
            const float d = std::hypot(p.x - x, p.z - z);
            if (!nearest || d < best) {
                nearest = n;
                best = d;
            }
        }
    }
    // With tiles 10 apart, a spot 4 from the nearest centre is on that tile and one 6 away is on
    // none. If no spacing could be measured, the nearest tile is taken at any distance.
    if (pitch > 0.0f && best > 0.5f * pitch) return nullptr;
    return nearest;
}

eng::Routine Follower::checkSavedSpot() {
    co_await eng::nextFrame();
    const GameManager* gm = GameManager::Instance;
    // The start spot itself is not checked, as there would be nowhere else to fall back to.
    if (!gm || gm->Row_Col.empty() || (xPos == homeX_ && zPos == homeZ_)) co_return;
    const Node* tile = tileUnder(xPos, zPos);
    if (!tile) {
        fallBackToStart("lies on no tile");
    } else if (tile->isObstacle || tile->isLocked) {
        fallBackToStart("is not on open land");
    }
}

void Follower::fallBackToStart(const char* why) {
    scene().log().write(std::string("saved progress: the player's spot (") +
                        eng::escapedForLog(kPlayerXKey) + ", " + eng::escapedForLog(kPlayerZKey) +
                        ") " + why + "; the player starts on the start tile");
    xPos = homeX_;
    zPos = homeZ_;
    // The start spot is stored over the rejected one, so the next start does not read the same bad
    // place again.
    eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    kv.setFloat(kPlayerXKey, xPos);
    kv.setFloat(kPlayerZKey, zPos);
    const eng::vec3 at = transform().position();
    transform().setPosition({xPos, at.y, zPos});
}

void Follower::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Ground")) return;
    if (GameManager* gm = GameManager::Instance) {
        if (Node* tile = Node::of(other)) gm->playerStandsOn(tile);
    }
}

void Follower::onTriggerExit(eng::Collider& other) {
    if (!other.gameObject().compareTag("Ground")) return;
    // The panel opened by switchWeapon for a missing tool closes once he leaves a tile.
    if (eng::GameObject* panel = weapCanva.get(); panel && panel->activeSelf()) panel->setActive(false);
}

void Follower::update() {
    // The walk waits while his Hit still holds a tree.
    if (StartMoving && !(animScript && animScript->tree)) MoveToTarget();
    // A work pose with no steps left and no fight means the work is over, so he rests and the dice
    // come back.
    if (isWorkPose(playerState()) && RemainMoves <= 0 && !isFighting) {
        show(vacuumVfx, false);
        setPlayerState(CharacterPose::Idle);
        resetDice();
    }
    if (isFighting) {
        setPlayerState(CharacterPose::Strike);
        diceButton(false);
    }
    // Comes after the Strike pose above, so that a defeated player ends the frame in the Defeated
    // pose.
    Defeated();
    // The bar shows only between the two ends: full health hides it, and at 45 it is filled to
    // 0.45.
    if (health < 1.0f || health > 99.0f) {
        show(healthBarGO, false);
    } else {
        show(healthBarGO, true);
        if (eng::Image* fill = Fillbar.get()) fill->fillAmount = health / 100.0f;
    }
}

void Follower::setOff() {
    // checkAvability may have hung him on a tile's body; he leaves it before walking, or he would
    // go on moving with that tile.
    if (eng::GameObject* parent = bgParent.get()) transform().setParent(&parent->transform());
    StartMoving = true;
}

void Follower::goOn() {
    StartMoving = true;
}

void Follower::halt() {
    StartMoving = false;
}

// Sets the budget without touching the text on screen, unlike spendStep.
void Follower::takeSteps(int steps) {
    RemainMoves = steps;
}

void Follower::spendStep() {
    RemainMoves -= 1;
    setMovesText(RemainMoves);
}

void Follower::dropSteps() {
    RemainMoves = 0;
}

// The path is asked for from PSnode, the tile the manager has him on, so that must be up to date
// before this call.
void Follower::headFor(Node& tile) {
    targetNode = &tile;
    if (GameManager* gm = GameManager::Instance)
        gm->ShortestPath(gm->PSnode.get(), &tile, waypoints);
}

void Follower::dropPath() {
    GameManager* gm = GameManager::Instance;
    if (Node* target = targetNode.get(); gm && target)
        gm->changeColor(target->orgMat, target->meshR.get());
    waypoints.clear();
    // index belongs to the list just emptied; left as it was, the next walk would begin partway
    // along its path.
    index = 0;
}

void Follower::takeBlow(float damage) {
    // Health may fall below zero here; Defeated acts on it at the next update.
    health -= damage;
}

void Follower::endFight() {
    enemy.reset();
    isFighting = false;
}

// Settles what follows once his enemy may have changed. With no enemy the next throw is made
// ready, with one on the target tile the fight begins, and one standing elsewhere is let go.
void Follower::checkAvability() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    EnemyBehaviour* foe = enemy.get();
    if (!foe) {
        if (Hit* h = animScript.get()) h->putDown();
        if (Node* own = gm->PSnode.get()) {
            if (eng::GameObject* body = own->child.get()) transform().setParent(&body->transform());
        }
        // countStep compares this with the target, so a walk that ends on the tile he already
        // stands on costs nothing.
        lastNode = gm->PSnode;
        if (Grid* g = Grid::Instance) g->HighlightPossibleMoves(gm->stepsTomove);
        gm->changeCameraFov();
        gm->turn.diceRead();
    } else if (foe->currNode && foe->currNode == targetNode) {
        setPlayerState(CharacterPose::Strike);
        switchWeapon(WeaponName::Sword);
        transform().setRotation(eng::lookRotationHorizontal(transform().position(), foe->transform().position()));
        isFighting = true;
        gm->turn.workBegun();
    } else {
        foe->letGo();
        enemy.reset();
        // Goes one call deep at most: enemy is empty now, so the first branch is taken.
        checkAvability();
    }
}

void Follower::countStep() {
    // The waypoint at index 0 is free: a path with indices 0 to 3 costs three steps.
    if (index > 0 && lastNode != targetNode) {
        RemainMoves -= 1;
        setMovesText(RemainMoves);
    }
    // Each counted tile also heals 20, up to full: 70 becomes 90, then 100.
    if (health < 100.0f) health = std::min(health + 20.0f, 100.0f);
}

void Follower::MoveToTarget() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    if (index < static_cast<int>(waypoints.size())) {
        // The loop walks a copy, so a call made inside it may change the manager's list without
        // breaking the iteration.
        const std::vector<eng::Ref<EnemyBehaviour>> enemies = gm->Enemies;
        for (const eng::Ref<EnemyBehaviour>& ref : enemies) {
            EnemyBehaviour* e = ref.get();
            if (!e) continue;
            const float d = eng::distance(transform().position(), e->transform().position());
            const bool onTarget = e->currNode && e->currNode == targetNode;
            // The enemy on the target tile is met from 5 units away, but only with a step left to
            // strike with.
            if (d < 5.0f && onTarget && RemainMoves >= 1) {
                enemy = e;
                transform().setRotation(eng::lookRotationHorizontal(transform().position(), e->transform().position()));
                switchWeapon(WeaponName::Sword);
                isFighting = true;
                gm->turn.workBegun();
                break;
            }
            if (d < 4.0f && !onTarget && !e->isFlipped) {
                // With no tile beyond the next one there is nowhere to land: walk on.
                if (index + 1 >= static_cast<int>(waypoints.size())) continue;
                // Passes over the next waypoint: if he was heading for index 2, he lands on index
                // 3.
                index += 1;
                if (const Node* landing = waypoints[static_cast<size_t>(index)].get())
                    flipTarget = landing->Tpoint;
                e->jumpedOver();
                break;
            }
        }
        Node* next = waypoints[static_cast<size_t>(index)].get();
        // A tile that no longer exists is passed over, at the cost of one frame.
        if (!next) {
            index += 1;
            return;
        }
        const eng::vec3 here = transform().position();
        const eng::vec3 spot = standSpot(*next);
        // The goal keeps his own height, so arrival depends on x and z alone.
        const eng::vec3 P{spot.x, here.y, spot.z};
        // Round what stands on the tile being left or entered, not through it.
        eng::vec3 aim = P;
        const Node* leaving = index > 0 ? waypoints[static_cast<size_t>(index - 1)].get() : nullptr;
        if (leaving && leaving != next) aim = leaving->aroundOccupant(here, aim);
        aim = next->aroundOccupant(here, aim);
        const eng::quat facing = eng::lookRotationHorizontal(here, aim);
        if (const eng::GameObject* flip = flipTarget.get()) {
            makeFlip = true;
            const eng::vec3 to = flip->transform().position();
            // Emptied so that the jump starts once; makeFlip then holds the walk still until he
            // lands.
            flipTarget.reset();
            setPlayerState(CharacterPose::JumpOver);
            // The jump outlasts this call, and he may be destroyed before it ends, so the callback
            // holds a handle and not a bare pointer.
            const eng::Ref<Follower> self(this);
            scene().system<eng::TweenSystem>().jump(transform(), to, 4.0f, 1, 0.8f).onComplete([self] {
                Follower* f = self.get();
                if (!f) return;
                f->makeFlip = false;
                // Charges the tile jumped over. The landing tile is charged when the walk next
                // finds him on its spot, so two tiles still cost two steps.
                f->countStep();
            });
        } else if (!makeFlip) {
            // Turns by a share of what is left: 0.4 of it in a frame of 0.02 s.
            transform().setRotation(eng::slerpClamped(transform().rotation(), facing, 20.0f * time().deltaTime));
            setPlayerState(CharacterPose::Walk);
            const eng::vec3 at = eng::moveTowards(here, aim, playerSpeed * time().deltaTime);
            transform().setPosition(at);
            // Compared with the tile's spot and not with aim, because reaching a point on the way
            // round an occupant is not arriving.
            if (eng::approxEqual(at, P)) {
                // Standing on its spot, he is on that tile, whether or not its
                // trigger heard him come: a missed contact must not leave the
                // next walk starting from a tile he has left.
                gm->playerStandsOn(next);
                countStep();
                index += 1;
            }
        }
        return;
    }

    // Arrival.
    setPlayerState(CharacterPose::Idle);
    if (Node* t = targetNode.get()) gm->changeColor(t->orgMat, t->meshR.get());
    if (Node* l = lastNode.get()) gm->changeColor(l->orgMat, l->meshR.get());
    waypoints.clear();
    index = 0;
    lastNode.reset();
    halt();
    const Node* own = gm->PSnode.get();
    // A tree is worked on only from a tile marked special, and it goes before a pet's site.
    Tree* tree = own && own->isSpecial ? own->tree.get() : nullptr;
    // A tap on his own tile while he stands on a pet's site goes on with the
    // blows; the site's trigger only hears him step in.
    SavingPet* site = own && !tree ? own->petScript.get() : nullptr;
    if (tree && RemainMoves > 0) {
        if (Hit* h = animScript.get()) h->workOn(*tree);
        transform().setRotation(eng::lookRotationHorizontal(transform().position(), tree->transform().position()));
        gm->turn.workBegun();
        switchWeapon(tree->breakWeapon);
    } else if (!(site && RemainMoves > 0 && site->takeUpBlows(*this))) {
        // Neither a tree nor a site took him on, so the walk ends here and the steps left over are
        // dropped.
        gm->turn.walkArrived();
        RemainMoves = 0;
        resetDice();
    }
    bool enemiesSetOff = false;
    const std::vector<eng::Ref<EnemyBehaviour>> enemies = gm->Enemies;
    for (const eng::Ref<EnemyBehaviour>& ref : enemies) {
        EnemyBehaviour* e = ref.get();
        // The enemy he is fighting is busy with him and gets no turn.
        if (!e || e == enemy.get()) continue;
        if (e->offerTurn()) enemiesSetOff = enemiesSetOff || e->startMoving;
    }
    // Told once after all have been asked, and only if at least one that took its turn is now
    // moving.
    if (enemiesSetOff) gm->turn.enemiesStarted();
}

// Shows the wanted weapon if it is owned and hides the other kinds. A missing tool opens the panel
// or closes it and ends his work, while a missing sword is just hidden and the damage stays as it
// was.
void Follower::switchWeapon(WeaponName weaponName) {
    const GameManager* gm = GameManager::Instance;
    WeaponSmith* smith = gm ? gm->weaponSmith.get() : nullptr;
    if (!smith) return;
    for (WeaponStats& w : smith->weaponsStat) {
        if (w.type != weaponName) {
            show(w.weaponObj, false);
            continue;
        }
        if (w.boughtVal == 1) {
            show(w.weaponObj, true);
            activeWeapon_Damage = w.damage;
            // What the smith sold is what strikes: an upgraded sword hits harder.
            if (weaponName == WeaponName::Sword) damage = static_cast<float>(w.damage);
            // A fight sets its own pose, so only tools choose one here.
            if (weaponName != WeaponName::Sword) {
                const Node* own = gm->PSnode.get();
                const Tree* t = own ? own->tree.get() : nullptr;
                // Without a tree (freeing a pet) the work is a strike.
                setPlayerState(t && t->isAppleTree ? CharacterPose::Shake : CharacterPose::Strike);
            }
            continue;
        }
        if (weaponName == WeaponName::Sword) {
            show(w.weaponObj, false);
            continue;
        }
        switch (weaponName) {
            case WeaponName::Vacuum:
                show(weapCanva, true);
                show(pickXc, false);
                show(appleC, true);
                break;
            case WeaponName::PickAxe:
                show(weapCanva, true);
                show(pickXc, true);
                show(appleC, false);
                break;
            default:
                show(weapCanva, false);
                break;
        }
        // The turn ends here: the dice come back with their own reset, which
        // also starts their idle animations again. No blow can be struck, so
        // no step is left on the walker either.
        RemainMoves = 0;
        resetDice();
        return;
    }
}

// Called on every update, while health stays below 1 until revive runs 2 seconds later. p lets the
// first block through once per defeat; without it each frame would report the defeat and queue
// another revival.
void Follower::Defeated() {
    GameManager* gm = GameManager::Instance;
    if (health < 1.0f && p == 0) {
        if (gm) gm->turn.defeated();
        if (gm) gm->OnPlayerDie();
        p = 1;
        diceButton(false);
        isFighting = false;
        waypoints.clear();
        if (Hit* h = animScript.get()) h->forgetEnemy();
        enemy.reset();
        Extensions::Wait(*this, 2.0f, [this] { revive(); });
    }
    // Repeated each frame, so a pose or a fight set in the meantime does not last.
    if (health < 1.0f) {
        setPlayerState(CharacterPose::Defeated);
        enemy.reset();
        isFighting = false;
    }
}

void Follower::revive() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    RemainMoves = 0;
    gm->clearThrow();
    p = 0;
    health = 100.0f;
    const bool enemyStep = EnemyTutorial::objectiveCurrent();
    // Handles in the list may be empty, so its size alone does not tell whether an enemy is left.
    const bool anyEnemy = std::any_of(gm->Enemies.begin(), gm->Enemies.end(),
                                      [](const eng::Ref<EnemyBehaviour>& e) { return bool(e); });
    if (anyEnemy) {
        if (enemyStep) {
            if (EnemyBehaviour* first = gm->Enemies.front().get()) {
                if (const EnemyTutorial* spawner = EnemyTutorial::Instance)
                    first->transform().setPosition(spawner->transform().position());
                // Kept off while he comes back; the wait at the end of this method switches it on
                // again.
                first->setEnabled(false);
            }
            enemy.reset();
        } else {
            for (const eng::Ref<EnemyBehaviour>& e : gm->Enemies) {
                // Outside the tutorial's objective a defeat removes every enemy still alive, and
                // the list is emptied after the loop that reads it.
                if (EnemyBehaviour* foe = e.get()) scene().destroy(foe->gameObject());
            }
            gm->Enemies.clear();
        }
    }
    gm->resetNode();
    gm->restHighlights();
    diceButton(true);
    setPlayerState(CharacterPose::Idle);
    const eng::vec3 at = transform().position();
    transform().setPosition({xPos, at.y, zPos});
    // He is on the tile he was sent to, whether or not its trigger hears him
    // arrive: the next throw's reach is counted from there.
    if (Node* home = tileUnder(xPos, zPos)) gm->playerStandsOn(home);
    showMovesText(false, 0);
    gm->CheckMainResource();
    gm->turn.revived();
    // Nothing is captured: the manager may be gone half a second later, so it is looked up again.
    Extensions::Wait(*this, 0.5f, [] {
        const GameManager* g = GameManager::Instance;
        if (!g) return;
        for (const eng::Ref<Chest>& c : g->chests) {
            if (Chest* chest = c.get()) {
                if (eng::BoxCollider* col = chest->col.get()) col->setEnabled(true);
            }
        }
        // The objective and the list are tested afresh, since either may have changed during the
        // wait.
        if (EnemyTutorial::objectiveCurrent() && !g->Enemies.empty()) {
            if (EnemyBehaviour* first = g->Enemies.front().get()) {
                first->setEnabled(true);
                first->standBy();
            }
        }
    });
}

}  // namespace game
