/*
 * Puts enemies on the board in two phases chosen by startSpawn. start() reads the tutorial chain
 * and sets the flag; while it is false, update() polls for the fight objective and places a single
 * prepared enemy, and while it is true update() runs a timer and puts enemies on random free
 * tiles. Both phases take the player's height from GameManager and spawn nothing when the enemy
 * template is missing.
 */
#include "game/combat/enemy_tutorial.h"

#include "engine/core/scene.h"
#include "engine/view/virtual_camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/combat/enemy_behaviour.h"
#include "game/economy/chest.h"
#include "game/objectives/tutorial_manager.h"
#include "game/util/extensions.h"

namespace game {

EnemyTutorial* EnemyTutorial::Instance = nullptr;

namespace {
float playerHeight(float fallback) {
    const Follower* p = GameManager::walker();
    return p ? p->transform().position().y : fallback;
}
}  // namespace

void EnemyTutorial::awake() {
    Instance = this;
}

void EnemyTutorial::onDestroy() {
    // A newer instance may already have taken the pointer in its awake(), so only the current
    // holder clears it.
    if (Instance == this) Instance = nullptr;
}

namespace {
// Whether the chain still has its "Enemy" objective ahead or under way.
bool enemyObjectiveOpen(const TutorialManager* t) {
    // No chain, or a finished one, counts as closed, so start() turns random spawning on at once.
    if (!t || t->isFinish) return false;
    for (const Tutorial& record : t->tutorial) {
        if (record.stepName == EnemyTutorial::kEnemyStep) return !record.isDone;
    }
    // A chain without this step counts as closed too: waiting for it would never end.
    return false;
}
}  // namespace

bool EnemyTutorial::objectiveCurrent() {
    const GameManager* gm = GameManager::Instance;
    const TutorialManager* t = gm ? gm->tutManager.get() : nullptr;
    return t && !t->isFinish && t->currentStep() == kEnemyStep;
}

void EnemyTutorial::start() {
    const GameManager* gm = GameManager::Instance;
    const TutorialManager* t = gm ? gm->tutManager.get() : nullptr;
    // The chain tells the player that enemies come once the first fight is
    // behind him: until then the spawner only waits for that objective.
    startSpawn = !enemyObjectiveOpen(t);
    placeObjectiveEnemyIfDue();
}

void EnemyTutorial::placeObjectiveEnemyIfDue() {
    if (startSpawn || objectivePlaced_) return;
    if (!objectiveCurrent()) return;
    // Set before the spawn, so the polling from update() makes a single attempt, even when the
    // template is missing.
    objectivePlaced_ = true;
    spawnObjectiveEnemy();
}

void EnemyTutorial::spawnObjectiveEnemy() {
    if (enemy.empty() || !scene().hasTemplate(enemy)) return;
    const eng::vec3 at = transform().position();
    eng::GameObject& foe = scene().instantiate(enemy);
    foe.transform().setPosition(at);
    const float y = playerHeight(at.y);
    const eng::vec3 middle{0.0f, y, 0.0f};
    // An enemy standing at the middle itself would have no direction to look in.
    if (eng::distance(middle, at) > 1e-4f) foe.transform().lookAt(middle);
    if (!arrow.empty() && scene().hasTemplate(arrow)) {
        eng::GameObject& mark = scene().instantiate(arrow);
        // Read before parenting and put back after it, so the arrow keeps its own orientation
        // instead of the enemy's facing.
        const eng::quat turn = mark.transform().rotation();
        mark.transform().setParent(&foe.transform());
        mark.transform().setPosition(at + eng::vec3(0.0f, kArrowHeight, 0.0f));
        mark.transform().setRotation(turn);
        mark.setActive(true);
    }
    if (eng::VirtualCamera* cam = showCam.get()) cam->follow = &foe;
    if (EnemyBehaviour* e = foe.getComponent<EnemyBehaviour>()) {
        e->damage = kObjectiveDamage;
        e->health = kObjectiveHealth;
        objectiveEnemy = e;
    }
    Extensions::Wait(*this, kQuoteDelay, [] {
        if (GameManager* gm = GameManager::Instance)
            gm->ChangeQuote(kEnemyStep, "Go at enemies position to fight", false);
    });
}

void EnemyTutorial::update() {
    if (!startSpawn) {
        placeObjectiveEnemyIfDue();
        return;
    }
    const GameManager* gm = GameManager::Instance;
    if (!gm || static_cast<int>(gm->Enemies.size()) >= kMaxEnemies) return;
    // The clock runs only below kMaxEnemies, and only a successful spawn resets it, so a rejected
    // tile costs one frame and not another tGap.
    if (tempTime <= tGap) {
        tempTime += time().deltaTime;
        return;
    }
    spawnRandom();
}

void EnemyTutorial::spawnRandom() {
    // Relies on update() having returned already when there is no GameManager.
    const GameManager* gm = GameManager::Instance;
    if (gm->nodes.empty() || enemy.empty() || !scene().hasTemplate(enemy)) return;
    const int pick = random().range(0, static_cast<int>(gm->nodes.size()));
    const Node* n = gm->nodes[static_cast<size_t>(pick)].get();
    // An unsuitable tile is skipped; another is drawn in the next frame. A tile
    // where an enemy already stands is as taken as one with a chest.
    if (!n || n->isSpecial || n->isObstacle || n == gm->PSnode.get() || n->chest || n->enemy)
        return;
    const eng::vec3 tile = n->transform().position();
    eng::GameObject& foe = scene().instantiate(enemy);
    foe.transform().setPosition({tile.x, playerHeight(tile.y), tile.z});
    tempTime = 0.0f;
}

}  // namespace game
