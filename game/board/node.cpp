#include "game/board/node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/services/audio_source.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/game_manager.h"
#include "game/board/grid.h"
#include "game/board/turn.h"
#include "game/combat/enemy_behaviour.h"
#include "game/economy/tree.h"
#include "game/feedback/audio_manager.h"

namespace game {

Node* Node::of(const eng::Collider& collider) {
    return collider.gameObject().getComponentInParent<Node>();
}

void Node::start() {
    // Tiles enter the game manager's list in the order they start. Without a manager the tile
    // still gets its look.
    if (GameManager* gm = GameManager::Instance) gm->nodes.push_back(this);
    changeCorners();
}

void Node::changeCorners() {
    if (isEnode && !corners.empty()) {
        // Any of the edge meshes; whole-number draws leave out the upper end.
        const int k = random().range(0, static_cast<int>(corners.size()));
        if (eng::MeshFilter* mf = meshFilter.get()) mf->mesh = corners[static_cast<size_t>(k)];
        if (eng::GameObject* body = child.get()) body->transform().setLocalEulerAngles({0.0f, yRot, 0.0f});
        if (!isLocked) {
            if (eng::MeshRenderer* r = meshR.get()) r->material = sideMat;
        }
        orgMat = sideMat;
    }
    if (isCnode && !corners.empty()) {
        if (eng::MeshFilter* mf = meshFilter.get()) mf->mesh = corners[0];
        if (!isLocked) {
            if (eng::MeshRenderer* r = meshR.get()) r->material = sideMat;
        }
        orgMat = sideMat;
    }
}

void Node::fireRay() {
    connections.clear();
    ++linksVersion;
    checkForLeft();
    checkForRight();
    checkForFront();
    checkForBack();
}

void Node::checkForLeft() {
    if (eng::GameObject* p = checkers[0].get()) p->setActive(true);
}
void Node::checkForRight() {
    if (eng::GameObject* p = checkers[1].get()) p->setActive(true);
}
void Node::checkForFront() {
    if (eng::GameObject* p = checkers[2].get()) p->setActive(true);
}
void Node::checkForBack() {
    if (eng::GameObject* p = checkers[3].get()) p->setActive(true);
}

// Shows the progress bar and queues the tree. RegenResource revives the tree held in storeTree and
// does not consult this queue.
void Node::spawnTree(Tree& usedUp) {
    if (eng::GameObject* bar = barObj.get()) bar->setActive(true);
    if (GameManager* gm = GameManager::Instance) gm->regenTrees.push_back(&usedUp);
}

void Node::RegenResource() {
    time += 1.0f;
    if (eng::Image* img = barImg.get()) img->fillAmount = regenTime > 0.0f ? time / regenTime : 1.0f;
    if (time < regenTime) return;

    if (eng::GameObject* bar = barObj.get()) bar->setActive(false);
    if (eng::Image* img = barImg.get()) img->fillAmount = 0.0f;
    Tree* t = storeTree.get();
    const GameManager* gm = GameManager::Instance;
    if (t && gm && !gm->sparkVfx.empty() && scene().hasTemplate(gm->sparkVfx)) {
        const eng::vec3 at = t->transform().position() + eng::vec3(0.0f, 3.0f, 0.0f);
        eng::GameObject& spark = scene().instantiate(gm->sparkVfx);
        spark.transform().setPosition(at);
    }
    if (t) {
        t->HitCount = t->dupHitCount;
        t->setEnabled(true);
        // Every kind grows back whole: a pine or a rock that came back as a
        // bare stump would still take its full count of blows.
        if (t->isAppleTree) {
            for (const auto& a : t->apples) {
                if (a) a->setActive(true);
            }
        } else {
            for (const auto& p : t->parts) {
                if (p) p->setActive(true);
            }
        }
        if (t->isPalmTree) {
            for (const auto& l : t->orgleafs) {
                if (l) l->setActive(true);
            }
        }
        if (t->tPoint) std::swap(Tpoint, t->tPoint);
        if (eng::Text* label = t->hitText.get()) label->setText(std::to_string(t->HitCount));
        t->index = 0;
        t->leafIndex = 0;
        if (eng::GameObject* c = t->CanvasObj.get()) c->setActive(false);
        tree = t;
        isSpecial = true;
    }
    if (Grid* g = Grid::Instance) g->StoreSpecialObjects();
    time = 0.0f;
}

bool Node::OnNodeClick() {
    if (!isClickable) return false;
    Turn* turn = Turn::current();
    if (!turn) return false;
    turn->tileChosen(*this);
    return true;
}

Node::TapAnswer Node::tapped() {
    if (OnNodeClick()) return TapAnswer::Chosen;
    // A tap on a tile out of reach gets a short "no" instead of nothing.
    if (isObstacle) return TapAnswer::Ignored;
    refuseTap();
    return TapAnswer::Refused;
}

void Node::refuseTap() {
    const GameManager* gm = GameManager::Instance;
    const eng::MeshRenderer* r = meshR.get();
    if (!gm || !r) return;
    // A second tap during the answer starts it again from the same look.
    eng::MaterialPtr before = r->material;
    if (refusal_ != 0) {
        scene().stopRoutine(refusal_);
        before = refusedBefore_;
    } else if (eng::GameObject* body = child.get()) {
        refusedBaseX_ = body->transform().localPosition().x;
    }
    refusedBefore_ = before;
    if (AudioManager* a = AudioManager::Instance) a->PlayTrivialSounds(a->refuseSfx.get());
    refusal_ = startRoutine(refusal(before));
}

eng::Routine Node::refusal(eng::MaterialPtr before) {
    const GameManager* gm = GameManager::Instance;
    eng::MeshRenderer* r = meshR.get();
    eng::GameObject* body = child.get();
    if (gm && gm->refusedMat && r) r->material = gm->refusedMat;
    // `time` is the tile's regrowth count here, so the clock comes from the scene.
    const double start = scene().time().time;
    constexpr float kAmplitude = 0.45f;  // world units, about a fourteenth of a tile
    constexpr float kWiggles = 3.0f;
    for (;;) {
        const float t = static_cast<float>(scene().time().time - start) / kRefuseSeconds;
        if (t >= 1.0f) break;
        if (body) {
            // A side-to-side shake that dies away, as a head says no.
            eng::vec3 p = body->transform().localPosition();
            p.x = refusedBaseX_ + kAmplitude * (1.0f - t) * std::sin(6.2831853f * kWiggles * t);
            body->transform().setLocalPosition(p);
        }
        co_await eng::nextFrame();
    }
    if (body) {
        eng::vec3 p = body->transform().localPosition();
        p.x = refusedBaseX_;
        body->transform().setLocalPosition(p);
    }
    // Someone else (a new throw) may have recoloured it meanwhile: keep theirs.
    if (r && gm && r->material == gm->refusedMat) r->material = before;
    refusal_ = 0;
}

bool Node::occupied() const {
    const eng::GameObject* spot = Tpoint.get();
    if (!spot) return false;
    const eng::vec3 d = spot->transform().position() - transform().position();
    return d.x * d.x + d.z * d.z > 1.0f;
}

namespace {
// Does the flat segment a-b pass through the square of half size `h` round c?
bool crossesSquare(eng::vec2 a, eng::vec2 b, eng::vec2 c, float h) {
    float t0 = 0.0f, t1 = 1.0f;
    const eng::vec2 d = b - a;
    for (int k = 0; k < 2; ++k) {
        const float lo = c[k] - h, hi = c[k] + h;
        if (std::abs(d[k]) < 1e-6f) {
            if (a[k] <= lo || a[k] >= hi) return false;
            continue;
        }
        float ta = (lo - a[k]) / d[k], tb = (hi - a[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 >= t1) return false;
    }
    return true;
}
}  // namespace

eng::vec3 Node::aroundOccupant(eng::vec3 from, eng::vec3 to) const {
    if (!occupied()) return to;
    const eng::vec3 c3 = transform().position();
    const eng::vec2 c(c3.x, c3.z), a(from.x, from.z), b(to.x, to.z);
    // The stand spot itself is always outside the square, however near the
    // middle a tile keeps it, and so are the ring's corners.
    const eng::vec3 spot = Tpoint->transform().position();
    const float spotOut = std::max(std::abs(spot.x - c.x), std::abs(spot.z - c.y));
    const float half = std::min(kOccupantHalf, spotOut - 0.05f);
    const float lane = half + 0.05f;
    if (half <= 0.0f || !crossesSquare(a, b, c, half)) return to;
    // A corner in sight from which the goal is in sight; failing that, the
    // corner in sight nearest the goal (one more corner follows from there).
    eng::vec2 best = a;
    bool bestSeesGoal = false;
    float bestScore = 1e30f;
    for (const eng::vec2 s :
         {eng::vec2(-1, -1), eng::vec2(1, -1), eng::vec2(-1, 1), eng::vec2(1, 1)}) {
        const eng::vec2 corner = c + s * lane;
        if (glm::distance(corner, a) < 1e-3f || crossesSquare(a, corner, c, half)) continue;
        const bool seesGoal = !crossesSquare(corner, b, c, half);
        const float score = seesGoal ? glm::distance(a, corner) + glm::distance(corner, b)
                                     : glm::distance(corner, b);
        if ((seesGoal && !bestSeesGoal) || (seesGoal == bestSeesGoal && score < bestScore)) {
            best = corner;
            bestSeesGoal = seesGoal;
            bestScore = score;
        }
    }
    if (best == a) return to;
    return {best.x, from.y, best.y};
}

// Searches upwards from the collider's object, so an enemy's collider may sit on a child of the
// object carrying EnemyBehaviour. Other tags leave the field alone.
void Node::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().compareTag("Enemy")) {
        enemy = other.gameObject().getComponentInParent<EnemyBehaviour>();
    }
}

void Node::onTriggerExit(eng::Collider& other) {
    if (other.gameObject().compareTag("Enemy")) enemy.reset();
}

}  // namespace game
