#include "game/combat/enemy_behaviour.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/motion/animator.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "engine/view/camera_offset.h"
#include "game/board/camera_movement.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/dice/dice_drop.h"
#include "game/dice/dice_manager.h"
#include "game/objectives/tutorial_manager.h"
#include "game/util/extensions.h"

namespace game {

namespace {

// Turns `t` toward a point on the ground plane at its own height; a point
// straight above or below gives no direction and leaves it as it is.
void faceFlat(eng::Transform& t, eng::vec3 point, float step) {
    const eng::vec3 at = t.position();
    const float dx = point.x - at.x, dz = point.z - at.z;
    if (dx * dx + dz * dz < 1e-8f) return;
    const eng::quat look = eng::lookRotationHorizontal(at, point);
    t.setRotation(step >= 1.0f ? look : eng::slerpClamped(t.rotation(), look, step));
}

bool anyEnemyBusy(const GameManager& gm) {
    return std::any_of(gm.Enemies.begin(), gm.Enemies.end(), [](const eng::Ref<EnemyBehaviour>& r) {
        const EnemyBehaviour* e = r.get();
        return e && e->isActiveAndEnabled() && (e->busy() || e->owesDice);
    });
}

}  // namespace

// Idle: not walking, fighting, at work, defeated, or on the way to a tapped tile.
void EnemyBehaviour::bringBackDiceIfIdle() {
    GameManager* gm = GameManager::Instance;
    DiceManager* dm = DiceManager::Instance;
    Follower* w = GameManager::walker();
    if (!gm || !dm || !w || anyEnemyBusy(*gm)) return;
    if (w->health < 1.0f || w->isFighting || w->onTheWay()) return;
    if (isWorkPose(w->playerState()) && w->RemainMoves > 0) return;
    const eng::GameObject* panel = dm->diceCanvaObj.get();
    if (!panel || panel->activeSelf()) return;
    // The strikes threw away the dice in play and darkened the tiles: whatever
    // was left of that throw is gone with them, and so is the board view the
    // player was choosing a tile in (it would keep the panel hidden).
    w->dropSteps();
    if (CameraMovement* cam = gm->camMoveScript.get()) cam->setEnabled(false);
    if (eng::CameraOffset* overview = gm->zoomOutCam.get()) overview->gameObject().setActive(false);
    gm->turn.enemiesDone();
    dm->ResetDice();
}

void EnemyBehaviour::start() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    playerScript = gm->playerScript;
    gm->Enemies.push_back(this);
}

void EnemyBehaviour::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Ground")) return;
    if (Node* tile = Node::of(other)) currNode = tile;
}

void EnemyBehaviour::CheckForPlayer() {
    isFlipped = false;
    const Follower* player = playerScript.get();
    if (!player) {
        if (const GameManager* gm = GameManager::Instance) player = gm->playerScript.get();
    }
    canThrow =
        player && eng::distance(transform().position(), player->transform().position()) < radius;
}

void EnemyBehaviour::ThrowDice() {
    moves = random().range(kRollMin, kRollEnd);
    moveToPlayer();
}

bool EnemyBehaviour::offerTurn() {
    CheckForPlayer();
    if (!canThrow) return false;
    turn = true;
    ThrowDice();
    return true;
}

void EnemyBehaviour::moveToPlayer() {
    waypoints.clear();
    moveIndex = 0;
    GameManager* gm = GameManager::Instance;
    const Follower* player = playerScript.get();
    if (!gm || !player || !currNode || !player->targetNode) return;
    gm->ShortestPath(currNode.get(), player->targetNode.get(), waypoints);
    // The own tile and at most `moves` more; a roll already spent keeps none.
    const size_t keep = moves < 0 ? 0 : static_cast<size_t>(moves) + 1;
    if (waypoints.size() > keep) waypoints.resize(keep);
    startMoving = true;
}

void EnemyBehaviour::walkThrow(int steps) {
    moves = steps;
    moveToPlayer();
}

bool EnemyBehaviour::takeTurnAfterFight() {
    offerTurn();
    if (startMoving) owesDice = true;
    return startMoving;
}

void EnemyBehaviour::letGo() {
    canFight = false;
}

void EnemyBehaviour::jumpedOver() {
    isFlipped = true;
    setPlayerState(CharacterPose::JumpedOver);
}

void EnemyBehaviour::standBy() {
    waypoints.clear();
    canFight = false;
}

void EnemyBehaviour::takeBlow(float damage) {
    health -= damage;
}

bool EnemyBehaviour::spendStrike() {
    moves -= 1;
    return moves >= 0;
}

void EnemyBehaviour::endStrikes() {
    turn = false;
    setPlayerState(CharacterPose::Idle);
}

void EnemyBehaviour::setPlayerState(CharacterPose pose) {
    if (eng::Animator* a = anim.get()) a->setInteger(kPoseParameter, poseValue(pose));
}

CharacterPose EnemyBehaviour::playerState() const {
    const eng::Animator* a = anim.get();
    return a ? static_cast<CharacterPose>(a->getInteger(kPoseParameter)) : CharacterPose::Idle;
}

bool EnemyBehaviour::busy() const {
    return startMoving || (turn && canFight && moves >= 0);
}

void EnemyBehaviour::turnOver() {
    owesDice = false;
    bringBackDiceIfIdle();
}

void EnemyBehaviour::update() {
    if (dead_) return;
    const Follower* player = playerScript.get();

    if (eng::GameObject* bar = healthBarGo.get()) {
        const bool shown = health >= 1.0f && health <= kBarShownBelow;
        if (bar->activeSelf() != shown) bar->setActive(shown);
        if (eng::Image* fill = fillbAR.get(); shown && fill) fill->fillAmount = health / 100.0f;
    }

    // While the player chooses in a shop's panel the enemies' turn waits, and
    // goes on where it stood once the panel closes. The panel covers the dice
    // button meanwhile; the walk holds the dice back again when it goes on.
    if (GameManager::shopPanelOpen()) return;

    if (startMoving) {
        // The player waits for the enemies' walks: a throw made now would be
        // thrown away by the strikes at the end of them.
        if (turn) holdDice();
        walkStep();
    } else if (player) {
        faceFlat(transform(), player->transform().position(), 1.0f);
    }

    if (turn && player) {
        if (eng::distance(transform().position(), player->transform().position()) < kFightRange) {
            startMoving = false;
            canFight = true;
        } else {
            canFight = false;
        }
    }

    if (canFight) {
        if (moves >= 0) {
            if (DiceManager* dm = DiceManager::Instance) {
                for (const eng::Ref<DiceDrop>& d : dm->dropDiceList) {
                    if (DiceDrop* die = d.get()) scene().destroy(die->gameObject());
                }
                dm->dropDiceList.clear();
                if (GameManager* gm = GameManager::Instance) {
                    gm->resetNode();
                    gm->turn.enemiesStarted();
                }
                setPlayerState(CharacterPose::Strike);
                if (eng::GameObject* panel = dm->diceCanvaObj.get()) panel->setActive(false);
            } else {
                setPlayerState(CharacterPose::Strike);
            }
            owesDice = true;
        } else if (!isFlipped) {
            setPlayerState(CharacterPose::Idle);
        }
    } else if (!startMoving && !isFlipped) {
        setPlayerState(CharacterPose::Idle);
    }

    if (health < 1.0f) {
        die();
        return;
    }

    if (player && player->health < 1.0f) {
        setPlayerState(CharacterPose::Idle);
        // The defeat ends the fight; the revival brings the dice back itself.
        turn = false;
        owesDice = false;
    }

    if (owesDice && !busy()) turnOver();
}

void EnemyBehaviour::holdDice() {
    if (GameManager* gm = GameManager::Instance) gm->turn.enemiesStarted();
    if (DiceManager* dm = DiceManager::Instance) {
        if (eng::GameObject* panel = dm->diceCanvaObj.get(); panel && panel->activeSelf())
            panel->setActive(false);
    }
    owesDice = true;
}

void EnemyBehaviour::walkStep() {
    if (moveIndex >= static_cast<int>(waypoints.size())) {
        endWalk();
        return;
    }
    setPlayerState(CharacterPose::Walk);
    const Node* next = waypoints[static_cast<size_t>(moveIndex)].get();
    if (!next || (next->enemy && next->enemy.get() != this)) {
        endWalk();
        return;
    }
    const eng::vec3 tile = next->transform().position();
    // The tile's stand spot, as the player's: in front of a tree or a
    // building rather than inside it.
    const eng::GameObject* spotObj = next->Tpoint.get();
    const eng::vec3 spot = spotObj ? spotObj->transform().position() : tile;
    const float dt = time().deltaTime;
    const eng::vec3 point{spot.x, tile.y + standHeight, spot.z};
    // Round what stands on the tile being left or entered, as the player goes.
    const eng::vec3 here = transform().position();
    eng::vec3 aim = point;
    if (const Node* from =
            moveIndex > 0 ? waypoints[static_cast<size_t>(moveIndex - 1)].get() : nullptr;
        from && from != next) {
        aim = from->aroundOccupant(here, aim);
    }
    aim = next->aroundOccupant(here, aim);
    aim.y = point.y;
    faceFlat(transform(), aim, kTurnSpeed * dt);
    const eng::vec3 at = eng::moveTowards(here, aim, kWalkSpeed * dt);
    transform().setPosition(at);
    const eng::vec3 d = point - at;
    if (d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f) {
        moves -= 1;
        moveIndex += 1;
    }
}

void EnemyBehaviour::endWalk() {
    setPlayerState(CharacterPose::Idle);
    startMoving = false;
    moveIndex = 0;
    waypoints.clear();
}

void EnemyBehaviour::die() {
    dead_ = true;
    GameManager* gm = GameManager::Instance;
    if (gm) {
        auto& list = gm->Enemies;
        list.erase(std::remove_if(
                       list.begin(), list.end(),
                       [this](const eng::Ref<EnemyBehaviour>& r) { return r.get() == this || !r; }),
                   list.end());
    }
    // Only the opponent of a running fight is let go: a player whose fight
    // already ended on this strike has nothing left to resume.
    if (Follower* w = playerScript.get(); w && w->enemy.get() == this) {
        w->endFight();
        // The fight was in the way of the walk: it goes on.
        if (gm) gm->turn.workDone();
    }
    if (eng::GameObject* bar = healthBarGo.get()) bar->setActive(false);
    setPlayerState(CharacterPose::Defeated);
    startMoving = false;
    turn = false;
    const bool owed = owesDice;
    owesDice = false;
    setEnabled(false);
    if (gm) {
        if (TutorialManager* t = gm->tutManager.get()) t->enemyExtraSteps();
    }
    Extensions::Wait(*this, kVanishDelay, [this] {
        const eng::vec3 at = transform().position();
        if (DiceManager* dm = DiceManager::Instance) dm->addCoins(dm->coin, at, RewardCoin);
        gameObject().setActive(false);
    });
    if (owed) bringBackDiceIfIdle();
}

}  // namespace game
