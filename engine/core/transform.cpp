/*
 * Stores each transform's pose relative to its parent and derives world values only when they are
 * read. Local setters mark the whole subtree dirty; the next world read refreshes stale ancestors
 * first, then caches the matrix and rotation together. World setters convert their argument into
 * the parent's space and go through the local setters, so every pose change ends in the same
 * invalidation.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace eng {

void Transform::markDirty() {
    // Every change bumps the version of the whole subtree, read or not, so that
    // anyone caching a world pose can compare versions alone.
    dirty_ = true;
    ++version_;
    // The `queued` flag keeps a watch from entering its queue twice, however many changes come
    // before the owner takes it off.
    if (watch_ && !watch_->queued) {
        watch_->queued = true;
        watch_->queue->push_back(watch_);
    }
    for (Transform* c : children_) c->markDirty();
}

void Transform::setLocalPosition(const vec3& p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(const quat& q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}

void Transform::setLocalScale(const vec3& s) {
    localScale_ = s;
    markDirty();
}

vec3 Transform::localEulerAngles() const { return toEuler(localRotation_); }
void Transform::setLocalEulerAngles(const vec3& degrees) { setLocalRotation(fromEuler(degrees)); }

const mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // Scale applies first, then rotation, then translation: with position x = 5, scale 2 and
        // no rotation, local x = 1 lands at 7.
        mat4 local = glm::translate(mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(mat4(1.0f), localScale_);
        if (parent_) {
            world_ = parent_->localToWorldMatrix() * local;
            // Rotation is composed apart from the matrix, whose axes also carry scale and possibly
            // shear.
            worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

vec3 Transform::position() const { return vec3(localToWorldMatrix()[3]); }

void Transform::setPosition(const vec3& p) {
    if (parent_) {
        // With an unrotated parent at x = 10 and scale 2, a world x of 14 becomes a local x of 2.
        setLocalPosition(vec3(parent_->worldToLocalMatrix() * vec4(p, 1.0f)));
    } else {
        setLocalPosition(p);
    }
}

quat Transform::rotation() const {
    // Called for its side effect: it refreshes `worldRotation_` if the cache is stale.
    localToWorldMatrix();
    return worldRotation_;
}

void Transform::setRotation(const quat& q) {
    if (parent_) {
        setLocalRotation(glm::inverse(parent_->rotation()) * q);
    } else {
        setLocalRotation(q);
    }
}

void Transform::setPositionAndRotation(const vec3& p, const quat& q) {
    setRotation(q);
    setPosition(p);
}

vec3 Transform::eulerAngles() const { return toEuler(rotation()); }
void Transform::setEulerAngles(const vec3& degrees) { setRotation(fromEuler(degrees)); }

vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

vec3 Transform::transformPoint(const vec3& p) const {
    return vec3(localToWorldMatrix() * vec4(p, 1.0f));
}

vec3 Transform::inverseTransformPoint(const vec3& p) const {
    return vec3(worldToLocalMatrix() * vec4(p, 1.0f));
}

// Undoes rotation only, so position and scale have no influence and the vector keeps its length.
vec3 Transform::inverseTransformDirection(const vec3& d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::lookAt(const vec3& target, const vec3& worldUp) {
    const vec3 d = target - position();
    // A target practically at this position gives no direction to face, so the rotation stays as
    // it is.
    if (glm::dot(d, d) < 1e-12f) return;
    setRotation(lookRotation(d, worldUp));
}

// The walk starts at this transform, so it counts as its own child; setParent relies on that to
// refuse parenting to itself.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->isChildOf(*this)) return;  // would make a cycle
    // World values must be read before the link changes, since they derive from the old parent.
    const vec3 worldPos = position();
    const quat worldRot = rotation();
    const vec3 worldScale = lossyScale();
    detachFromParent();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    markDirty();
    if (worldPositionStays) {
        setRotation(worldRot);
        setPosition(worldPos);
        // World scale 6 under a parent scale of 2 gives local 3; an axis where the parent's scale
        // is zero takes the world value, avoiding division by zero.
        const vec3 ps = parent_ ? parent_->lossyScale() : vec3(1.0f);
        setLocalScale(vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                           ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                           ps.z != 0 ? worldScale.z / ps.z : worldScale.z));
    }
    owner_.scene().updateActiveInHierarchy(owner_);
}

Transform* Transform::find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject().name() == head) {
            if (slash == std::string_view::npos) return c;
            // Siblings may share a name, so a failed search below one match goes on to the next.
            if (Transform* t = c->find(path.substr(slash + 1))) return t;
        }
    }
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

}  // namespace eng
