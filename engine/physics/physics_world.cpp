#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/game_object.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_geometry.h"

namespace eng {

namespace {

// From this many colliders arriving in one catch-up, the broadphase finds
// their pairs in one pass during the step.
constexpr size_t kBatchAdds = 256;

// What a Bullet object's user index says it stands for.
constexpr int kTagCollider = 1;  // a collider of its own (static, trigger)
constexpr int kTagBody = 2;      // a rigid body; its compound children are collider parts
constexpr int kTagGone = 3;      // left the world; Bullet lets go of it at the next catch-up

// Filter groups. Static and kinematic solids never need each other, so they are
// kept apart already in the broadphase; triggers see everything, static ones
// included (Bullet's default filters would hide static-static pairs).
constexpr int kGroupDynamic = 1;
constexpr int kGroupKinematic = 2;
constexpr int kGroupStatic = 4;
constexpr int kGroupTrigger = 8;
constexpr int kGroupAll = kGroupDynamic | kGroupKinematic | kGroupStatic | kGroupTrigger;
// Also set on a box collider without a body (a static solid or trigger box).
// Two of them never pair in Bullet: such a pair can only change when one side
// is caught up, so the world answers it itself then (collectFixedPairs), and
// the pair cache keeps only pairs that Bullet has to look at. No mask has it.
constexpr int kGroupFixedBox = 16;

// Layers whose colliders never pair (PhysicsWorld::ignoreLayerCollision): a
// collider takes its layer's bit and the bits of the layers it meets as it
// joins the world; a body takes those of all its parts.
struct LayerBits {
    uint32_t own = ~0u;
    uint32_t meets = ~0u;
};
bool layersMeet(const LayerBits& a, const LayerBits& b) {
    return (a.meets & b.own) != 0 && (b.meets & a.own) != 0;
}

// Bullet's group and mask test, no pair of layers that ignore each other, and
// no pair of two fixed boxes. The broadphase
// still meets such pairs as it looks for a new proxy's partners; those with a
// new box in them are noted, so that the world need not look for them again.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

    struct Met {
        uint32_t slot[2];
        uint32_t id[2];
    };
    mutable std::vector<Met> met;

    static LayerBits layersOf(const btBroadphaseProxy* p);
};

// A compound's part meets another shape only when their layers meet: a body's
// proxy pairs when any of its parts may, and this sorts out the parts. Every
// shape the world makes points at its collider's entry.
bool partsMeet(const btCollisionShape* a, const btCollisionShape* b);

// A trigger pair starts touching when its shapes meet (distance <= 0). A solid
// pair starts when Bullet first makes a contact point for it, which it does
// within 0.02 units: that is the step in which the solver acts on the pair, so
// the speeds taken before it are the speeds of the impact. Either goes on
// touching while Bullet keeps a point, that is until the shapes are more than
// 0.02 apart; the gap keeps resting contacts from flickering.
constexpr float kTriggerEnterDistance = 0.0f;
// Shapes are at least this thick along every axis.
constexpr float kMinExtent = 1e-4f;
// Rays longer than this are cut here (the island is a few hundred units across).
constexpr float kMaxRayLength = 1.0e5f;
constexpr float kSleepLinear = 0.1f;    // units per second
constexpr float kSleepAngular = 0.15f;  // radians per second
constexpr int kJointSolverIterations = 30;
constexpr float kFixedJointErp = 0.8f;

btVector3 toBt(const vec3& v) {
    return {v.x, v.y, v.z};
}
vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion toBt(const quat& q) {
    return {q.x, q.y, q.z, q.w};
}
quat toGlm(const btQuaternion& q) {
    return quat(q.w(), q.x(), q.y(), q.z());
}
btTransform toBt(const vec3& p, const quat& q) {
    return btTransform(toBt(q), toBt(p));
}

btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getFriction() + b->getFriction());
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getRestitution() + b->getRestitution());
}

// Bullet's damping factor d scales the speed by (1 - d)^dt per step; this picks
// d so that one step divides it by 1 + drag * dt instead.
float dampingFor(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
}

bool sameLayer(int layerMask, int layer) {
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(layerMask) >> layer) & 1u);
}

// Skips the narrow phase for pairs that cannot have changed: a pair is looked at
// again only when one side moved (or arrived) since the last step or is an awake
// dynamic body. A static board of hundreds of triggers then costs nothing per
// step beyond the pair walk, and Bullet keeps the last contact points of the
// untouched pairs, which is exactly their state.
class StepDispatcher : public btCollisionDispatcher {
  public:
    explicit StepDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (a->getUserIndex2() == b->getUserIndex2()) return false;  // parts of one owner
        // Bodies joined with collision off.
        if (!a->checkCollideWith(b) || !b->checkCollideWith(a)) return false;
        if (a->getUserIndex3() == step || b->getUserIndex3() == step) return true;
        return awake(a) || awake(b);
    }

    int step = 0;

  private:
    static bool awake(const btCollisionObject* o) {
        return !o->isStaticOrKinematicObject() && o->isActive();
    }
};

// Bullet cleans a leaving object's pairs with a walk over every pair in the
// cache, twice per object. When the board's probes switch off by the thousand
// in one step that is millions of pair visits; the world instead drops the
// pairs of everything leaving in one walk and has the cache skip the per-object
// walks while it hands the objects back.
class BatchPairCache : public btHashedOverlappingPairCache {
  public:
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                               btDispatcher* dispatcher) override {
        if (!pairsGone)
            btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
    }
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        if (!pairsGone) btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
    }

    bool pairsGone = false;  // the leaving objects' pairs are gone already
};

struct GonePairs : btOverlapCallback {
    static bool gone(const btBroadphaseProxy* p) {
        return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex() == kTagGone;
    }
    bool processOverlap(btBroadphasePair& pair) override {
        return gone(pair.m_pProxy0) || gone(pair.m_pProxy1);
    }
};

// The unstepped world of colliders without a body. A proxy is made at the
// bounds it is kept at (widened by Bullet's contact threshold, as
// updateSingleAabb widens them), so that a new collider costs one tree
// insertion rather than an insertion and then a move.
class FixedWorld : public btCollisionWorld {
  public:
    using btCollisionWorld::btCollisionWorld;

    void addCollisionObject(btCollisionObject* o, int group, int mask) override {
        o->setWorldArrayIndex(m_collisionObjects.size());
        m_collisionObjects.push_back(o);
        btVector3 lo, hi;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold,
                            gContactBreakingThreshold);
        o->setBroadphaseHandle(getBroadphase()->createProxy(lo - pad, hi + pad,
                                                            o->getCollisionShape()->getShapeType(),
                                                            o, group, mask, m_dispatcher1));
    }
};

struct RayCollector : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct AabbCollector : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Sorts by key, keeping the order of equal keys. The discovery's thousands
// of new pairs go by bytes, least significant first, over the bytes in which
// their keys differ (pair keys are two ids, so four bytes at most).
void sortByKey(std::vector<std::pair<uint64_t, uint32_t>>& items,
               std::vector<std::pair<uint64_t, uint32_t>>& scratch) {
    if (items.size() < 256) {
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return;
    }
    uint64_t differ = 0;
    for (const auto& item : items) differ |= item.first ^ items[0].first;
    scratch.resize(items.size());
    for (int shift = 0; shift < 64; shift += 8) {
        if (((differ >> shift) & 0xffu) == 0) continue;
        std::array<uint32_t, 257> start{};
        for (const auto& item : items) ++start[((item.first >> shift) & 0xffu) + 1];
        for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
        for (const auto& item : items) scratch[start[(item.first >> shift) & 0xffu]++] = item;
        items.swap(scratch);
    }
}

}  // namespace

struct BodyEntry;

// One collider taking part. Either an object of its own in Bullet (static solids
// and every trigger) or a child of its body's compound (solid parts).
struct ColliderEntry;

// Entries come in blocks and go back to a spare list. A load makes room for
// every collider it built, switched on or not: a board's probes switch on by
// the thousand in one start step, and fresh memory for each was a fifth of it.
class EntryPool {
  public:
    struct Return {
        void operator()(ColliderEntry* e) const;
    };
    using Ptr = std::unique_ptr<ColliderEntry, Return>;

    Ptr take();
    void give(ColliderEntry* e);
    // At least `n` entries spare, their memory touched.
    void reserve(size_t n);

  private:
    static constexpr size_t kBlock = 256;
    void grow();
    std::vector<std::unique_ptr<ColliderEntry[]>> blocks_;
    std::vector<ColliderEntry*> spare_;
};

struct ColliderEntry {
    EntryPool* pool = nullptr;  // where it goes back when its collider leaves
    Ref<Collider> ref;
    Collider* collider = nullptr;  // valid while registered: it leaves before it dies
    const Transform* transform = nullptr;
    uint32_t id = 0;
    uint32_t slot = 0;
    bool placed = false;         // present in Bullet
    LayerBits layers;            // as of joining the world
    uint32_t owner = 0;          // its object's handle index, kept near for the pair tests
    std::vector<uint64_t> keys;  // of its contacts in the world's table
    // Its pairs among the step's new ones, index + 1, valid while `newScan`
    // is the world's scan.
    uint64_t newScan = 0;
    uint32_t newHead = 0;
    uint32_t newTail = 0;
    bool fixedQueued = false;
    // A fixed box whose Bullet object was made since the last step: the
    // broadphase notes its partners (PairFilter) as it makes the proxy.
    bool fixedNew = false;
    bool fixed = false;  // a box without a body: its pairs with its kind are the world's
    // A fixed trigger box switched on among many, with no body near it: its
    // Bullet object waits for the next catch-up, which most of the board's
    // probes never see (they switch off inside their first enter).
    bool waiting = false;

    bool trigger = false;
    ColliderShape desc;
    vec3 scale{1.0f};
    vec3 center{0.0f};
    PhysicMaterial material;
    detail::ShapeGeometry geometry;
    vec3 position{0.0f};  // world pose of the shape's centre
    quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    btCollisionWorld* home = nullptr;  // the world `object` is in
    BodyEntry* body = nullptr;         // the body it belongs to, for parts and attached triggers
    int part = -1;                     // index in the body's compound
    vec3 localPosition{0.0f};          // pose relative to the body, for parts
    quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

void EntryPool::Return::operator()(ColliderEntry* e) const {
    e->pool->give(e);
}

void EntryPool::grow() {
    blocks_.push_back(std::make_unique<ColliderEntry[]>(kBlock));
    ColliderEntry* block = blocks_.back().get();
    spare_.reserve(spare_.size() + kBlock);
    for (size_t i = kBlock; i-- > 0;) spare_.push_back(&block[i]);
}

void EntryPool::reserve(size_t n) {
    while (spare_.size() < n) grow();
}

EntryPool::Ptr EntryPool::take() {
    if (spare_.empty()) grow();
    ColliderEntry* e = spare_.back();
    spare_.pop_back();
    // Made anew here rather than as it goes: a discovery switches thousands
    // off inside one step's delivery.
    e->~ColliderEntry();
    new (e) ColliderEntry();
    e->pool = this;
    return Ptr(e);
}

void EntryPool::give(ColliderEntry* e) {
    // What it owns (its Bullet object and shape, its keys) goes now, as when
    // it was deleted.
    e->object.reset();
    e->shape.reset();
    e->keys = {};
    e->ref = {};
    spare_.push_back(e);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!layersMeet(layersOf(p0), layersOf(p1))) return false;
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterGroup & kGroupFixedBox) != 0) {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (o0->getUserIndex() == kTagCollider && o1->getUserIndex() == kTagCollider) {
            const auto* a = static_cast<const ColliderEntry*>(o0->getUserPointer());
            const auto* b = static_cast<const ColliderEntry*>(o1->getUserPointer());
            if (a->fixedNew || b->fixedNew) met.push_back({{a->slot, b->slot}, {a->id, b->id}});
        }
        return false;
    }
    return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
           (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
}

struct BodyEntry {
    Ref<Rigidbody> ref;
    LayerBits layers;  // of its parts together
    Rigidbody* rb = nullptr;
    const Transform* transform = nullptr;
    uint32_t id = 0;
    uint32_t slot = 0;
    uint64_t seenVersion = 0;

    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> parts;  // compound child i is parts[i]
    bool compoundDirty = true;
    bool inWorld = false;

    // Settings as handed to Bullet.
    bool kinematic = false;
    bool gravity = true;
    float mass = 0.0f;
    float drag = -1.0f;
    float angularDrag = -1.0f;
    float dampingDt = 0.0f;
    int mask = -1;

    vec3 stepVelocity{0.0f};  // before the step, for the relative velocity of hits
    vec3 stepAngularVelocity{0.0f};
    bool wasActive = false;

    int ownerKey() const { return -static_cast<int>(slot) - 1; }
};

// A pair of colliders in touch. `lo` joined the world before `hi`.
LayerBits PairFilter::layersOf(const btBroadphaseProxy* p) {
    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o->getUserIndex() == kTagCollider)
        return static_cast<const ColliderEntry*>(o->getUserPointer())->layers;
    if (o->getUserIndex() == kTagBody)
        return static_cast<const BodyEntry*>(o->getUserPointer())->layers;
    return {};
}

namespace {
bool partsMeet(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ea = static_cast<const ColliderEntry*>(a->getUserPointer());
    const auto* eb = static_cast<const ColliderEntry*>(b->getUserPointer());
    return !ea || !eb || layersMeet(ea->layers, eb->layers);
}
}  // namespace

struct Contact {
    Ref<Collider> lo;
    Ref<Collider> hi;
    uint32_t loId = 0;
    uint32_t hiId = 0;
    bool trigger = false;
    uint64_t seen = 0;
    bool fresh = true;    // enter not raised yet
    bool ended = false;   // waiting for its exit
    bool silent = false;  // ended without exits
    bool toldLo = false;
    bool toldHi = false;
    // Both sides are objects of their own in Bullet and neither changed since
    // the step that last looked at the pair, so it cannot have changed either:
    // the contact scan skips it until one side is caught up again.
    bool resting = false;
    bool stayer = false;  // resting, and a side listens for stays
    // Deepest point when the contact began, for collision hooks.
    float depth = 0.0f;
    vec3 point{0.0f};
    vec3 normalTowardLo{0.0f};
    vec3 velocityLo{0.0f};
    vec3 velocityHi{0.0f};
};

// A trigger pair met for the first time by a box that waits, kept out of the
// contact table for the step that found it (PhysicsWorld::Impl::newPairs).
struct NewPair {
    Ref<Collider> lo;
    Ref<Collider> hi;
    uint32_t loId = 0;
    uint32_t hiId = 0;
    // The next new pair of each side, index + 1; 0 ends the side's list.
    uint32_t nextLo = 0;
    uint32_t nextHi = 0;
    bool trigger = true;
    bool ended = false;
    bool silent = false;
    bool toldLo = false;
    bool toldHi = false;
    bool dropped = false;  // gone: exited, moved into the table, or a twin
};

// Where a leaving collider's new pairs start: its id and first record.
struct NewList {
    uint32_t id = 0;
    uint32_t head = 0;
};

// One joint taking part. `constraint` exists while the joint holds; `own` and
// `other` (null for the world) are the bodies it was made for.
struct JointEntry {
    Ref<Joint> ref;
    Joint* joint = nullptr;  // valid while registered
    uint32_t slot = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyEntry* own = nullptr;
    BodyEntry* other = nullptr;
    bool dirty = true;
    float thresholdDt = -1.0f;
};

struct PhysicsWorld::Impl {
    explicit Impl(Scene& s) : scene(s) {
        gCalculateCombinedFrictionCallback = &averageFriction;
        gCalculateCombinedRestitutionCallback = &averageRestitution;
        gCompoundChildShapePairCallback = &partsMeet;
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        // Static objects are left asleep and their bounds kept by hand.
        world.setForceUpdateAllAabbs(false);
        pairCache.setOverlapFilterCallback(&pairFilter);
    }

    ~Impl() {
        flushGone();
        // Constraints first: they point at the bodies.
        for (auto& j : joints) {
            if (!j) continue;
            dropConstraint(*j);
            if (Joint* jt = j->ref.get()) jt->world_ = nullptr;
        }
        joints.clear();
        for (auto& e : colliders) {
            if (!e) continue;
            if (e->object) e->home->removeCollisionObject(e->object.get());
            if (Collider* c = e->ref.get()) c->world_ = nullptr;
        }
        for (auto& b : bodies) {
            if (!b) continue;
            if (b->inWorld) world.removeRigidBody(b->body.get());
            if (Rigidbody* rb = b->ref.get()) rb->world_ = nullptr;
        }
        colliders.clear();
        bodies.clear();
        for (auto& w : allWatches) {
            if (w->transform && w->transform->watch() == w.get()) w->transform->setWatch(nullptr);
        }
    }

    Scene& scene;
    btDefaultCollisionConfiguration config;
    StepDispatcher dispatcher{&config};
    PairFilter pairFilter;
    BatchPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Static solids and body-less triggers: the same broadphase and pairs, but
    // not stepped, so idle steps cost what the bodies cost, not the board.
    FixedWorld fixedWorld{&dispatcher, &broadphase, &config};

    // Row l: the layers that layer l pairs with, as bits; kept symmetric.
    std::array<uint32_t, 32> layerMatrix = filledMatrix();
    static std::array<uint32_t, 32> filledMatrix() {
        std::array<uint32_t, 32> m;
        m.fill(~0u);
        return m;
    }

    EntryPool entryPool;                    // before the entries: it outlives them
    std::vector<EntryPool::Ptr> colliders;  // by slot; null when free
    // What the catch-up compares, by the same slot; a free slot has no transform.
    struct Watch {
        const Transform* transform = nullptr;
        uint64_t seenVersion = 0;
        bool dirty = true;  // settings changed or the binding needs a look
    };
    std::vector<Watch> watches;
    // Which slots sit on each watched transform, and the transforms moved since
    // the last catch-up: a catch-up looks at those alone.
    struct ColliderWatch : TransformWatch {
        Transform* transform = nullptr;
        std::vector<uint32_t> slots;
        int bodies = 0;  // bodies on the transform
    };
    // Every watch ever made, and those free for reuse: thousands of probes
    // come and go when the board finds its neighbours.
    std::vector<std::unique_ptr<ColliderWatch>> allWatches;
    std::vector<ColliderWatch*> freeWatches;
    std::vector<TransformWatch*> moved;
    std::vector<uint32_t> movedSlots;  // scratch

    ColliderWatch& watchOf(Transform& t) {
        auto* w = static_cast<ColliderWatch*>(t.watch());
        if (!w) {
            if (freeWatches.empty()) {
                allWatches.push_back(std::make_unique<ColliderWatch>());
                freeWatches.push_back(allWatches.back().get());
            }
            w = freeWatches.back();
            freeWatches.pop_back();
            w->queue = &moved;
            w->queued = false;
            w->transform = &t;
            t.setWatch(w);
        }
        return *w;
    }

    void watchSlot(Transform& t, uint32_t slot) { watchOf(t).slots.push_back(slot); }

    void unwatchSlot(Transform& t, uint32_t slot) {
        auto* w = static_cast<ColliderWatch*>(t.watch());
        if (!w) return;
        w->slots.erase(std::remove(w->slots.begin(), w->slots.end(), slot), w->slots.end());
        releaseWatch(t, *w);
    }

    // A body's transform is watched too, so that a query after nothing moved
    // need not look at every body.
    void watchBody(Transform& t) { ++watchOf(t).bodies; }

    void unwatchBody(Transform& t) {
        auto* w = static_cast<ColliderWatch*>(t.watch());
        if (!w) return;
        --w->bodies;
        releaseWatch(t, *w);
    }

    void releaseWatch(Transform& t, ColliderWatch& wr) {
        ColliderWatch* w = &wr;
        if (!w->slots.empty() || w->bodies > 0) return;
        if (w->queued) moved.erase(std::remove(moved.begin(), moved.end(), w), moved.end());
        w->queued = false;
        w->transform = nullptr;
        t.setWatch(nullptr);
        freeWatches.push_back(w);
    }
    std::vector<uint32_t> freeColliders;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<uint32_t> freeBodies;
    size_t liveColliders = 0;
    size_t liveBodies = 0;
    uint32_t nextId = 1;
    uint64_t nextStep = 1;  // the step the next sync prepares
    uint64_t scan = 0;

    // Objects of colliders that left, with their shapes; still in Bullet until
    // the next catch-up (or the end of the step) hands them back together.
    struct Gone {
        std::unique_ptr<btCollisionObject> object;
        std::unique_ptr<btCollisionShape> shape;
        btCollisionWorld* home = nullptr;
    };
    std::vector<Gone> gone;

    std::vector<std::unique_ptr<JointEntry>> joints;  // by slot; null when free
    std::vector<uint32_t> freeJoints;
    size_t liveJoints = 0;
    size_t liveConstraints = 0;
    std::vector<Joint*> brokenScratch;

    std::unordered_map<uint64_t, Contact> contacts;
    // Pairs met by a box that waits (meetWaiting) when that box had no contact
    // before: they cannot be in the table yet, and most end inside the very
    // delivery that raises their enter (a probe switches itself off on its
    // first "Ground"), so they stay out of the table, in small records linked
    // from each side's entry. Only those still touching after the step's
    // events join the table. `newOrder` is their keys and indices, sorted by
    // deliverStep.
    std::vector<NewPair> newPairs;
    std::vector<std::pair<uint64_t, uint32_t>> newOrder;
    std::vector<std::pair<uint64_t, uint32_t>> newOrderScratch;
    bool newSorted = true;

    void sortNew() {
        if (newSorted) return;
        newSorted = true;
        sortByKey(newOrder, newOrderScratch);
        // The grid meets each pair once; should it ever meet one twice, the
        // first stands.
        for (size_t i = 1; i < newOrder.size(); ++i) {
            if (newOrder[i].first == newOrder[i - 1].first)
                newPairs[newOrder[i].second].dropped = true;
        }
    }

    void linkNew(ColliderEntry& side, uint32_t index) {
        if (side.newScan != scan) {
            side.newScan = scan;
            side.newHead = index + 1;
        } else {
            NewPair& tail = newPairs[side.newTail - 1];
            (tail.loId == side.id ? tail.nextLo : tail.nextHi) = index + 1;
        }
        side.newTail = index + 1;
    }

    // After the step's events: the new pairs still touching join the table,
    // and rest there like any pair of two plain objects.
    void adoptNew() {
        for (const auto& [key, index] : newOrder) {
            NewPair& p = newPairs[index];
            if (p.dropped || p.ended) continue;
            p.dropped = true;
            Contact c;
            c.lo = p.lo;
            c.hi = p.hi;
            c.loId = p.loId;
            c.hiId = p.hiId;
            c.trigger = true;
            c.seen = scan;
            c.fresh = false;
            c.toldLo = p.toldLo;
            c.toldHi = p.toldHi;
            c.depth = std::numeric_limits<float>::max();
            Contact& kept = contacts.emplace(key, c).first->second;
            for (const auto& [ref, id] : {std::pair{p.lo, p.loId}, std::pair{p.hi, p.hiId}}) {
                if (!registered(ref, id)) continue;
                if (ColliderEntry* e = entryOf(*ref.get())) e->keys.push_back(key);
            }
            restIfPlain(key, kept);
        }
    }

    void clearNew() {
        newPairs.clear();
        newOrder.clear();
        newSorted = true;
    }

    NewList newListOf(const ColliderEntry& e) const {
        if (newPairs.empty() || e.newScan != scan) return {};
        return {e.id, e.newHead};
    }

    // The new pairs of a collider that just left end, after its table
    // contacts (endContactsOf).
    void endNewOf(NewList list, bool raiseExits) {
        for (uint32_t i = list.head; i != 0;) {
            NewPair& p = newPairs[i - 1];
            const uint32_t at = i;
            i = p.loId == list.id ? p.nextLo : p.nextHi;
            if (p.dropped || p.ended) continue;
            p.ended = true;
            p.silent = !raiseExits;
            endedKeys.emplace_back(keyOf(p.loId, p.hiId, true), at);
        }
    }

    size_t restingCount = 0;
    std::set<uint64_t> restingStayers;  // keys, in delivery order
    uint64_t stayersEpoch = 0;          // the scene's count of stay listeners they were found with
    // A collider was marked (new, changed settings, its body gone) since the
    // last catch-up: the next one walks them all.
    bool watchesDirty = true;
    // Colliders registered since the last catch-up. When the board switches on
    // thousands of probes at once, two tree queries each (one as the proxy is
    // made, one as its bounds widen) cost more than one walk of the whole tree
    // against itself, so the broadphase is told to find their pairs in the step.
    size_t pendingAdds = 0;
    bool pairsDeferred = false;
    // A body was added or had a setting, force or wake-up handed to it since
    // the last catch-up; with no body transform moved either, a catch-up
    // leaves the bodies alone.
    bool bodiesDirty = true;
    float bodiesDt = -1.0f;       // the step length the bodies were caught up for
    bool compoundsDirty = false;  // some body's compound waits for a rebuild
    // Each entry keeps the keys of its contacts (ColliderEntry::keys), so that
    // ending one collider's contacts does not walk the whole table (thousands
    // of probes switch off in one step when the board discovers its
    // neighbours). A collider that left took its list with it.
    void forgetKey(const Ref<Collider>& ref, uint32_t id, uint64_t key) {
        if (!registered(ref, id)) return;
        ColliderEntry* e = entryOf(*ref.get());
        if (!e) return;
        auto& list = e->keys;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] != key) continue;
            list[i] = list.back();
            list.pop_back();
            break;
        }
    }
    void eraseContact(std::unordered_map<uint64_t, Contact>::iterator it) {
        unrest(it->first, it->second);
        forgetKey(it->second.lo, it->second.loId, it->first);
        forgetKey(it->second.hi, it->second.hiId, it->first);
        contacts.erase(it);
    }
    // Contacts ended during a delivery, in order, with the index + 1 of those
    // among the step's new pairs (0 for the table's).
    std::vector<std::pair<uint64_t, uint32_t>> endedKeys;
    bool delivering = false;

    void unrest(uint64_t key, Contact& c) {
        if (!c.resting) return;
        c.resting = false;
        --restingCount;
        if (c.stayer) restingStayers.erase(key);
        c.stayer = false;
    }

    // The collider is being caught up: the scan looks at its pairs again.
    void wake(const ColliderEntry& e) {
        if (restingCount == 0) return;
        for (uint64_t key : e.keys) {
            auto it = contacts.find(key);
            if (it != contacts.end()) unrest(key, it->second);
        }
    }

    // A Bullet object of the collider's own, which the dispatcher leaves alone
    // while it does not change.
    const ColliderEntry* plainEntry(const Ref<Collider>& ref, uint32_t id) const {
        if (!registered(ref, id)) return nullptr;
        const ColliderEntry* e = entryOf(*ref.get());
        if (e && e->waiting) return e;
        return e && e->object && e->object->getUserIndex() == kTagCollider ? e : nullptr;
    }

    bool listensForStays(const ColliderEntry& e) const {
        if (e.collider->gameObject().hooks() & kHookTriggerStay) return true;
        return e.body && (e.body->rb->gameObject().hooks() & kHookTriggerStay);
    }

    // After a step's events: pairs of two plain objects rest until one side is
    // caught up again.
    // A component that listens for stays may have joined a resting pair.
    void refreshStayers() {
        if (stayersEpoch != scene.stayListenersAdded()) {
            stayersEpoch = scene.stayListenersAdded();
            restingStayers.clear();
            for (auto& [key, c] : contacts) {
                if (!c.resting) continue;
                const ColliderEntry* lo = plainEntry(c.lo, c.loId);
                const ColliderEntry* hi = plainEntry(c.hi, c.hiId);
                c.stayer = lo && hi && (listensForStays(*lo) || listensForStays(*hi));
                if (c.stayer) restingStayers.insert(key);
            }
        }
    }

    void restPlainPairs() {
        // Runs before the step's ended pairs are erased, so every pointer of
        // the step's lists is still good; ended ones are left alone.
        for (auto* list : {&entersScratch, &staysScratch}) {
            for (const auto& [key, seen] : *list) restIfPlain(key, *seen);
        }
    }

    void restIfPlain(uint64_t key, Contact& c) {
        if (c.ended || c.resting || !c.trigger) return;
        const ColliderEntry* lo = plainEntry(c.lo, c.loId);
        const ColliderEntry* hi = plainEntry(c.hi, c.hiId);
        if (!lo || !hi) return;
        c.resting = true;
        ++restingCount;
        c.stayer = listensForStays(*lo) || listensForStays(*hi);
        if (c.stayer) restingStayers.insert(key);
    }

    std::vector<const btCollisionObject*> candidates;  // query scratch
    // Slots of box colliders without a body caught up since the last step:
    // the step finds their pairs with each other (collectFixedPairs).
    std::vector<uint32_t> fixedQueue;
    bool batchSync = false;                // this catch-up switches on many colliders
    bool mayWait = false;                  // so fixed trigger boxes may wait
    std::vector<uint32_t> waitingScratch;  // slots that may wait, until the catch-up decides
    std::vector<std::pair<uint32_t, uint32_t>> waitingList;  // slot and id of those that wait
    // Small, as thousands are made at once: the exact box is made from the
    // entry for the few pairs whose bounds meet.
    struct Waiting {
        ColliderEntry* e;
        float lo[3], hi[3];
        int32_t cellX, cellZ;  // meetWaiting's cell of its low corner
        LayerBits layers;
        // No contact before this scan: its pairs are all new (and, noted as
        // such, leave its list of keys empty).
        bool fresh() const { return e->keys.empty(); }
        bool meets(const btVector3& l, const btVector3& h) const {
            return lo[0] <= h.x() && hi[0] >= l.x() && lo[1] <= h.y() && hi[1] >= l.y() &&
                   lo[2] <= h.z() && hi[2] >= l.z();
        }
        bool meets(const Waiting& o) const {
            return lo[0] <= o.hi[0] && hi[0] >= o.lo[0] && lo[1] <= o.hi[1] && hi[1] >= o.lo[1] &&
                   lo[2] <= o.hi[2] && hi[2] >= o.lo[2];
        }
    };
    std::vector<Waiting> waitScratch;
    std::vector<uint32_t> cellStarts, cellItems;  // meetWaiting's grid
    size_t seenThisScan = 0;
    std::vector<uint64_t> exitsScratch;
    std::vector<std::pair<uint64_t, Contact*>> entersScratch;
    std::vector<std::pair<uint64_t, Contact*>> staysScratch;

    // A pair's key: by the later-registered side, then the earlier one, which
    // is the order of delivery.
    static uint64_t keyOf(uint32_t loId, uint32_t hiId, bool trigger) {
        return (static_cast<uint64_t>(hiId) << 32) | (static_cast<uint64_t>(loId) << 1) |
               (trigger ? 1u : 0u);
    }

    int stepStamp() const { return static_cast<int>(nextStep & 0x7fffffff); }

    // ----- bookkeeping -------------------------------------------------------

    static bool registered(const Ref<Collider>& ref, uint32_t id) {
        const Collider* c = ref.get();
        return c && c->world_ && c->physicsId_ == id;
    }

    ColliderEntry* entryOf(const Collider& c) const {
        return c.world_ && c.slot_ < colliders.size() ? colliders[c.slot_].get() : nullptr;
    }

    BodyEntry* bodyFor(const Collider& c) const {
        Rigidbody* rb = c.attachedRigidbody();
        if (!rb || !rb->world_ || rb->slot_ >= bodies.size()) return nullptr;
        return bodies[rb->slot_].get();
    }

    static bool isDynamic(const ColliderEntry& e) {
        return e.body && e.body->inWorld && !e.body->kinematic;
    }

    // ----- Bullet presence of colliders --------------------------------------

    // A box's half extents as its Bullet shape has them.
    static vec3 boxHalf(const detail::ShapeGeometry& g) {
        return glm::max(g.halfExtents, vec3(kMinExtent));
    }

    std::unique_ptr<btCollisionShape> makeShape(ColliderEntry& e) const {
        std::unique_ptr<btCollisionShape> shape = makeShape(e.geometry);
        shape->setUserPointer(&e);  // for partsMeet
        return shape;
    }

    std::unique_ptr<btCollisionShape> makeShape(const detail::ShapeGeometry& g) const {
        constexpr float kMin = kMinExtent;
        switch (g.type) {
            case ColliderShape::Type::Box: {
                const vec3 h = boxHalf(g);
                auto box = std::make_unique<btBoxShape>(toBt(h));
                // Bullet's margin is inside the box; thin boxes need a thinner one.
                box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
                return box;
            }
            case ColliderShape::Type::Sphere:
                return std::make_unique<btSphereShape>(std::max(g.radius, kMin));
            case ColliderShape::Type::Capsule: {
                const float r = std::max(g.radius, kMin);
                const float h = 2.0f * g.halfSegment;
                if (g.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
                if (g.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
                return std::make_unique<btCapsuleShape>(r, h);
            }
        }
        return nullptr;
    }

    void readPose(ColliderEntry& e) {
        const Transform& t = *e.transform;
        e.rotation = t.rotation();
        e.position = t.position() + e.rotation * (e.center * e.scale);
    }

    void computeLocal(ColliderEntry& e, vec3& p, quat& q) const {
        const quat inv = glm::inverse(e.body->transform->rotation());
        p = inv * (e.position - e.body->transform->position());
        q = glm::normalize(inv * e.rotation);
    }

    void wakeAround(const vec3& lo, const vec3& hi) {
        std::vector<const btCollisionObject*> found;
        AabbCollector cb;
        cb.out = &found;
        broadphase.aabbTest(toBt(lo - vec3(0.05f)), toBt(hi + vec3(0.05f)), cb);
        for (const btCollisionObject* o : found) {
            if (!o->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(o)->activate(true);
        }
    }

    void wakeAround(const ColliderEntry& e) {
        const vec3 half = detail::localHalfBounds(e.geometry);
        const glm::mat3 r = glm::mat3_cast(e.rotation);
        vec3 ext(0.0f);
        for (int i = 0; i < 3; ++i) ext += glm::abs(r[i]) * half[i];
        wakeAround(e.position - ext, e.position + ext);
    }

    // Takes the collider out of Bullet, keeping its entry. A collider leaving
    // the world for good lets its object linger, unseen, until flushGone.
    void detach(ColliderEntry& e, bool leaving = false) {
        if (e.object && leaving) {
            e.object->setUserIndex(kTagGone);
            e.object->setUserPointer(nullptr);
            gone.push_back({std::move(e.object), std::move(e.shape), e.home});
        } else if (e.object) {
            e.home->removeCollisionObject(e.object.get());
            e.object.reset();
        }
        if (e.body && e.part >= 0) {
            BodyEntry& b = *e.body;
            b.parts.erase(std::remove(b.parts.begin(), b.parts.end(), &e), b.parts.end());
            e.part = -1;
            e.body = nullptr;
            // The compound must never point at a shape that is about to go.
            rebuildCompound(b);
        }
        e.body = nullptr;
        e.placed = false;
        e.waiting = false;
        e.fixed = false;
    }

    // `mayWait`: a fixed trigger box may leave its Bullet object for later
    // (see ColliderEntry::waiting); the catch-up decides once every collider
    // is where it will be for the step.
    void attach(ColliderEntry& e, BodyEntry* body, bool mayWait = false) {
        e.body = body;
        if (body && !e.trigger) {
            if (!e.shape) e.shape = makeShape(e);
            e.part = static_cast<int>(body->parts.size());
            body->parts.push_back(&e);
            body->compoundDirty = true;
            compoundsDirty = true;
            computeLocal(e, e.localPosition, e.localRotation);
        } else {
            e.fixed = !body && e.desc.type == ColliderShape::Type::Box;
            if (e.fixed && e.trigger && mayWait) {
                e.waiting = true;
                waitingScratch.push_back(e.slot);
            } else {
                placeObject(e, body);
            }
        }
        e.placed = true;
    }

    // `fresh`: the fixed box's pairs with its kind are not known yet, so the
    // broadphase notes the partners it meets (PairFilter).
    void placeObject(ColliderEntry& e, BodyEntry* body, bool fresh = true) {
        // A waiting box has no Bullet shape either until now.
        if (!e.shape) e.shape = makeShape(e);
        {
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(e.shape.get());
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            obj->setCollisionFlags(flags);
            obj->setWorldTransform(toBt(e.position, e.rotation));
            obj->setFriction(e.material.friction);
            obj->setRestitution(e.material.bounciness);
            obj->setUserPointer(&e);
            obj->setUserIndex(kTagCollider);
            obj->setUserIndex2(body ? body->ownerKey()
                                    : static_cast<int>(e.owner));
            obj->setUserIndex3(stepStamp());
            obj->forceActivationState(ISLAND_SLEEPING);
            int group = e.trigger ? kGroupTrigger : kGroupStatic;
            const int mask = e.trigger ? kGroupAll : (kGroupDynamic | kGroupTrigger);
            e.fixedNew = e.fixed && fresh;
            if (e.fixed) group |= kGroupFixedBox;
            // Colliders without a body never move on their own: they stay out of
            // the stepped world, whose per-step passes walk every object in it.
            e.home = body ? static_cast<btCollisionWorld*>(&world) : &fixedWorld;
            e.home->addCollisionObject(obj.get(), group, mask);
            e.object = std::move(obj);
        }
    }

    // Gives the fixed boxes that waited their Bullet objects: their pairs with
    // each other are known and resting; Bullet's pairs with bodies start now.
    void placeWaiting() {
        for (const auto& [slot, id] : waitingList) {
            ColliderEntry* e = liveEntry(slot, id);
            if (!e || !e->waiting) continue;
            e->waiting = false;
            placeObject(*e, nullptr, false);
        }
        waitingList.clear();
    }

    // Of the boxes that may wait, those near a body or a trigger on one get
    // their Bullet object now, so that Bullet sees the pair in this step.
    void settleWaiting() {
        if (waitingScratch.empty()) return;
        // Those of the load's catch-up come first and the start steps' after:
        // in slot order, as one catch-up would take them, they reach Bullet in
        // the same order either way.
        std::sort(waitingScratch.begin(), waitingScratch.end());
        waitingScratch.erase(std::unique(waitingScratch.begin(), waitingScratch.end()),
                             waitingScratch.end());
        // The bodies' bounds by their low x: a box looks only at those that
        // start no further left than the widest one reaches.
        std::vector<std::pair<btVector3, btVector3>> near;
        float widest = 0.0f;
        const float dt = scene.time().fixedDeltaTime;
        const btCollisionObjectArray& moving = world.getCollisionObjectArray();
        for (int i = 0; i < moving.size(); ++i) {
            const btBroadphaseProxy* p = moving[i]->getBroadphaseHandle();
            if (!p) continue;
            const auto* rb = btRigidBody::upcast(moving[i]);
            const float reach = 0.1f + (rb ? rb->getLinearVelocity().length() * dt : 0.0f);
            const btVector3 pad(reach, reach, reach);
            near.emplace_back(p->m_aabbMin - pad, p->m_aabbMax + pad);
            widest = std::max(widest, near.back().second.x() - near.back().first.x());
        }
        std::sort(near.begin(), near.end(),
                  [](const auto& a, const auto& b) { return a.first.x() < b.first.x(); });
        for (uint32_t slot : waitingScratch) {
            if (!colliders[slot]) continue;  // left the world since
            ColliderEntry& e = *colliders[slot];
            if (!e.waiting) continue;
            btVector3 lo, hi;
            fixedBounds(e, lo, hi);
            auto it = std::lower_bound(near.begin(), near.end(), lo.x() - widest,
                                       [](const auto& n, float x) { return n.first.x() < x; });
            bool close = false;
            for (; it != near.end() && it->first.x() <= hi.x() && !close; ++it) {
                close = TestAabbAgainstAabb2(lo, hi, it->first, it->second);
            }
            if (close) {
                e.waiting = false;
                placeObject(e, nullptr);
            } else {
                waitingList.emplace_back(e.slot, e.id);
            }
        }
        waitingScratch.clear();
    }

    // A fixed box's bounds as its proxy has them.
    void fixedBounds(const ColliderEntry& e, btVector3& lo, btVector3& hi) const {
        const glm::mat3 r = glm::mat3_cast(e.rotation);
        const vec3 half = boxHalf(e.geometry);
        vec3 ext(gContactBreakingThreshold);
        for (int i = 0; i < 3; ++i) ext += glm::abs(r[i]) * half[i];
        lo = toBt(e.position - ext);
        hi = toBt(e.position + ext);
    }

    void syncCollider(ColliderEntry& e) {
        wake(e);
        Collider& c = *e.collider;
        const uint64_t version = e.transform->version();
        const ColliderShape desc = c.shape();
        const vec3 scale = e.transform->lossyScale();
        const bool trigger = c.isTrigger();
        BodyEntry* body = bodyFor(c);
        const bool wasSolidStatic = e.placed && !e.trigger && !e.body;
        const vec3 oldPosition = e.position;

        e.center = c.center();
        readPose(e);
        const bool shapeChanged = !e.shape || !(desc == e.desc) || scale != e.scale;
        const bool materialChanged = c.material().friction != e.material.friction ||
                                     c.material().bounciness != e.material.bounciness;
        e.desc = desc;
        e.scale = scale;
        e.material = c.material();

        // Moved again before the step: the world looks for its partners itself.
        e.fixedNew = false;
        bool bounded = false;  // its proxy has its bounds already
        if (!e.placed || trigger != e.trigger || body != e.body) {
            if (e.placed) detach(e);
            e.trigger = trigger;
            e.geometry = detail::scaledGeometry(desc, scale);
            e.shape.reset();  // nothing holds it after detach; attach makes it anew
            attach(e, body, mayWait);
            bounded = !e.object || e.home == &fixedWorld;
        } else if (shapeChanged) {
            e.geometry = detail::scaledGeometry(desc, scale);
            std::unique_ptr<btCollisionShape> old = std::move(e.shape);
            e.shape = makeShape(e);
            if (e.object) {
                e.object->setCollisionShape(e.shape.get());
                cleanPairs(e.object.get());
            } else if (e.body) {
                rebuildCompound(*e.body);  // before `old` goes
            }
        }

        if (e.object) {
            if (materialChanged) {
                e.object->setFriction(e.material.friction);
                e.object->setRestitution(e.material.bounciness);
            }
            e.object->setWorldTransform(toBt(e.position, e.rotation));
            if (!bounded) e.home->updateSingleAabb(e.object.get());
            e.object->setUserIndex3(stepStamp());
            if (wasSolidStatic && !e.trigger && oldPosition != e.position) {
                // Something may be asleep on it.
                wakeAround(e);
            }
        } else if (e.body) {
            vec3 p;
            quat q;
            computeLocal(e, p, q);
            // Write-backs leave float noise in the relative pose; only a real
            // change (over ~0.2 degrees or 1e-5 units) rebuilds the compound.
            const bool moved = glm::length(p - e.localPosition) > 1e-5f ||
                               std::abs(glm::dot(q, e.localRotation)) < 1.0f - 1e-6f;
            if (moved) {
                e.localPosition = p;
                e.localRotation = q;
                e.body->compoundDirty = true;
                compoundsDirty = true;
            }
            if (materialChanged && e.part == 0) {
                e.body->compoundDirty = true;
                compoundsDirty = true;
            }
        }
        Watch& w = watches[e.slot];
        w.seenVersion = version;
        w.dirty = false;
        if (isFixedBox(e) && !e.fixedQueued) {
            e.fixedQueued = true;
            fixedQueue.push_back(e.slot);
        }
    }

    void cleanPairs(btCollisionObject* o) {
        if (btBroadphaseProxy* proxy = o->getBroadphaseHandle()) {
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        }
        o->setUserIndex3(stepStamp());
    }

    // Hands every lingering object back to Bullet: one walk over the pairs
    // for all of them, then each leaves the broadphase on its own.
    void flushGone() {
        if (gone.empty()) return;
        GonePairs cb;
        pairCache.processAllOverlappingPairs(&cb, &dispatcher);
        pairCache.pairsGone = true;
        for (Gone& g : gone) g.home->removeCollisionObject(g.object.get());
        pairCache.pairsGone = false;
        gone.clear();
    }

    // ----- bodies ------------------------------------------------------------

    btVector3 inertiaFor(const BodyEntry& b, float mass) const {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (!b.parts.empty()) {
            b.compound->calculateLocalInertia(mass, inertia);
        } else {
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
        }
        return inertia;
    }

    int maskFor(const BodyEntry& b, bool kinematic) const {
        if (b.parts.empty()) return 0;
        return kinematic ? (kGroupDynamic | kGroupTrigger) : kGroupAll;
    }

    void addToWorld(BodyEntry& b) {
        btRigidBody& body = *b.body;
        const int group = b.kinematic ? kGroupKinematic : kGroupDynamic;
        b.mask = maskFor(b, b.kinematic);
        int flags = body.getFlags();
        if (!b.kinematic && !b.gravity) {
            flags |= BT_DISABLE_WORLD_GRAVITY;
        } else {
            flags &= ~BT_DISABLE_WORLD_GRAVITY;
        }
        body.setFlags(flags);
        world.addRigidBody(&body, group, b.mask);
        if (!b.kinematic && !b.gravity) body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
        b.inWorld = true;
        body.setUserIndex3(stepStamp());
    }

    void removeFromWorld(BodyEntry& b) {
        if (!b.inWorld) return;
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    void applyMotionType(BodyEntry& b, bool kinematic) {
        removeFromWorld(b);
        btRigidBody& body = *b.body;
        Rigidbody& rb = *b.rb;
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        b.kinematic = kinematic;
        if (kinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body.setCollisionFlags(flags);
            body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
            body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
            body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(flags);
            b.mass = rb.mass_;
            body.setMassProps(b.mass, inertiaFor(b, b.mass));
            // A body let go starts still unless it was given a velocity.
            body.setLinearVelocity(rb.pending_.velocitySet ? toBt(rb.velocity_)
                                                           : btVector3(0.0f, 0.0f, 0.0f));
            body.setAngularVelocity(rb.pending_.angularVelocitySet ? toBt(rb.angularVelocity_)
                                                                   : btVector3(0.0f, 0.0f, 0.0f));
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0.0f);
        }
        body.updateInertiaTensor();
        b.gravity = rb.gravity_;
        addToWorld(b);
    }

    void createBody(BodyEntry& b) {
        b.compound = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.compound.get());
        b.body = std::make_unique<btRigidBody>(info);
        btRigidBody& body = *b.body;
        body.setUserPointer(&b);
        body.setUserIndex(kTagBody);
        body.setUserIndex2(b.ownerKey());
        const btTransform pose = toBt(b.transform->position(), b.transform->rotation());
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.setSleepingThresholds(kSleepLinear, kSleepAngular);
        b.seenVersion = b.transform->version();
        b.kinematic = !b.rb->kinematic_;  // forces the first applyMotionType
    }

    void rebuildCompound(BodyEntry& b) {
        b.compoundDirty = false;
        if (!b.body) return;
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
        const LayerBits oldLayers = b.layers;
        b.layers = b.parts.empty() ? LayerBits{} : LayerBits{0u, 0u};
        for (size_t i = 0; i < b.parts.size(); ++i) {
            ColliderEntry& p = *b.parts[i];
            p.part = static_cast<int>(i);
            b.layers.own |= p.layers.own;
            b.layers.meets |= p.layers.meets;
            compound->addChildShape(toBt(p.localPosition, p.localRotation), p.shape.get());
        }
        btRigidBody& body = *b.body;
        body.setCollisionShape(compound.get());
        b.compound = std::move(compound);
        if (!b.parts.empty()) {
            const PhysicMaterial& m = b.parts.front()->material;
            body.setFriction(m.friction);
            body.setRestitution(m.bounciness);
            btVector3 lo, hi;
            b.compound->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 half = 0.5f * (hi - lo);
            const float smallest = std::max(1e-3f, std::min({half.x(), half.y(), half.z()}));
            body.setCcdMotionThreshold(smallest);
            body.setCcdSweptSphereRadius(0.5f * smallest);
        }
        if (!b.kinematic) {
            body.setMassProps(b.mass, inertiaFor(b, b.mass));
            body.updateInertiaTensor();
        }
        if (b.inWorld) {
            // A part of a new layer may meet what the filter refused so far:
            // the body's pairs are looked for again. (Pairs its layers no
            // longer allow are refused part by part.)
            const bool layersGrew = (b.layers.own & ~oldLayers.own) != 0 ||
                                    (b.layers.meets & ~oldLayers.meets) != 0;
            if (maskFor(b, b.kinematic) != b.mask || layersGrew) {
                removeFromWorld(b);
                addToWorld(b);
            } else {
                cleanPairs(&body);
                world.updateSingleAabb(&body);
            }
            if (!b.kinematic) body.activate(true);
        }
    }

    void syncBody(BodyEntry& b, float dt) {
        Rigidbody& rb = *b.rb;
        if (!b.body) createBody(b);
        btRigidBody& body = *b.body;
        if (rb.kinematic_ != b.kinematic || !b.inWorld) applyMotionType(b, rb.kinematic_);
        if (!b.kinematic) {
            if (rb.mass_ != b.mass) {
                b.mass = rb.mass_;
                body.setMassProps(b.mass, inertiaFor(b, b.mass));
                body.updateInertiaTensor();
            }
            if (rb.gravity_ != b.gravity) {
                removeFromWorld(b);
                b.gravity = rb.gravity_;
                addToWorld(b);
            }
            if (rb.drag_ != b.drag || rb.angularDrag_ != b.angularDrag || dt != b.dampingDt) {
                b.drag = rb.drag_;
                b.angularDrag = rb.angularDrag_;
                b.dampingDt = dt;
                body.setDamping(dampingFor(b.drag, dt), dampingFor(b.angularDrag, dt));
            }
        }
        const uint64_t version = b.transform->version();
        if (version != b.seenVersion) {
            // Moved by the game: a kinematic body follows (Bullet derives its
            // velocity from the move); a dynamic one is put there.
            const btTransform pose = toBt(b.transform->position(), b.transform->rotation());
            body.setWorldTransform(pose);
            if (!b.kinematic) {
                body.setInterpolationWorldTransform(pose);
                body.activate(true);
            }
            world.updateSingleAabb(&body);
            body.setUserIndex3(stepStamp());
            b.seenVersion = version;
        }
    }

    void applyPending(BodyEntry& b, float dt) {
        Rigidbody& rb = *b.rb;
        Rigidbody::Pending& p = rb.pending_;
        if (!b.kinematic && b.inWorld) {
            btRigidBody& body = *b.body;
            if (p.velocitySet) body.setLinearVelocity(toBt(rb.velocity_));
            if (p.angularVelocitySet) body.setAngularVelocity(toBt(rb.angularVelocity_));
            const vec3 dv = p.impulse / b.mass + p.velocityChange + p.acceleration * dt;
            if (dv != vec3(0.0f)) body.setLinearVelocity(body.getLinearVelocity() + toBt(dv));
            if (p.force != vec3(0.0f)) body.applyCentralForce(toBt(p.force));
            btVector3 dw = toBt(p.angularVelocityChange + p.angularAcceleration * dt);
            if (p.angularImpulse != vec3(0.0f)) {
                dw += body.getInvInertiaTensorWorld() * toBt(p.angularImpulse);
            }
            if (!dw.isZero()) body.setAngularVelocity(body.getAngularVelocity() + dw);
            if (p.torque != vec3(0.0f)) body.applyTorque(toBt(p.torque));
            if (rb.wake_) body.activate(true);
            rb.velocity_ = toGlm(body.getLinearVelocity());
            rb.angularVelocity_ = toGlm(body.getAngularVelocity());
            if (rb.wake_) rb.sleeping_ = false;
        }
        p = Rigidbody::Pending{};
        rb.wake_ = false;
    }

    // ----- joints ------------------------------------------------------------

    BodyEntry* liveEntry(const Rigidbody* rb) const {
        if (!rb || !rb->world_ || rb->slot_ >= bodies.size()) return nullptr;
        return bodies[rb->slot_].get();
    }

    // The joint's frame in its own object: hinges turn about z, character
    // joints twist about x and swing first about y (Bullet's conventions).
    static quat jointBasis(const Joint& jt) {
        const vec3 a = glm::normalize(jt.axis());
        vec3 x, y, z;
        if (const auto* cj = dynamic_cast<const CharacterJoint*>(&jt)) {
            x = a;
            const vec3 s = glm::normalize(cj->swingAxis());
            y = glm::normalize(s - x * glm::dot(s, x));
            z = glm::cross(x, y);
        } else if (dynamic_cast<const HingeJoint*>(&jt)) {
            z = a;
            const vec3 helper = std::abs(z.x) < 0.9f ? vec3(1, 0, 0) : vec3(0, 1, 0);
            x = glm::normalize(helper - z * glm::dot(helper, z));
            y = glm::cross(z, x);
        } else {
            return quat(1.0f, 0.0f, 0.0f, 0.0f);
        }
        return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
    }

    // The rest: where the connected anchor is and how the joint's frame sits in
    // the connected body (or the world), taken from the poses as they are now.
    static void takeRest(Joint& jt, const BodyEntry* other) {
        const Transform& ot = jt.gameObject().transform();
        const vec3 worldAnchor = ot.transformPoint(jt.anchor_);
        const quat frame = ot.rotation() * jointBasis(jt);
        if (other) {
            const Transform& ct = *other->transform;
            if (jt.autoConfigure_) jt.connectedAnchor_ = ct.inverseTransformPoint(worldAnchor);
            jt.connectedRotation_ = glm::normalize(glm::inverse(ct.rotation()) * frame);
        } else {
            if (jt.autoConfigure_) jt.connectedAnchor_ = worldAnchor;
            jt.connectedRotation_ = glm::normalize(frame);
        }
        jt.restTaken_ = true;
    }

    void stampBody(BodyEntry* b) {
        if (b && b->body) b->body->setUserIndex3(stepStamp());
    }

    void dropConstraint(JointEntry& j) {
        if (!j.constraint) return;
        world.removeConstraint(j.constraint.get());
        j.constraint.reset();
        --liveConstraints;
        // Collisions between the two may resume; let the narrow phase look.
        stampBody(j.own);
        stampBody(j.other);
        if (j.own && j.own->body) j.own->body->activate(true);
        if (j.other && j.other->body && !j.other->kinematic) j.other->body->activate(true);
        j.own = j.other = nullptr;
    }

    void setThreshold(JointEntry& j, float dt) {
        const float force = j.joint->breakForce_;
        j.constraint->setBreakingImpulseThreshold(
            force >= kFloatMax || !std::isfinite(force) ? SIMD_INFINITY : force * dt);
        j.thresholdDt = dt;
    }

    void buildConstraint(JointEntry& j, BodyEntry& own, BodyEntry* other, float dt) {
        Joint& jt = *j.joint;
        const Transform& ot = jt.gameObject().transform();
        const quat ownInv = glm::inverse(ot.rotation());
        // Bullet bodies sit at their objects' origins, unscaled.
        const vec3 anchorB = ownInv * (ot.transformPoint(jt.anchor_) - ot.position());
        const quat basisB = jointBasis(jt);
        vec3 anchorA = jt.connectedAnchor_;
        quat basisA = jt.connectedRotation_;
        if (other) {
            const Transform& ct = *other->transform;
            anchorA = glm::inverse(ct.rotation()) *
                      (ct.transformPoint(jt.connectedAnchor_) - ct.position());
        }
        btRigidBody& rbA = other ? *other->body : btTypedConstraint::getFixedBody();
        btRigidBody& rbB = *own.body;
        std::unique_ptr<btTypedConstraint> c;
        if (const auto* hj = dynamic_cast<const HingeJoint*>(&jt)) {
            auto hinge = std::make_unique<btHingeConstraint>(rbA, rbB, toBt(anchorA, basisA),
                                                             toBt(anchorB, basisB), false);
            // Bullet measures the turn the other way round.
            const float rad = glm::pi<float>() / 180.0f;
            if (hj->useLimits()) {
                hinge->setLimit(-hj->limits().max * rad, -hj->limits().min * rad, 0.9f, 0.3f, 1.0f);
            } else {
                hinge->setLimit(1.0f, -1.0f);  // low above high: free
            }
            c = std::move(hinge);
        } else if (const auto* cj = dynamic_cast<const CharacterJoint*>(&jt)) {
            const float rad = glm::pi<float>() / 180.0f;
            // Bullet's twist limit is symmetric: turn the rest by the middle of
            // the range and limit to half of it either way.
            const float mid = 0.5f * (cj->lowTwistLimit() + cj->highTwistLimit());
            const float half = 0.5f * (cj->highTwistLimit() - cj->lowTwistLimit());
            const quat midTurn = glm::angleAxis(mid * rad, vec3(1, 0, 0));
            auto cone = std::make_unique<btConeTwistConstraint>(
                rbA, rbB, toBt(anchorA, glm::normalize(basisA * midTurn)), toBt(anchorB, basisB));
            const auto span = [&](float deg) { return std::clamp(deg, 0.5f, 175.0f) * rad; };
            // Bullet's first swing span is about z, the second about y.
            cone->setLimit(span(cj->swing2Limit()), span(cj->swing1Limit()),
                           std::clamp(half, 0.25f, 175.0f) * rad, 1.0f, 0.3f, 1.0f);
            c = std::move(cone);
        } else {
            auto fixed = std::make_unique<btFixedConstraint>(rbA, rbB, toBt(anchorA, basisA),
                                                             toBt(anchorB, basisB));
            // Stiffer than Bullet's default, so that a hanging chain barely sags.
            for (int axis = 0; axis < 6; ++axis) {
                fixed->setParam(BT_CONSTRAINT_STOP_ERP, kFixedJointErp, axis);
            }
            c = std::move(fixed);
        }
        j.constraint = std::move(c);
        // Chains of joints (a ragdoll's limbs, a hanging chain) sag and stretch
        // with the solver's default passes; joints get more of their own.
        j.constraint->setOverrideNumSolverIterations(kJointSolverIterations);
        setThreshold(j, dt);
        world.addConstraint(j.constraint.get(), !jt.enableCollision_);
        ++liveConstraints;
        j.own = &own;
        j.other = other;
        // Points kept from before the joint must not push the two apart.
        if (!jt.enableCollision_) {
            cleanPairs(own.body.get());
            if (other) cleanPairs(other->body.get());
        }
        if (!own.kinematic) own.body->activate(true);
        if (other && !other->kinematic) other->body->activate(true);
    }

    void syncJoint(JointEntry& j, float dt) {
        Joint& jt = *j.joint;
        BodyEntry* own = liveEntry(jt.body());
        BodyEntry* other = jt.hasConnected_ ? liveEntry(jt.connected_.get()) : nullptr;
        const bool bothThere = own && (!jt.hasConnected_ || other);
        if (bothThere && !jt.restTaken_) {
            takeRest(jt, other);
            j.dirty = true;
        }
        const bool ready = bothThere && !jt.broken_ && own->body && own->inWorld &&
                           (!other || (other->body && other->inWorld)) &&
                           (!own->kinematic || (other && !other->kinematic));
        if (j.constraint && (!ready || j.dirty || j.own != own || j.other != other)) {
            dropConstraint(j);
        }
        if (ready && !j.constraint) buildConstraint(j, *own, other, dt);
        if (j.constraint && j.thresholdDt != dt) setThreshold(j, dt);
        j.dirty = false;
    }

    // Bullet switches a constraint off when it breaks; the joint follows.
    void collectBroken() {
        brokenScratch.clear();
        for (auto& j : joints) {
            if (!j || !j->constraint || j->constraint->isEnabled()) continue;
            dropConstraint(*j);
            j->joint->broken_ = true;
            brokenScratch.push_back(j->joint);
        }
        for (Joint* jt : brokenScratch) jt->setEnabled(false);
    }

    void dropJointsOf(const BodyEntry& b) {
        for (auto& j : joints) {
            if (j && j->constraint && (j->own == &b || j->other == &b)) dropConstraint(*j);
        }
    }

    // ----- catching up with the scene ----------------------------------------

    void sync() {
        flushGone();
        placeWaiting();
        batchSync = pendingAdds >= kBatchAdds;
        mayWait = batchSync;
        if (batchSync && !pairsDeferred) {
            broadphase.m_deferedcollide = true;
            pairsDeferred = true;
        }
        pendingAdds = 0;
        const float dt = scene.time().fixedDeltaTime;
        // Ray casts run this by the thousand between two steps: the bodies are
        // looked at only when one was touched or a watched transform moved.
        const bool lookAtBodies = bodiesDirty || watchesDirty || !moved.empty() || dt != bodiesDt;
        if (lookAtBodies) {
            bodiesDirty = false;
            bodiesDt = dt;
            for (auto& b : bodies) {
                if (b) syncBody(*b, dt);
            }
        }
        // The query path runs this for every ray; when nothing moved and no
        // collider was marked, there is nothing to compare. A marked collider
        // makes a walk over all; moves alone visit the moved colliders, in the
        // same order as the walk would.
        if (watchesDirty) {
            watchesDirty = false;
            for (TransformWatch* tw : moved) tw->queued = false;
            moved.clear();
            movedSlots.clear();
            for (size_t i = 0; i < watches.size(); ++i) {
                const Watch& w = watches[i];
                if (w.transform && (w.dirty || w.transform->version() != w.seenVersion)) {
                    movedSlots.push_back(static_cast<uint32_t>(i));
                }
            }
            syncSlots(movedSlots);
        } else if (!moved.empty()) {
            movedSlots.clear();
            for (TransformWatch* tw : moved) {
                tw->queued = false;
                const auto& slots = static_cast<ColliderWatch*>(tw)->slots;
                movedSlots.insert(movedSlots.end(), slots.begin(), slots.end());
            }
            moved.clear();
            std::sort(movedSlots.begin(), movedSlots.end());
            size_t kept = 0;
            for (uint32_t i : movedSlots) {
                const Watch& w = watches[i];
                if (w.transform && (w.dirty || w.transform->version() != w.seenVersion)) {
                    movedSlots[kept++] = i;
                }
            }
            movedSlots.resize(kept);
            syncSlots(movedSlots);
        }
        if (lookAtBodies || compoundsDirty) {
            compoundsDirty = false;
            for (auto& b : bodies) {
                if (!b) continue;
                if (b->compoundDirty) rebuildCompound(*b);
                applyPending(*b, dt);
            }
        }
        settleWaiting();
        for (auto& j : joints) {
            if (j) syncJoint(*j, dt);
        }
    }

    // The scene as a load built it, before its first frame: the colliders
    // without a body are caught up as the first step's catch-up would (those
    // that may wait are left waiting). Bodies and their parts wait for that
    // catch-up, which places them where the start steps put them; it also
    // decides which waiting boxes a body comes near, and still counts this
    // load's colliders among the many that arrived.
    void catchUpBuilt() {
        if (!watchesDirty) return;
        flushGone();
        batchSync = pendingAdds >= kBatchAdds;
        mayWait = batchSync;
        if (batchSync && !pairsDeferred) {
            broadphase.m_deferedcollide = true;
            pairsDeferred = true;
        }
        movedSlots.clear();
        for (size_t i = 0; i < watches.size(); ++i) {
            const Watch& w = watches[i];
            if (!w.transform || !(w.dirty || w.transform->version() != w.seenVersion)) continue;
            if (colliders[i]->collider->attachedRigidbody()) continue;
            movedSlots.push_back(static_cast<uint32_t>(i));
        }
        syncSlots(movedSlots);
        // The first step's catch-up walks every collider once more for what
        // is left and what the start steps changed.
        watchesDirty = true;
    }

    // The step in which a board's probes all switch on meets each with a
    // tile's trigger and body; that step's tables are made and touched here,
    // so it does not wait on fresh memory (later discoveries reuse them).
    void roomForDiscovery(size_t colliderCount) {
        const auto touch = [](auto& v, size_t n) {
            if (v.capacity() >= n) return;
            const size_t had = v.size();
            v.resize(n);
            v.resize(had);
        };
        touch(newPairs, 2 * colliderCount);
        touch(newOrder, 2 * colliderCount);
        touch(waitScratch, colliderCount);
    }

    // Catches up the colliders of `slots`, in order. Thousands at once (a
    // board's probes switching on) wait mostly on memory: what the next few
    // read is asked for ahead.
    void syncSlots(const std::vector<uint32_t>& slots) {
        const size_t n = slots.size();
        for (size_t k = 0; k < n; ++k) {
            if (k + 8 < n) __builtin_prefetch(colliders[slots[k + 8]].get());
            if (k + 4 < n) {
                const ColliderEntry* ahead = colliders[slots[k + 4]].get();
                __builtin_prefetch(ahead->collider);
                __builtin_prefetch(ahead->transform);
            }
            syncCollider(*colliders[slots[k]]);
        }
    }

    void writeBack() {
        for (auto& bp : bodies) {
            if (!bp || !bp->inWorld) continue;
            BodyEntry& b = *bp;
            btRigidBody& body = *b.body;
            Rigidbody& rb = *b.rb;
            if (!b.kinematic) {
                const bool active = body.isActive();
                if (active || b.wasActive) {
                    const btTransform& t = body.getWorldTransform();
                    Transform& tr = rb.gameObject().transform();
                    tr.setPositionAndRotation(toGlm(t.getOrigin()), toGlm(t.getRotation()));
                    b.seenVersion = tr.version();
                    world.updateSingleAabb(&body);
                }
                b.wasActive = active;
            }
            rb.velocity_ = toGlm(body.getLinearVelocity());
            rb.angularVelocity_ = toGlm(body.getAngularVelocity());
            rb.sleeping_ = !b.kinematic && body.getActivationState() == ISLAND_SLEEPING;
        }
    }

    // ----- contacts ----------------------------------------------------------

    ColliderEntry* resolve(const btCollisionObject* o, int index) const {
        if (o->getUserIndex() == kTagCollider)
            return static_cast<ColliderEntry*>(o->getUserPointer());
        if (o->getUserIndex() == kTagBody) {
            const auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
            if (index >= 0 && index < static_cast<int>(b->parts.size())) return b->parts[index];
        }
        return nullptr;
    }

    vec3 velocityAt(const ColliderEntry& e, const vec3& point) const {
        if (!e.body || !e.body->inWorld) return vec3(0.0f);
        const BodyEntry& b = *e.body;
        if (b.kinematic) return toGlm(b.body->getLinearVelocity());
        const vec3 r = point - toGlm(b.body->getWorldTransform().getOrigin());
        return b.stepVelocity + glm::cross(b.stepAngularVelocity, r);
    }

    // `pt` is Bullet's deepest point of the pair; null for a pair the world
    // answered itself (a trigger pair, which needs only the distance).
    // `isNew`: the pair cannot be in the table (a side had no contact before
    // this scan); it goes to the step's new pairs.
    void notePair(ColliderEntry* a, ColliderEntry* b, float distance, const btManifoldPoint* pt,
                  bool isNew = false) {
        if (!a || !b || a == b || !layersMeet(a->layers, b->layers)) return;
        const bool trigger = a->trigger || b->trigger;
        if (!trigger && !isDynamic(*a) && !isDynamic(*b)) return;
        const bool aLo = a->id < b->id;
        ColliderEntry* lo = aLo ? a : b;
        ColliderEntry* hi = aLo ? b : a;
        const uint64_t key = keyOf(lo->id, hi->id, trigger);
        if (isNew && trigger && !pt) {
            if (distance > kTriggerEnterDistance) return;
            const auto index = static_cast<uint32_t>(newPairs.size());
            NewPair& p = newPairs.emplace_back();
            p.lo = lo->ref;
            p.hi = hi->ref;
            p.loId = lo->id;
            p.hiId = hi->id;
            newOrder.emplace_back(key, index);
            newSorted = false;
            linkNew(*lo, index);
            linkNew(*hi, index);
            return;
        }
        auto it = contacts.find(key);
        if (it == contacts.end()) {
            if (trigger && distance > kTriggerEnterDistance) return;
            Contact c;
            c.lo = lo->ref;
            c.hi = hi->ref;
            c.loId = lo->id;
            c.hiId = hi->id;
            c.trigger = trigger;
            c.depth = std::numeric_limits<float>::max();
            it = contacts.emplace(key, c).first;
            for (ColliderEntry* side : {lo, hi}) {
                // A probe meets three or four others as it switches on.
                if (side->keys.capacity() == 0) side->keys.reserve(4);
                side->keys.push_back(key);
            }
        }
        Contact& c = it->second;
        if (c.ended) return;
        unrest(key, c);
        const bool firstThisScan = c.seen != scan;
        c.seen = scan;
        if (firstThisScan) {
            ++seenThisScan;
            if (c.fresh) {
                entersScratch.emplace_back(key, &c);
            } else if (c.trigger) {
                staysScratch.emplace_back(key, &c);
            }
        }
        if (!c.fresh || c.trigger || !pt || (!firstThisScan && distance >= c.depth)) return;
        // The normal on B points from B toward A; a is body 0 of the manifold.
        c.depth = distance;
        c.point = 0.5f * (toGlm(pt->getPositionWorldOnA()) + toGlm(pt->getPositionWorldOnB()));
        const vec3 towardA = toGlm(pt->m_normalWorldOnB);
        c.normalTowardLo = aLo ? towardA : -towardA;
        c.velocityLo = velocityAt(*lo, c.point);
        c.velocityHi = velocityAt(*hi, c.point);
    }

    void collectContacts() {
        clearNew();  // left over only if a delivery was cut short by a throw
        ++scan;
        seenThisScan = 0;
        entersScratch.clear();
        staysScratch.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            // A manifold holds at most four points; a compound's may belong to
            // several of its parts. Each pair of colliders is noted once, with its
            // deepest point.
            int deepest[4];
            int pairs = 0;
            const bool plain =
                o0->getUserIndex() == kTagCollider && o1->getUserIndex() == kTagCollider;
            // Untouched by the narrow phase: its pair rests, as it was.
            if (plain && o0->getUserIndex3() != dispatcher.step &&
                o1->getUserIndex3() != dispatcher.step) {
                continue;
            }
            for (int k = 0; k < points && k < 4; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                int slot = 0;
                if (!plain) {
                    while (slot < pairs) {
                        const btManifoldPoint& q = m->getContactPoint(deepest[slot]);
                        if (q.m_index0 == pt.m_index0 && q.m_index1 == pt.m_index1) break;
                        ++slot;
                    }
                }
                if (slot == pairs) {
                    deepest[pairs++] = k;
                } else if (pt.getDistance() < m->getContactPoint(deepest[slot]).getDistance()) {
                    deepest[slot] = k;
                }
            }
            for (int p = 0; p < pairs; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(deepest[p]);
                notePair(resolve(o0, pt.m_index0), resolve(o1, pt.m_index1), pt.getDistance(), &pt);
            }
        }
        collectFixedPairs();
    }

    // Pairs of two box colliders without a body never enter Bullet's pair
    // cache (a board's tiles would keep thousands of them there, walked by
    // every step, and the discovery's probes would make thousands of
    // manifolds in one step). Such a pair can only change when one side was
    // caught up, so each caught-up box looks for its partners in the
    // broadphase tree here and a separating-axis test says whether they touch.
    // Bullet's box-box test keeps no points from earlier steps either: the
    // pair touches exactly while the boxes meet. Their contacts then rest like
    // those of any two plain objects.
    void collectFixedPairs() {
        // A new box's partners were noted by the broadphase as it made the
        // proxy; a moved or reshaped one asks the tree.
        for (const PairFilter::Met& m : pairFilter.met) {
            ColliderEntry* a = liveEntry(m.slot[0], m.id[0]);
            ColliderEntry* b = liveEntry(m.slot[1], m.id[1]);
            if (a && b) testFixedPair(*a, *b);
        }
        pairFilter.met.clear();
        for (uint32_t slot : fixedQueue) {
            ColliderEntry* e = slot < colliders.size() ? colliders[slot].get() : nullptr;
            if (!e || !e->fixedQueued) continue;
            e->fixedQueued = false;
            const bool fresh = e->fixedNew;
            e->fixedNew = false;
            if (fresh || !isFixedBox(*e)) continue;
            if (e->waiting) {
                if (waitScratch.empty()) waitScratch.reserve(fixedQueue.size());
                Waiting& w = waitScratch.emplace_back();
                w.e = e;
                btVector3 lo, hi;
                fixedBounds(*e, lo, hi);
                for (int i = 0; i < 3; ++i) {
                    w.lo[i] = lo[i];
                    w.hi[i] = hi[i];
                }
                w.layers = e->layers;
                continue;
            }
            const btBroadphaseProxy* proxy = e->object->getBroadphaseHandle();
            candidates.clear();
            AabbCollector cb;
            cb.out = &candidates;
            broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, cb);
            for (const btCollisionObject* o : candidates) {
                if (o == e->object.get() || o->getUserIndex() != kTagCollider) continue;
                testFixedPair(*e, *static_cast<ColliderEntry*>(o->getUserPointer()));
            }
        }
        fixedQueue.clear();
        if (!waitScratch.empty()) meetWaiting();
        waitScratch.clear();
    }

    // The boxes that wait are in no tree: they go on a grid of cells twice as
    // wide as the widest of them (each lies in at most four cells) and meet
    // each other there, and every fixed box with an object over the grid looks
    // up the cells it covers. A pair is met in the one cell that holds the low
    // corner of the two boxes' overlap, however many cells they share.
    void meetWaiting() {
        // A board's probe meets a tile's trigger and its body: room for two
        // each at once, rather than growing by halves.
        newPairs.reserve(newPairs.size() + 2 * waitScratch.size());
        newOrder.reserve(newOrder.size() + 2 * waitScratch.size());
        btVector3 lo(waitScratch[0].lo[0], waitScratch[0].lo[1], waitScratch[0].lo[2]);
        btVector3 hi(waitScratch[0].hi[0], waitScratch[0].hi[1], waitScratch[0].hi[2]);
        float cell = 1e-3f;
        for (const Waiting& w : waitScratch) {
            lo.setMin(btVector3(w.lo[0], w.lo[1], w.lo[2]));
            hi.setMax(btVector3(w.hi[0], w.hi[1], w.hi[2]));
            cell = std::max({cell, 2.0f * (w.hi[0] - w.lo[0]), 2.0f * (w.hi[2] - w.lo[2])});
        }
        // Boxes strewn far apart get wider cells, so the grid stays small.
        // Cells are counted by multiplying with the inverse width: every
        // lookup uses the same rounding, which is all the grid needs.
        float inv = 1.0f / cell;
        const auto column = [&](float v) {
            const float q = v * inv;
            auto i = static_cast<int64_t>(q);
            return i - static_cast<int64_t>(q < static_cast<float>(i));
        };
        int64_t nx = 0, nz = 0;
        while (true) {
            nx = column(hi.x()) - column(lo.x()) + 1;
            nz = column(hi.z()) - column(lo.z()) + 1;
            if (nx * nz <= 16 * static_cast<int64_t>(waitScratch.size()) + 4096) break;
            cell *= 2.0f;
            inv = 1.0f / cell;
        }
        const int64_t x0 = column(lo.x()), z0 = column(lo.z());
        const auto index = [&](int64_t x, int64_t z) {
            return static_cast<size_t>((x - x0) * nz + (z - z0));
        };
        // Counted into cell order: the boxes of cell c are
        // cellItems[cellStarts[c], cellStarts[c + 1]). A box lies in the cells
        // from its low corner's to its high corner's.
        cellStarts.assign(static_cast<size_t>(nx * nz) + 1, 0);
        for (Waiting& w : waitScratch) {
            w.cellX = static_cast<int32_t>(column(w.lo[0]));
            w.cellZ = static_cast<int32_t>(column(w.lo[2]));
        }
        const auto eachOwnCell = [&](const Waiting& w, auto&& fn) {
            const int64_t xb = column(w.hi[0]), zb = column(w.hi[2]);
            for (int64_t x = w.cellX; x <= xb; ++x) {
                for (int64_t z = w.cellZ; z <= zb; ++z) fn(index(x, z));
            }
        };
        // Each cell's count, summed into where it ends; filled from the back,
        // each cell's entry comes down to where it starts.
        for (const Waiting& w : waitScratch) eachOwnCell(w, [&](size_t c) { ++cellStarts[c]; });
        for (size_t c = 1; c + 1 < cellStarts.size(); ++c) cellStarts[c] += cellStarts[c - 1];
        cellStarts.back() = cellStarts[cellStarts.size() - 2];
        cellItems.resize(cellStarts.back());
        for (auto i = static_cast<uint32_t>(waitScratch.size()); i-- > 0;) {
            eachOwnCell(waitScratch[i], [&](size_t c) { cellItems[--cellStarts[c]] = i; });
        }
        // A pair is met in the cell of its overlap's low corner, which is the
        // higher of the two boxes' low cells on each axis.
        // Probes on a layer that ignores itself never meet each other: the
        // board's whole batch skips this pass.
        uint32_t waitingLayers = 0;
        for (const Waiting& w : waitScratch) waitingLayers |= w.layers.own;
        bool meetEachOther = false;
        for (const Waiting& w : waitScratch) meetEachOther |= (w.layers.meets & waitingLayers) != 0;
        for (int64_t x = x0; meetEachOther && x < x0 + nx; ++x) {
            for (int64_t z = z0; z < z0 + nz; ++z) {
                const size_t c = index(x, z);
                for (uint32_t i = cellStarts[c]; i < cellStarts[c + 1]; ++i) {
                    const Waiting& a = waitScratch[cellItems[i]];
                    if ((a.layers.meets & waitingLayers) == 0) continue;
                    for (uint32_t j = i + 1; j < cellStarts[c + 1]; ++j) {
                        const Waiting& b = waitScratch[cellItems[j]];
                        if (!layersMeet(a.layers, b.layers)) continue;
                        if (!a.meets(b)) continue;
                        if (std::max(a.cellX, b.cellX) != x || std::max(a.cellZ, b.cellZ) != z)
                            continue;
                        testFixedPair(*a.e, *b.e, nullptr, nullptr, a.fresh() || b.fresh());
                    }
                }
            }
        }
        const btCollisionObjectArray& fixedObjects = fixedWorld.getCollisionObjectArray();
        for (int k = 0; k < fixedObjects.size(); ++k) {
            const btCollisionObject* o = fixedObjects[k];
            if (o->getUserIndex() != kTagCollider) continue;
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            const btVector3& plo = proxy->m_aabbMin;
            const btVector3& phi = proxy->m_aabbMax;
            if (!TestAabbAgainstAabb2(plo, phi, lo, hi)) continue;
            auto& f = *static_cast<ColliderEntry*>(o->getUserPointer());
            if (!isFixedBox(f)) continue;
            const int64_t fx = column(plo.x()), fz = column(plo.z());
            const int64_t xa = std::max(x0, fx), xb = std::min(x0 + nx - 1, column(phi.x()));
            const int64_t za = std::max(z0, fz), zb = std::min(z0 + nz - 1, column(phi.z()));
            std::optional<detail::OrientedBox> box;
            for (int64_t x = xa; x <= xb; ++x) {
                for (int64_t z = za; z <= zb; ++z) {
                    const size_t c = index(x, z);
                    for (uint32_t i = cellStarts[c]; i < cellStarts[c + 1]; ++i) {
                        const Waiting& w = waitScratch[cellItems[i]];
                        if (std::max<int64_t>(w.cellX, fx) != x ||
                            std::max<int64_t>(w.cellZ, fz) != z)
                            continue;
                        if (!w.meets(plo, phi)) continue;
                        if (!box) box = boxOf(f);
                        testFixedPair(*w.e, f, nullptr, &*box, w.fresh());
                    }
                }
            }
        }
    }

    ColliderEntry* liveEntry(uint32_t slot, uint32_t id) const {
        ColliderEntry* e = slot < colliders.size() ? colliders[slot].get() : nullptr;
        return e && e->id == id ? e : nullptr;
    }

    // `boxA` and `boxB`, when given, are boxOf(a) and boxOf(b) made already.
    void testFixedPair(ColliderEntry& a, ColliderEntry& b,
                       const detail::OrientedBox* boxA = nullptr,
                       const detail::OrientedBox* boxB = nullptr, bool isNew = false) {
        if (!isFixedBox(a) || !isFixedBox(b) || (!a.trigger && !b.trigger)) return;
        if (!layersMeet(a.layers, b.layers)) return;
        if (ownerOf(a) == ownerOf(b)) return;
        // A trigger pair needs only whether the boxes touch.
        if (detail::boxesTouch(boxA ? *boxA : boxOf(a), boxB ? *boxB : boxOf(b)))
            notePair(&a, &b, 0.0f, nullptr, isNew);
    }

    // What Bullet's user index 2 holds for a fixed box: its object's handle.
    static uint32_t ownerOf(const ColliderEntry& e) {
        return e.owner;
    }

    static bool isFixedBox(const ColliderEntry& e) { return e.fixed && (e.object || e.waiting); }

    // A box collider as Bullet holds it: its object's pose, its shape's extents.
    static detail::OrientedBox boxOf(const ColliderEntry& e) {
        const btTransform t = toBt(e.position, e.rotation);  // as its object has it
        detail::OrientedBox box;
        box.centre = toGlm(t.getOrigin());
        const btMatrix3x3& m = t.getBasis();
        for (int i = 0; i < 3; ++i) box.axes[i] = toGlm(m.getColumn(i));
        box.half = boxHalf(e.geometry);
        return box;
    }

    // Raises `fn` on the live components of the collider's object and, when the
    // collider is part of a body on another object, on that object's too. Stops
    // as soon as the collider leaves the world.
    template <class Fn>
    void raise(const Ref<Collider>& self, uint32_t selfId, Hook hook, Fn&& fn) {
        Collider* c = self.get();
        if (!c) return;
        GameObject& own = c->gameObject();
        GameObject* bodyObject = nullptr;
        if (const ColliderEntry* e = entryOf(*c); e && e->body) {
            bodyObject = &e->body->rb->gameObject();
            if (bodyObject == &own) bodyObject = nullptr;
        }
        // Most of a board's colliders have nobody listening.
        if (!(own.hooks() & hook) && !(bodyObject && (bodyObject->hooks() & hook))) return;
        Ref<GameObject> targets[2] = {Ref<GameObject>(&own), Ref<GameObject>(bodyObject)};
        bool hooked = false;  // until a hook runs, nothing can have changed
        for (const Ref<GameObject>& target : targets) {
            for (size_t i = 0;; ++i) {
                if (hooked && !registered(self, selfId)) return;
                GameObject* o = target.get();
                if (!o || !(o->hooks() & hook) || i >= o->components().size()) break;
                Component* comp = o->components()[i].get();
                if (comp->hasHook(hook) && comp->isActiveAndEnabled()) {
                    const char* name = hook == kHookTriggerEnter  ? "onTriggerEnter"
                                       : hook == kHookTriggerStay ? "onTriggerStay"
                                       : hook == kHookTriggerExit ? "onTriggerExit"
                                                                  : "onCollisionEnter";
                    comp->scene().runHook(*comp, name, [&] { fn(*comp); });
                    hooked = true;
                }
            }
        }
    }

    Collision collisionFor(const Contact& c, bool forLo) const {
        Collision col;
        col.collider = (forLo ? c.hi : c.lo).get();
        col.thisCollider = (forLo ? c.lo : c.hi).get();
        if (col.collider) {
            col.gameObject = &col.collider->gameObject();
            col.rigidbody = col.collider->attachedRigidbody();
        }
        col.point = c.point;
        col.normal = forLo ? c.normalTowardLo : -c.normalTowardLo;
        col.relativeVelocity = forLo ? c.velocityHi - c.velocityLo : c.velocityLo - c.velocityHi;
        return col;
    }

    // Contacts are only erased outside a delivery pass (removals during one mark
    // them ended), so a pass may hold on to them while hooks run.
    template <class C>  // Contact or NewPair
    void deliverEnter(C& c) {
        if constexpr (std::is_same_v<C, Contact>) c.fresh = false;
        for (int side = 0; side < 2; ++side) {
            const bool lo = side == 0;
            const Ref<Collider>& self = lo ? c.lo : c.hi;
            const Ref<Collider>& other = lo ? c.hi : c.lo;
            const uint32_t selfId = lo ? c.loId : c.hiId;
            if (!registered(self, selfId) || !other) continue;
            (lo ? c.toldLo : c.toldHi) = true;
            if (c.trigger) {
                raise(self, selfId, kHookTriggerEnter, [&](Component& comp) {
                    if (Collider* o = other.get()) comp.onTriggerEnter(*o);
                });
            } else if constexpr (std::is_same_v<C, Contact>) {
                const Collision col = collisionFor(c, lo);
                raise(self, selfId, kHookCollisionEnter, [&](Component& comp) {
                    if (other) comp.onCollisionEnter(col);
                });
            }
        }
    }

    void deliverStay(const Contact& c) {
        for (int side = 0; side < 2; ++side) {
            const bool lo = side == 0;
            const Ref<Collider>& self = lo ? c.lo : c.hi;
            const Ref<Collider>& other = lo ? c.hi : c.lo;
            const uint32_t selfId = lo ? c.loId : c.hiId;
            if (!registered(self, selfId)) continue;
            raise(self, selfId, kHookTriggerStay, [&](Component& comp) {
                if (Collider* o = other.get()) comp.onTriggerStay(*o);
            });
        }
    }

    // `c` is already out of the table.
    template <class C>
    void deliverExit(const C& c) {
        if (!c.trigger || c.silent) return;
        for (int side = 0; side < 2; ++side) {
            const bool lo = side == 0;
            if (!(lo ? c.toldLo : c.toldHi)) continue;
            const Ref<Collider> self = lo ? c.lo : c.hi;
            const Ref<Collider> other = lo ? c.hi : c.lo;
            const uint32_t selfId = lo ? c.loId : c.hiId;
            if (!registered(self, selfId)) continue;
            raise(self, selfId, kHookTriggerExit, [&](Component& comp) {
                if (Collider* o = other.get()) comp.onTriggerExit(*o);
            });
        }
    }

    void flushEnded() {
        const bool was = delivering;
        delivering = true;
        for (size_t i = 0; i < endedKeys.size(); ++i) {
            const auto [key, fresh] = endedKeys[i];
            if (fresh != 0) {
                // Records do not move while a delivery runs.
                NewPair& p = newPairs[fresh - 1];
                if (p.dropped) continue;
                p.dropped = true;
                deliverExit(p);
                continue;
            }
            auto it = contacts.find(key);
            if (it == contacts.end()) continue;
            const Contact c = it->second;
            eraseContact(it);
            deliverExit(c);
        }
        endedKeys.clear();
        delivering = was;
    }

    // `keys` and `fresh` are those of a collider that just left.
    void endContactsOf(const std::vector<uint64_t>& keys, bool raiseExits, NewList fresh = {}) {
        for (uint64_t key : keys) {
            auto it = contacts.find(key);
            if (it == contacts.end()) continue;
            Contact& c = it->second;
            if (c.ended) continue;
            c.ended = true;
            c.silent = !raiseExits;
            endedKeys.emplace_back(key, 0);
        }
        endNewOf(fresh, raiseExits);
        if (!delivering) flushEnded();
    }

    void deliverStep() {
        // Between passes the table holds live contacts only, so when the scan saw
        // them all nobody parted and the table need not be walked.
        exitsScratch.clear();
        if (seenThisScan + restingCount < contacts.size()) {
            for (auto& [key, c] : contacts) {
                if (c.ended || c.resting || c.seen == scan) continue;
                c.ended = true;
                exitsScratch.push_back(key);
            }
        }
        using Item = std::pair<uint64_t, Contact*>;
        const auto byKey = [](const Item& a, const Item& b) { return a.first < b.first; };
        std::sort(exitsScratch.begin(), exitsScratch.end());
        std::sort(entersScratch.begin(), entersScratch.end(), byKey);
        refreshStayers();
        for (uint64_t key : restingStayers) staysScratch.emplace_back(key, &contacts.at(key));
        std::sort(staysScratch.begin(), staysScratch.end(), byKey);
        delivering = true;
        // Parted pairs first, so a walker stepping from one tile onto the next
        // leaves the first before it enters the second.
        for (uint64_t key : exitsScratch) {
            auto it = contacts.find(key);
            const Contact c = it->second;
            eraseContact(it);
            deliverExit(c);
        }
        // The step's new pairs take their turn among the others by key; most
        // end in it (room for their ends at once).
        sortNew();
        endedKeys.reserve(endedKeys.size() + newPairs.size());
        size_t next = 0;
        for (const Item& item : entersScratch) {
            for (; next < newOrder.size() && newOrder[next].first < item.first; ++next)
                deliverNew(newOrder[next].second);
            deliverEnter(*item.second);
        }
        for (; next < newOrder.size(); ++next) deliverNew(newOrder[next].second);
        for (const Item& item : staysScratch) deliverStay(*item.second);
        delivering = false;
        restPlainPairs();
        adoptNew();
        flushEnded();
        clearNew();
    }

    void deliverNew(uint32_t index) {
        NewPair& p = newPairs[index];
        if (!p.dropped) deliverEnter(p);
    }

    // ----- queries -----------------------------------------------------------

    template <class Fn>
    void forEachCandidate(Fn&& fn) {
        for (const btCollisionObject* o : candidates) {
            if (o->getUserIndex() == kTagCollider) {
                fn(*static_cast<ColliderEntry*>(o->getUserPointer()));
            } else if (o->getUserIndex() == kTagBody) {
                for (ColliderEntry* p : static_cast<const BodyEntry*>(o->getUserPointer())->parts) {
                    fn(*p);
                }
            }
        }
    }

    bool accepts(const ColliderEntry& e, int layerMask, bool includeTriggers) const {
        if (!e.placed || (e.trigger && !includeTriggers)) return false;
        return sameLayer(layerMask, e.collider->gameObject().layer());
    }

    std::vector<RaycastHit> cast(const Ray& ray, float maxDistance, int layerMask,
                                 bool includeTriggers, bool nearestOnly) {
        const float len = glm::length(ray.direction);
        if (!(len > 0.0f) || !std::isfinite(len)) {
            throw std::invalid_argument("raycast: the ray's direction is zero or not finite");
        }
        sync();
        std::vector<RaycastHit> hits;
        const float reach = std::min(maxDistance, kMaxRayLength);
        if (!(reach > 0.0f)) return hits;
        const vec3 d = ray.direction / len;
        const vec3 o = ray.origin;
        candidates.clear();
        RayCollector cb;
        cb.out = &candidates;
        const btVector3 dir = toBt(d);
        for (int i = 0; i < 3; ++i) {
            cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
        }
        cb.m_signs[0] = cb.m_rayDirectionInverse[0] < 0.0f;
        cb.m_signs[1] = cb.m_rayDirectionInverse[1] < 0.0f;
        cb.m_signs[2] = cb.m_rayDirectionInverse[2] < 0.0f;
        cb.m_lambda_max = reach;
        broadphase.rayTest(toBt(o), toBt(o + d * reach), cb);

        std::vector<uint32_t> ids;
        float best = reach;
        forEachCandidate([&](ColliderEntry& e) {
            if (!accepts(e, layerMask, includeTriggers)) return;
            const quat inv = glm::inverse(e.rotation);
            const auto hit = detail::raycastShape(e.geometry, inv * (o - e.position), inv * d,
                                                  nearestOnly ? best : reach);
            if (!hit) return;
            RaycastHit h{e.collider, o + d * hit->distance, e.rotation * hit->normal,
                         hit->distance};
            if (nearestOnly) {
                if (!hits.empty() && (hit->distance > hits[0].distance ||
                                      (hit->distance == hits[0].distance && e.id > ids[0]))) {
                    return;
                }
                hits.assign(1, h);
                ids.assign(1, e.id);
                best = hit->distance;
            } else {
                hits.push_back(h);
                ids.push_back(e.id);
            }
        });
        if (!nearestOnly) {
            std::vector<size_t> order(hits.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                return hits[a].distance != hits[b].distance ? hits[a].distance < hits[b].distance
                                                            : ids[a] < ids[b];
            });
            std::vector<RaycastHit> sorted;
            sorted.reserve(hits.size());
            for (size_t i : order) sorted.push_back(hits[i]);
            hits.swap(sorted);
        }
        return hits;
    }

    std::vector<Collider*> overlap(const vec3& centre, float radius, int layerMask,
                                   bool includeTriggers) {
        if (!(radius >= 0.0f) || !std::isfinite(radius)) {
            throw std::invalid_argument("overlapSphere: the radius needs to be finite and >= 0");
        }
        sync();
        candidates.clear();
        AabbCollector cb;
        cb.out = &candidates;
        broadphase.aabbTest(toBt(centre - vec3(radius)), toBt(centre + vec3(radius)), cb);
        std::vector<std::pair<uint32_t, Collider*>> found;
        forEachCandidate([&](ColliderEntry& e) {
            if (!accepts(e, layerMask, includeTriggers)) return;
            const vec3 local = glm::inverse(e.rotation) * (centre - e.position);
            if (detail::sphereOverlapsShape(e.geometry, local, radius)) {
                found.emplace_back(e.id, e.collider);
            }
        });
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        std::vector<Collider*> out;
        out.reserve(found.size());
        for (auto& f : found) out.push_back(f.second);
        return out;
    }
};

// ----- PhysicsWorld ----------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float dt) {
    Impl& w = *impl_;
    w.sync();
    for (auto& b : w.bodies) {
        if (!b || !b->inWorld || b->kinematic) continue;
        b->stepVelocity = toGlm(b->body->getLinearVelocity());
        b->stepAngularVelocity = toGlm(b->body->getAngularVelocity());
    }
    w.dispatcher.step = w.stepStamp();
    w.world.stepSimulation(dt, 0);
    if (w.pairsDeferred) {
        w.broadphase.m_deferedcollide = false;
        w.pairsDeferred = false;
    }
    ++w.nextStep;
    w.writeBack();
    if (w.liveConstraints > 0) w.collectBroken();
    w.collectContacts();
    w.deliverStep();
    // What switched off during the step leaves Bullet now, in one batch.
    w.flushGone();
}

void PhysicsWorld::loaded() {
    // The board as built gets its Bullet objects here, before the first frame,
    // instead of in the first step beside whatever the start steps switch on;
    // and the colliders it keeps switched off (the probes) get their room.
    Impl& w = *impl_;
    size_t built = 0;
    for (const GameObject* root : w.scene.roots()) {
        built += root->getComponentsInChildren<Collider>(true).size();
    }
    const size_t off = built > w.liveColliders ? built - w.liveColliders : 0;
    w.entryPool.reserve(off);
    w.colliders.reserve(built);
    w.watches.reserve(built);
    w.roomForDiscovery(built);
    w.catchUpBuilt();
}

void PhysicsWorld::onReload() {
    // Everything not kept through the load is about to go. Its contacts end now,
    // before the teardown: the survivors hear their exits, the rest hear nothing.
    Impl& w = *impl_;
    std::unordered_set<const Collider*> survivors;
    for (GameObject* root : w.scene.roots()) {
        if (!root->dontDestroyOnLoad()) continue;
        for (Collider* c : root->getComponentsInChildren<Collider>(true)) survivors.insert(c);
    }
    const auto end = [&](uint64_t key, auto& c, uint32_t fresh) {
        if (c.ended) return;
        if constexpr (std::is_same_v<std::decay_t<decltype(c)>, NewPair>) {
            if (c.dropped) return;
        }
        const bool loStays = survivors.count(c.lo.get()) > 0;
        const bool hiStays = survivors.count(c.hi.get()) > 0;
        if (loStays && hiStays) return;
        c.ended = true;
        c.toldLo = c.toldLo && loStays;
        c.toldHi = c.toldHi && hiStays;
        w.endedKeys.emplace_back(key, fresh);
    };
    for (auto& [key, c] : w.contacts) end(key, c, 0);
    for (uint32_t i = 0; i < w.newPairs.size(); ++i) {
        NewPair& p = w.newPairs[i];
        end(Impl::keyOf(p.loId, p.hiId, true), p, i + 1);
    }
    if (!w.delivering) w.flushEnded();
}

namespace {
void checkLayer(int layer, const char* what) {
    if (layer < 0 || layer >= 32) {
        throw std::out_of_range(std::string("PhysicsWorld::") + what + ": layer " +
                                std::to_string(layer) + " is not 0 to 31");
    }
}
}  // namespace

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    checkLayer(a, "ignoreLayerCollision");
    checkLayer(b, "ignoreLayerCollision");
    auto& m = impl_->layerMatrix;
    const uint32_t bitA = 1u << a, bitB = 1u << b;
    if (ignore) {
        m[a] &= ~bitB;
        m[b] &= ~bitA;
    } else {
        m[a] |= bitB;
        m[b] |= bitA;
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    checkLayer(a, "layersCollide");
    checkLayer(b, "layersCollide");
    return (impl_->layerMatrix[a] >> b) & 1u;
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, int layerMask,
                                                bool includeTriggers) const {
    auto hits = impl_->cast(ray, maxDistance, layerMask, includeTriggers, true);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 bool includeTriggers) const {
    return impl_->cast(ray, maxDistance, layerMask, includeTriggers, false);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const vec3& centre, float radius, int layerMask,
                                                   bool includeTriggers) const {
    return impl_->overlap(centre, radius, layerMask, includeTriggers);
}

size_t PhysicsWorld::colliderCount() const {
    return impl_->liveColliders;
}
size_t PhysicsWorld::bodyCount() const {
    return impl_->liveBodies;
}
size_t PhysicsWorld::bulletObjectCount() const {
    impl_->sync();
    return static_cast<size_t>(impl_->world.getNumCollisionObjects() +
                               impl_->fixedWorld.getNumCollisionObjects());
}
size_t PhysicsWorld::contactCount() const {
    size_t n = 0;
    for (const auto& [key, c] : impl_->contacts) n += c.ended ? 0 : 1;
    for (const NewPair& p : impl_->newPairs) n += p.ended || p.dropped ? 0 : 1;
    return n;
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.world_) return;
    Impl& w = *impl_;
    EntryPool::Ptr e = w.entryPool.take();
    e->ref = Ref<Collider>(&c);
    e->collider = &c;
    e->transform = &c.gameObject().transform();
    e->id = w.nextId++;
    e->owner = c.gameObject().handleId().index;
    const int layer = c.gameObject().layer();
    if (layer >= 0 && layer < 32) e->layers = {1u << layer, w.layerMatrix[layer]};
    uint32_t slot;
    if (!w.freeColliders.empty()) {
        slot = w.freeColliders.back();
        w.freeColliders.pop_back();
    } else {
        slot = static_cast<uint32_t>(w.colliders.size());
        w.colliders.emplace_back();
        w.watches.emplace_back();
    }
    w.watches[slot] = Impl::Watch{e->transform, 0, true};
    w.watchesDirty = true;
    ++w.pendingAdds;
    w.watchSlot(c.gameObject().transform(), slot);
    e->slot = slot;
    c.world_ = this;
    c.slot_ = slot;
    c.physicsId_ = e->id;
    w.colliders[slot] = std::move(e);
    ++w.liveColliders;
}

void PhysicsWorld::removeCollider(Collider& c, bool raiseExits) {
    Impl& w = *impl_;
    ColliderEntry* e = w.entryOf(c);
    if (!e) return;
    const std::vector<uint64_t> keys = std::move(e->keys);
    const NewList fresh = w.newListOf(*e);
    const bool solid = e->placed && !e->trigger;
    if (solid) w.wakeAround(*e);
    w.detach(*e, true);
    const uint32_t slot = e->slot;
    w.unwatchSlot(c.gameObject().transform(), slot);
    w.colliders[slot].reset();
    w.watches[slot] = Impl::Watch{};
    w.freeColliders.push_back(slot);
    --w.liveColliders;
    c.world_ = nullptr;
    c.physicsId_ = 0;
    // Last: the exits may run hooks, which must find the collider gone.
    w.endContactsOf(keys, raiseExits, fresh);
}

void PhysicsWorld::bodyChanged() {
    impl_->bodiesDirty = true;
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (ColliderEntry* e = impl_->entryOf(c)) {
        impl_->watches[e->slot].dirty = true;
        impl_->watchesDirty = true;
    }
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.world_) return;
    Impl& w = *impl_;
    auto b = std::make_unique<BodyEntry>();
    b->ref = Ref<Rigidbody>(&rb);
    b->rb = &rb;
    b->transform = &rb.gameObject().transform();
    b->id = w.nextId++;
    uint32_t slot;
    if (!w.freeBodies.empty()) {
        slot = w.freeBodies.back();
        w.freeBodies.pop_back();
    } else {
        slot = static_cast<uint32_t>(w.bodies.size());
        w.bodies.emplace_back();
    }
    b->slot = slot;
    rb.world_ = this;
    rb.slot_ = slot;
    w.watchBody(rb.gameObject().transform());
    w.bodies[slot] = std::move(b);
    ++w.liveBodies;
    w.bodiesDirty = true;
    // Colliders below now belong to it.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>()) colliderChanged(*c);
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    Impl& w = *impl_;
    if (!rb.world_ || rb.slot_ >= w.bodies.size() || !w.bodies[rb.slot_]) return;
    BodyEntry& b = *w.bodies[rb.slot_];
    // No constraint may outlive the Bullet body it holds.
    w.dropJointsOf(b);
    if (b.inWorld) {
        btVector3 lo, hi;
        b.body->getAabb(lo, hi);
        w.removeFromWorld(b);
        w.wakeAround(toGlm(lo), toGlm(hi));
    }
    for (auto& e : w.colliders) {
        if (!e || e->body != &b) continue;
        // Parts lose their place in Bullet until the next catch-up binds them
        // anew; attached triggers keep theirs but change owner then.
        e->body = nullptr;
        if (e->part >= 0) {
            e->part = -1;
            e->placed = false;
        }
        if (e->object) {
            e->home->removeCollisionObject(e->object.get());
            e->object.reset();
            e->placed = false;
        }
        w.watches[e->slot].dirty = true;
        w.watchesDirty = true;
    }
    b.parts.clear();
    const uint32_t slot = b.slot;
    w.unwatchBody(rb.gameObject().transform());
    w.bodies[slot].reset();
    w.bodiesDirty = true;
    w.freeBodies.push_back(slot);
    --w.liveBodies;
    rb.world_ = nullptr;
}

size_t PhysicsWorld::jointCount() const {
    return impl_->liveJoints;
}
size_t PhysicsWorld::constraintCount() const {
    impl_->sync();
    return impl_->liveConstraints;
}

void PhysicsWorld::addJoint(Joint& j) {
    if (j.world_) return;
    Impl& w = *impl_;
    auto e = std::make_unique<JointEntry>();
    e->ref = Ref<Joint>(&j);
    e->joint = &j;
    uint32_t slot;
    if (!w.freeJoints.empty()) {
        slot = w.freeJoints.back();
        w.freeJoints.pop_back();
    } else {
        slot = static_cast<uint32_t>(w.joints.size());
        w.joints.emplace_back();
    }
    e->slot = slot;
    j.world_ = this;
    j.slot_ = slot;
    w.joints[slot] = std::move(e);
    ++w.liveJoints;
}

void PhysicsWorld::removeJoint(Joint& j) {
    Impl& w = *impl_;
    if (!j.world_ || j.slot_ >= w.joints.size() || !w.joints[j.slot_]) return;
    JointEntry& e = *w.joints[j.slot_];
    w.dropConstraint(e);
    w.joints[j.slot_].reset();
    w.freeJoints.push_back(j.slot_);
    --w.liveJoints;
    j.world_ = nullptr;
}

void PhysicsWorld::jointChanged(Joint& j) {
    Impl& w = *impl_;
    if (j.world_ && j.slot_ < w.joints.size() && w.joints[j.slot_]) w.joints[j.slot_]->dirty = true;
}

bool PhysicsWorld::jointHolds(const Joint& j) const {
    const Impl& w = *impl_;
    return j.world_ && j.slot_ < w.joints.size() && w.joints[j.slot_] &&
           w.joints[j.slot_]->constraint;
}

float PhysicsWorld::hingeAngle(const Joint& j) const {
    if (!jointHolds(j)) return 0.0f;
    auto* hinge = dynamic_cast<btHingeConstraint*>(impl_->joints[j.slot_]->constraint.get());
    if (!hinge) return 0.0f;
    return -hinge->getHingeAngle() * 180.0f / glm::pi<float>();
}

}  // namespace eng
