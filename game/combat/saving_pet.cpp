/*
 * Runs the site where a pet waits, from start-up until the pet is released. Contact with a ground
 * tile ties the site to that tile, and contact with the player on that tile leads to engage. Each
 * blow then arrives through SaveCat or BreakCage, which move index forward through the piece lists
 * and hitCount down towards zero. update watches for hitCount to reach zero and calls free, which
 * undoes the tie to the tile, stores the pet as freed and makes its follower. While engaged_ is
 * set, update also notices a walk that ended before the pet was out.
 */
#include "game/combat/saving_pet.h"
#include "game/util/saved_value.h"

#include <string>
#include <utility>

#include "engine/core/scene.h"
#include "engine/motion/animation.h"
#include "engine/motion/animator.h"
#include "engine/motion/tween_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/text.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/grid.h"
#include "game/board/node.h"
#include "game/combat/pet_behaviour.h"
#include "game/dice/dice_manager.h"
#include "game/dice/dice_unlock.h"
#include "game/combat/hit.h"
#include "game/util/show.h"

namespace game {

namespace {

void resetDice() {
    if (DiceManager* dm = DiceManager::Instance) dm->ResetDice();
}

// Gives null for an index outside the list as well as for an empty handle, so callers can step
// past the end without checking the size first.
eng::GameObject* entry(const std::vector<eng::Ref<eng::GameObject>>& list, int i) {
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(i)].get();
}

}  // namespace

PetBehaviour* SavingPet::follower() const {
    return follower_.get();
}

// A stored flag of 1 skips the site entirely; otherwise the waiting pose is set up. The flag is
// kept under animalName, so two sites with the same name would share it.
void SavingPet::start() {
    unlockVal = loadSavedFlag(scene(), animalName, unlockVal);
    if (unlockVal == 1) {
        // Freed before: the pet starts beside the player, and the site is gone.
        if (const Follower* w = GameManager::walker()) {
            // A site that is neither cat nor dog has no spot, and then no follower is made.
            const eng::GameObject* spot = isCat   ? w->catPos.get()
                                          : isDog ? w->dogPos.get()
                                                  : nullptr;
            if (spot) makeFollower(spot->transform().position());
        }
        // The site goes off even when there was no walker or spot to place a follower at.
        gameObject().setActive(false);
        return;
    }
    // The cat is hung under the point for the current index, so it sits at the first point while
    // index is 0. The dog has no points and only changes its pose from time to time.
    if (isCat) {
        if (eng::Animator* a = petAnim.get()) a->setInteger("cat", 2);
        eng::GameObject* model = animalT.get();
        if (eng::GameObject* perch = entry(Tpoints, index); model && perch) {
            model->transform().setParent(&perch->transform());
        }
    } else if (isDog) {
        startRoutine(idle());
    }
}

eng::Routine SavingPet::idle() {
    // Stops by itself when the site is switched off.
    for (;;) {
        if (eng::Animator* a = petAnim.get()) a->setInteger("dog", random().range(0, 2));
        co_await eng::seconds(3.0);
    }
}

// Handles two unrelated contacts: a ground tile, which the site attaches itself to, and the
// player, who starts the blows. The player's branch needs currArea, so it does nothing until a
// tile has been met.
void SavingPet::onTriggerEnter(eng::Collider& other) {
    const eng::GameObject& o = other.gameObject();
    if (o.compareTag("Ground")) {
        Node* tile = Node::of(other);
        // A tile meets the site with both its trigger and its body.
        if (!tile || currArea.get() == tile) return;
        currArea = tile;
        tile->petScript = this;
        tile->isSpecial = true;
        // This is an exchange rather than a copy: the tile's own spot is kept in tPoint, and the
        // same swap in free puts both back.
        if (tPoint) std::swap(tile->Tpoint, tPoint);
        if (eng::MeshFilter* mf = tile->meshFilter.get()) transform().setParent(&mf->transform());
        return;
    }
    if (!o.compareTag("Player")) return;
    const GameManager* gm = GameManager::Instance;
    Follower* w = GameManager::walker();
    // Touching the trigger is not enough; the game manager's PSnode must be this very tile.
    if (!gm || !w || !currArea || gm->PSnode != currArea) return;
    // Both kinds are engaged the same way: the player steps onto the tile.
    if (isCat || isDog) engage(*w);
}

// Shared start of the blows, for a player stepping in and for one who taps while already there. It
// turns the player to the site, hands the site to his Hit script and sets engaged_, which lets
// update follow what becomes of the walk.
void SavingPet::engage(Follower& w) {
    GameManager* gm = GameManager::Instance;
    show(saveMeObj, false);
    if (Hit* h = w.animScript.get()) h->workOn(*this);
    if (gm) gm->turn.workBegun();
    w.transform().setRotation(
        eng::lookRotationHorizontal(w.transform().position(), transform().position()));
    w.setPlayerState(CharacterPose::FreePet);
    w.switchWeapon(weapon);
    // Taking up a tool picks the tree-work pose; freeing a pet has its own.
    w.setPlayerState(CharacterPose::FreePet);
    engaged_ = true;
    if (gm) {
        gm->resetNode();
        if (Node* own = gm->PSnode.get()) gm->changeColor(own->orgMat, own->meshR.get());
    }
    // With at most one step left the dice are reset right here, without waiting for the blow.
    if (w.RemainMoves <= 1) resetDice();
}

// Refuses when the site is switched off, has no blows left or is of neither kind. Otherwise it
// runs the same engage as the trigger, so both ways in leave the same state behind.
bool SavingPet::takeUpBlows(Follower& w) {
    if (!isActiveAndEnabled() || hitCount <= 0 || (!isCat && !isDog)) return false;
    engage(w);
    return true;
}

void SavingPet::spendStep() {
    if (Follower* w = GameManager::walker()) w->spendStep();
}

// Takes five pieces per blow: index 0 frees pieces 0 to 4, the next blow pieces 5 to 9. With the
// default hitCount of 5 the cage can hold 25 pieces; a shorter list is fine, as missing entries
// are skipped.
void SavingPet::BreakCage() {
    for (int k = index; k < index + 5; ++k) {
        eng::GameObject* piece = entry(parts, k);
        if (!piece) continue;
        if (eng::Rigidbody* rb = piece->getComponent<eng::Rigidbody>()) {
            // A kinematic body does not answer to forces, so this has to come before the push.
            rb->setKinematic(false);
            rb->addForce(random().insideUnitSphere() * 200.0f);
        }
        // A piece knocked away is no longer part of the cage: it lies about
        // for a moment even when the freed site switches off at once.
        piece->transform().setParent(nullptr);
        scene().destroy(*piece, kPieceLifetime);
    }
    index += 5;
    show(canvaObj, true);
    hitCount -= 1;
    if (eng::Text* t = countTxt.get()) t->setText(std::to_string(hitCount));
    spendStep();
}

// Moves the cat one point on and hides one tree piece. With the defaults, index runs from 0 to 5
// while hitCount runs from 5 to 0; the fifth blow, at index 4, sends the cat to the last point,
// where update looks for it.
void SavingPet::SaveCat() {
    show(saveMeObj, false);
    if (eng::Animation* a = anim.get()) a->play();
    show(canvaObj, true);

    if (!cutPar.empty() && scene().hasTemplate(cutPar)) {
        const eng::GameObject* point = entry(Tpoints, index);
        const eng::vec3 at = point ? point->transform().position()
                                   : transform().position() + eng::vec3(0.0f, 8.0f, 0.0f);
        scene().instantiate(cutPar, at, eng::identityQuat());
    }
    // Leaves before hitCount, index and the player's steps are touched.
    if (index == kPastLastPiece) {
        gameObject().setActive(false);
        return;
    }

    eng::GameObject* model = animalT.get();
    // The model is taken off its old point before the piece is hidden, so it stays visible even if
    // that point hangs under the piece.
    if (model) model->transform().setParent(&transform());
    if (eng::GameObject* piece = entry(parts, index)) piece->setActive(false);
    eng::GameObject* point = entry(Tpoints, index);
    // At the third blow the cat holds on where it is.
    if (index != 2 && model && point) {
        if (eng::Animator* a = petAnim.get()) a->setInteger("cat", 3);
        eng::Transform& t = model->transform();
        // Parented to the target before the jump starts, so that the zero local position set at
        // the end means exactly this point.
        t.setParent(&point->transform());
        const eng::vec3 to = point->transform().position();
        const eng::vec3 here = t.position();
        // Aims at the target but at the cat's own height, so it turns without tilting up or down.
        t.lookAt({to.x, here.y, to.z});
        // The callback runs later and holds handles, not pointers, so a model or animator gone by
        // then is skipped.
        const eng::Ref<eng::Animator> animRef = petAnim;
        const eng::Ref<eng::GameObject> modelRef(model);
        scene()
            .system<eng::TweenSystem>()
            .jump(t, to, 2.0f, 1, 1.0f)
            .onComplete([animRef, modelRef] {
                // Onto the point itself, not a round trip through world space:
                // the freeing test wants the cat exactly there.
                if (eng::GameObject* m = modelRef.get())
                    m->transform().setLocalPosition(eng::vec3(0.0f));
                if (eng::Animator* a = animRef.get()) a->setInteger("cat", 2);
            });
    }
    hitCount -= 1;
    if (eng::Text* t = countTxt.get()) t->setText(std::to_string(hitCount));
    index += 1;
    spendStep();
}

// The dog is free as soon as the count is zero. The cat must also have landed, because the count
// reaches zero while its last jump is still under way.
void SavingPet::update() {
    bool freed = false;
    if (isCat && hitCount == 0) {
        const eng::GameObject* model = animalT.get();
        const eng::GameObject* last = entry(Tpoints, kLastPoint);
        if (model && last) {
            const eng::vec3 d = model->transform().position() - last->transform().position();
            // The distance is squared, so the limit of 1e-10 means within 0.00001 units of the
            // point.
            freed = glm::dot(d, d) < 1e-10f;
        }
    } else if (isDog && hitCount == 0) {
        freed = true;
    }
    if (freed) {
        free();
        return;
    }
    if (Follower* w = GameManager::walker(); engaged_ && w) dropBrokenOffWalk(*w);
}

// Ends the walk when the player stopped here but can give no more blows, for instance with three
// blows still needed and no steps left. If his Hit script has moved on to something else, only the
// mark is cleared and his path is left alone.
void SavingPet::dropBrokenOffWalk(Follower& w) {
    const Hit* h = w.animScript.get();
    if (!h || h->pet.get() != this) {
        engaged_ = false;
        return;
    }
    // Waits until he stands still, has no steps left and has left the freeing pose, so the last
    // blow can play out.
    if (w.moving() || w.RemainMoves > 0 || w.playerState() == CharacterPose::FreePet) return;
    // The blows ran out of steps before the pet was free.
    engaged_ = false;
    w.dropPath();
}

// Order matters here: the tile gets back its spot and loses its marks before the grid stores its
// special objects, and the player leaves the site before the dice are reset.
void SavingPet::free() {
    gameObject().setActive(false);
    engaged_ = false;
    if (Node* tile = currArea.get()) {
        if (tPoint) std::swap(tile->Tpoint, tPoint);
        tile->petScript.reset();
        tile->isSpecial = false;
    }
    if (Grid* g = Grid::Instance) g->StoreSpecialObjects();
    Follower* w = GameManager::walker();
    if (w) {
        if (Hit* h = w->animScript.get()) h->leave(*this);
        if (isCat) {
            // The player stays with the cat: the walk that stopped here is over.
            w->setPlayerState(CharacterPose::Idle);
            w->dropPath();
        }
    }
    resetDice();
    // The dog comes along and the walker goes on to the end of his turn.
    if (Turn* turn = Turn::current(); isDog && w && turn) turn->workDone();

    eng::KeyValueStore& kv = scene().system<eng::KeyValueStore>();
    // The freed state is stored whether or not a follower can be made; a failed makeFollower only
    // means that no die is presented.
    unlockVal = 1;
    if (isDog) kv.setInt(animalName, 1);
    const eng::GameObject* model = animalT.get();
    const PetBehaviour* pet =
        makeFollower(model ? model->transform().position() : transform().position());
    if (isCat) kv.setInt(animalName, 1);

    DiceManager* dm = DiceManager::Instance;
    DiceUnlock* panel = dm ? dm->UiDiceUnlock.get() : nullptr;
    if (pet && panel) {
        panel->currentDice = pet->spawnDice;
        // Shown afresh, so a panel still up for the other pet presents this die.
        eng::GameObject& o = panel->gameObject();
        if (o.activeSelf()) o.setActive(false);
        o.setActive(true);
    }
}

// Entry 0 of TotalPet is the cat and entry 1 the dog. Returns null without a game manager, walker,
// kind or usable template; otherwise it links the new pet to the player and his spot for that
// kind, and keeps it for follower().
PetBehaviour* SavingPet::makeFollower(const eng::vec3& at) {
    const GameManager* gm = GameManager::Instance;
    Follower* w = GameManager::walker();
    if (!gm || !w || (!isCat && !isDog)) return nullptr;
    const size_t kind = isCat ? 0 : 1;
    if (kind >= gm->TotalPet.size() || !scene().hasTemplate(gm->TotalPet[kind])) return nullptr;
    eng::GameObject& o = scene().instantiate(gm->TotalPet[kind], at, eng::identityQuat());
    PetBehaviour* pet = o.getComponent<PetBehaviour>();
    if (!pet) return nullptr;
    pet->closeTarget = isCat ? w->catPos : w->dogPos;
    pet->player = w;
    pet->isCat = isCat;
    pet->isDog = isDog;
    follower_ = pet;
    return pet;
}

}  // namespace game
