/*
 * Carries one die from its throw to its removal. start enters it in the manager's list and throws
 * it, update waits out the timer, and checkSide reads the face above and passes the number on. A
 * short delayed call then disables the die and takes it off the list. Player dice share the
 * manager's checkDice counter, which decides which of them closes the roll.
 */
#include "game/dice/dice_drop.h"

#include <algorithm>
#include <string>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "engine/view/layers.h"
#include "engine/view/mesh_filter.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/combat/enemy_behaviour.h"
#include "game/dice/dice_manager.h"
#include "game/dice/show_calculation.h"
#include "game/util/extensions.h"

namespace game {

namespace {

// Face markers are named "1" to "6"; anything else is no face.
int faceIndex(std::string_view name) {
    // The marker "3" gives index 2; "7", "10" or an empty name gives -1.
    if (name.size() != 1 || name[0] < '1' || name[0] > '6') return -1;
    return name[0] - '1';
}

const DiceUps* kindRecord(const DiceManager& dm, DiceType type) {
    for (const DiceUps& kind : dm.DiceUpg) {
        if (kind.type == type) return &kind;
    }
    return nullptr;
}


}  // namespace

void DiceDrop::start() {
    DiceManager* dm = DiceManager::Instance;
    if (dm) {
        // Listing is remembered in listed_, so that a die which never got in does not try to
        // leave.
        dm->dropDiceList.emplace_back(this);
        listed_ = true;
    }
    if (dm && !forEnemy) {
        if (const DiceUps* kind = kindRecord(*dm, type)) {
            // Stops at the shorter of the two lists, since either may have fewer faces.
            const size_t faces = std::min(kind->diceProperty.size(), MeshFilterSide.size());
            for (size_t i = 0; i < faces; ++i) {
                const int level = kind->diceProperty[i].num;
                eng::MeshFilter* side = MeshFilterSide[i].get();
                if (side && level >= 0 && level < static_cast<int>(dm->numberMesh.size())) {
                    side->mesh = dm->numberMesh[static_cast<size_t>(level)];
                }
            }
        }
    }

    const eng::vec3 spin = random().insideUnitSphere();
    if (eng::Rigidbody* body = rb.get()) {
        // The body must be non-kinematic before the forces below can move it.
        body->setKinematic(false);
        body->addForce(eng::kForward * zForce);
        body->addForce(eng::kUp * yForce);
        body->addTorque(spin * 4.0f * rotForce);
    }
    Extensions::Wait(*this, kReadableAfter, [this] {
        checkIt = true;
        if (eng::Rigidbody* body = rb.get()) body->setAngularDrag(4.0f);
    });
}

void DiceDrop::update() {
    // Repeated every frame while the die is enabled, so the dice canvas stays hidden during the
    // roll.
    if (isPlayerDie()) {
        if (DiceManager* dm = DiceManager::Instance) {
            if (eng::GameObject* panel = dm->diceCanvaObj.get()) panel->setActive(false);
        }
    }
    // Both conditions are needed: checkIt is set by the delayed call in start and cleared by a
    // successful reading, so a die is read once.
    if (timer > kReadAfter && checkIt) {
        checkSide();
        return;
    }
    timer += time().deltaTime;
}

// Runs twice for a die that finished its roll, first from leaveRoll and later on real destruction;
// listed_ turns the second run into nothing.
void DiceDrop::onDestroy() {
    if (!listed_) return;
    if (DiceManager* dm = DiceManager::Instance) {
        auto& list = dm->dropDiceList;
        list.erase(std::remove(list.begin(), list.end(), eng::Ref<DiceDrop>(this)), list.end());
    }
    listed_ = false;
}

void DiceDrop::checkSide() {
    const eng::vec3 from = childDice ? childDice->transform().position() : transform().position();
    const int everyDefaultLayer = ~eng::layerMask(eng::Layer::IgnoreRaycast);
    const auto hit = scene().system<eng::PhysicsWorld>().raycast(
        eng::Ray{from, eng::kUp}, eng::kFloatMax, everyDefaultLayer, true);
    // checkIt is still set here, so a ray that meets nothing is tried again next frame.
    if (!hit || !hit->collider) return;
    const std::string name = hit->collider->gameObject().name();
    checkIt = false;

    DiceManager* dm = DiceManager::Instance;
    if (isPlayerDie() && dm) {
        // Numbers the dice in the order they are read, which disableIt compares later.
        dm->checkDice += 1;
        DiceNo = dm->checkDice;
    }
    if (forEnemy) {
        if (EnemyBehaviour* foe = enemy.get()) {
            foe->walkThrow(convertToInt_enemy(name));
        }
        invoke(0.1f, [this] { enemyDisable(); });
        return;
    }
    if (!isPlayerDie()) return;  // a pet's die only lies there

    const int value = convertToInt(name);
    if (GameManager* gm = GameManager::Instance) {
        // The value goes into the throw first, because the walker is handed the total on the next
        // line.
        gm->addToThrow(value);
        if (Follower* w = GameManager::walker()) w->takeSteps(gm->stepsTomove);
    }
    if (eng::Text* txt = calTxt(type)) txt->setText(std::to_string(value));
    invoke(0.1f, [this] { disableIt(); });
}

// Reads an upgraded face: marker "3" is index 2, and if that face has num 4 the result is 5. An
// unknown marker counts 0.
int DiceDrop::convertToInt(std::string_view name) const {
    const int face = faceIndex(name);
    return face < 0 ? 0 : findNumber(face);
}

int DiceDrop::findNumber(int index) const {
    const DiceManager* dm = DiceManager::Instance;
    const DiceUps* kind = dm ? kindRecord(*dm, type) : nullptr;
    if (!kind || index < 0 || index >= static_cast<int>(kind->diceProperty.size())) return 0;
    return kind->diceProperty[static_cast<size_t>(index)].num + 1;
}

// Enemy dice ignore upgrades: "3" is 3, and an unknown name gives -1 + 1, which is 0.
int DiceDrop::convertToInt_enemy(std::string_view name) {
    return faceIndex(name) + 1;
}

eng::Text* DiceDrop::calTxt(DiceType type) {
    DiceManager* dm = DiceManager::Instance;
    if (!dm) return nullptr;
    eng::Text* found = nullptr;
    for (const DiceUps& kind : dm->DiceUpg) {
        if (kind.type == type) found = kind.calTxt.get();
    }
    return found;
}

void DiceDrop::disableIt() {
    // Comes first because an enabled player die hides the dice canvas in update, which would undo
    // ResetDice showing it.
    setEnabled(false);
    DiceManager* dm = DiceManager::Instance;
    Follower* w = GameManager::walker();
    const GameManager* gm = GameManager::Instance;
    // If two dice are read within 0.1 seconds, checkDice is already 2 when the first gets here, so
    // only the die numbered 2 closes the roll. During a fight no die does.
    if (dm && DiceNo == dm->checkDice && !(w && w->isFighting)) {
        // No steps to walk ends the turn at once; otherwise the walker's options are checked and
        // the calculation is shown.
        if (!gm || gm->stepsTomove <= 0) {
            dm->ResetDice();
        } else {
            if (w) w->checkAvability();
            if (ShowCalculation* cal = dm->showCal.get()) {
                cal->gameObject().setActive(true);
                cal->playEffect = true;
            }
        }
        dm->checkDice = 0;
    }
    leaveRoll(0.2f);
}

void DiceDrop::enemyDisable() {
    setEnabled(false);
    leaveRoll(0.2f);
}

void DiceDrop::leaveRoll(float destroyDelay) {
    scene().destroy(gameObject(), destroyDelay);
    // Called by hand so the die leaves the list now, while its object stays for the delay.
    onDestroy();
}

}  // namespace game
