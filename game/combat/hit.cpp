#include "game/combat/hit.h"

#include "game/combat/fight_feedback.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/motion/animation.h"
#include "engine/services/audio_source.h"
#include "engine/ui/text.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/combat/enemy_behaviour.h"
#include "game/combat/saving_pet.h"
#include "game/dice/dice_manager.h"
#include "game/economy/ds_jump.h"
#include "game/economy/tree.h"
#include "game/economy/worker.h"
#include "game/feedback/audio_manager.h"

namespace game {

namespace {

void vibrate() {
    if (AudioManager* a = AudioManager::Instance) a->MakeVibrate(VibrationType::Light, 45);
}
}  // namespace

bool Hit::onMessage(std::string_view name) {
    if (name == "hit") {
        if (isWorker) {
            if (Worker* w = gameObject().getComponent<Worker>()) w->chop();
            return true;
        }
        hit();
        // The player has one strike clip for work and fights alike; each
        // operation keeps to its own case.
        if (!isEnemy && !isWorker) fight();
    } else if (name == "SavePet") {
        SavePet();
    } else if (name == "fight") {
        fight();
    } else if (name == "ShakeTree") {
        ShakeTree();
    } else if (name == "JustShake") {
        JustShake();
    } else {
        return false;
    }
    return true;
}

void Hit::hit() {
    Follower* w = GameManager::walker();
    Tree* t = tree.get();
    if (isWorker || isEnemy || !w || !t || w->RemainMoves <= 0 || w->isFighting) return;
    vibrate();
    if (eng::GameObject* c = t->CanvasObj.get()) c->setActive(true);
    if (t->leafIndex < static_cast<int>(t->leafs.size())) t->fallLeaf();
    t->HitCount -= 1;
    if (eng::Text* label = t->hitText.get()) label->setText(std::to_string(t->HitCount));
    t->breakTree();
    targetPos(t->itemType, w->activeWeapon_Damage);
    w->spendStep();
    if (eng::Animation* a = t->anim.get()) a->play();
}

void Hit::ShakeTree() {
    Follower* w = GameManager::walker();
    Tree* t = tree.get();
    if (!t) return;
    if (w) {
        if (eng::GameObject* v = w->vacuumVfx.get()) v->setActive(true);
    }
    vibrate();
    t->AppleTree();
    targetPos(t->itemType, w ? w->activeWeapon_Damage : 1);
    if (w) w->spendStep();
}

void Hit::JustShake() {
    Tree* t = tree.get();
    if (!t) return;
    if (eng::Animation* a = t->anim.get()) {
        a->rewind();
        a->play();
    }
}

void Hit::fight() {
    Follower* w = GameManager::walker();
    if (isEnemy) {
        EnemyBehaviour* e = enemyScript.get();
        if (!e || !w) return;
        // The enemies wait while the player chooses in a shop's panel.
        if (GameManager::shopPanelOpen()) return;
        const bool more = e->spendStrike();
        w->takeBlow(e->damage);
        if (FightFeedback* f = FightFeedback::Instance) {
            f->ShowHit(w->transform().position(), e->damage, true);
        }
        if (more) return;
        e->endStrikes();
        if (w->RemainMoves <= 0) {
            if (DiceManager* dm = DiceManager::Instance) {
                if (eng::Text* t = dm->ShowMovesText.get()) t->gameObject().setActive(false);
            }
        }
        return;
    }
    if (isWorker || !w || !w->isFighting) return;
    EnemyBehaviour* foe = w->enemy.get();
    if (foe) {
        w->transform().setRotation(
            eng::lookRotationHorizontal(w->transform().position(), foe->transform().position()));
    }
    w->spendStep();
    if (foe) {
        foe->takeBlow(w->damage);
        if (FightFeedback* f = FightFeedback::Instance) {
            f->ShowHit(foe->transform().position(), w->damage, false);
        }
    }
    if (w->RemainMoves > 0) return;

    GameManager* gm = GameManager::Instance;
    if (gm) gm->resetNode();
    w->dropPath();
    w->endFight();
    if (DiceManager* dm = DiceManager::Instance) {
        if (eng::Text* t = dm->ShowMovesText.get()) t->gameObject().setActive(false);
    }
    w->setPlayerState(CharacterPose::Idle);
    if (!gm) return;
    // The steps are spent on the fight: the player's part of the turn is over.
    if (gm->Enemies.empty()) {
        if (DiceManager* dm = DiceManager::Instance) {
            if (eng::GameObject* panel = dm->diceCanvaObj.get()) panel->setActive(true);
        }
        gm->turn.turnOver();
        return;
    }
    // The enemies have their turn first; the dice come back when they are done.
    gm->turn.stepsSpent();
    const std::vector<eng::Ref<EnemyBehaviour>> enemies = gm->Enemies;
    for (const eng::Ref<EnemyBehaviour>& r : enemies) {
        EnemyBehaviour* e = r.get();
        // The opponent that this very strike finished takes no turn: it dies
        // in its next frame.
        if (!e || e->health < 1.0f) continue;
        // The player's fight hid the dice; whoever walks now brings them back
        // when its turn is over.
        if (e->takeTurnAfterFight()) gm->turn.enemiesStarted();
    }
    // When nobody set off, the dice come back now.
    EnemyBehaviour::bringBackDiceIfIdle();
}

void Hit::SavePet() {
    const Follower* w = GameManager::walker();
    SavingPet* site = pet.get();
    // A site with no blows left waits for its pet to come free: a blow then
    // would only switch the cat's site off with the cat still in mid-air.
    if (isWorker || isEnemy || !w || !site || w->RemainMoves <= 0) return;
    if (!site->isActiveAndEnabled() || site->hitCount <= 0) return;
    vibrate();
    if (site->isCat) {
        site->SaveCat();
    } else if (site->isDog) {
        site->BreakCage();
    }
}

void Hit::workOn(Tree& t) {
    tree = &t;
}

void Hit::workOn(SavingPet& site) {
    pet = &site;
}

void Hit::leave(const Tree& t) {
    if (tree.get() == &t) tree.reset();
}

void Hit::leave(const SavingPet& site) {
    if (pet.get() == &site) pet.reset();
}

void Hit::putDown() {
    tree.reset();
    pet.reset();
}

void Hit::forgetEnemy() {
    enemyScript.reset();
}

eng::vec3 Hit::randomPos(eng::vec3 pos) {
    const float x = random().range(pos.x - 5.0f, pos.x + 5.0f);
    const float z = random().range(pos.z - 5.0f, pos.z + 5.0f);
    return {x, 0.0f, z};
}

void Hit::targetPos(Item type, int index) {
    GameManager* gm = GameManager::Instance;
    const Tree* t = tree.get();
    if (!gm || !t) return;
    const eng::vec3 at = t->transform().position();
    for (int k = 0; k < index; ++k) {
        Supplies* record = gm->AssginResource(type);
        if (!record) return;
        if (!record->itemObj.empty() && scene().hasTemplate(record->itemObj)) {
            eng::GameObject& unit = scene().instantiate(record->itemObj, at, eng::identityQuat());
            if (DSjump* j = unit.getComponent<DSjump>()) {
                j->supply = record;
                // Thrown out, it is the player's: a stop before it lands pays it
                // at the next start.
                j->owed = true;
                oweSupply(scene(), type, 1);
                j->target = randomPos(at);
                j->setEnabled(true);
            }
        }
        if (eng::AudioSource* s = record->sound.get()) {
            if (AudioManager* a = AudioManager::Instance) a->PlayTrivialSounds(s);
        }
    }
}

}  // namespace game
