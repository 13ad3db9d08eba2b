#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class GameObject;

// Lets one cache of world poses (the physics world's) hear of changes without
// walking everything it caches: each change of the transform or of an ancestor
// puts the watch on its queue once, until the owner of the queue takes it off.
struct TransformWatch {
    std::vector<TransformWatch*>* queue = nullptr;
    bool queued = false;
};

// Position, rotation and scale of one scene object, local to its parent. World
// values are derived and cached; any change marks the subtree dirty and bumps
// the version of every transform in it, which is how colliders and renderers
// notice a moved object.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const vec3& p);
    quat localRotation() const { return localRotation_; }
    void setLocalRotation(const quat& q);
    vec3 localScale() const { return localScale_; }
    void setLocalScale(const vec3& s);
    vec3 localEulerAngles() const;
    void setLocalEulerAngles(const vec3& degrees);

    vec3 position() const;
    void setPosition(const vec3& p);
    quat rotation() const;
    void setRotation(const quat& q);
    void setPositionAndRotation(const vec3& p, const quat& q);
    vec3 eulerAngles() const;
    void setEulerAngles(const vec3& degrees);
    vec3 lossyScale() const;

    const mat4& localToWorldMatrix() const;
    mat4 worldToLocalMatrix() const;

    vec3 forward() const { return rotation() * kForward; }
    vec3 right() const { return rotation() * kRight; }
    vec3 up() const { return rotation() * kUp; }

    vec3 transformPoint(const vec3& p) const;
    vec3 inverseTransformPoint(const vec3& p) const;
    vec3 transformDirection(const vec3& d) const { return rotation() * d; }
    vec3 inverseTransformDirection(const vec3& d) const;

    // Turns the forward axis toward a world point.
    void lookAt(const vec3& target, const vec3& worldUp = kUp);
    void translate(const vec3& worldDelta) { setPosition(position() + worldDelta); }
    // Rotates by Euler degrees about the object's own axes.
    void rotate(const vec3& degrees) { setLocalRotation(localRotation_ * fromEuler(degrees)); }

    Transform* parent() const { return parent_; }
    // Re-parents; keeps the world pose unless `worldPositionStays` is false.
    // A null parent makes the object a root. Cycles are refused.
    void setParent(Transform* newParent, bool worldPositionStays = true);
    bool isChildOf(const Transform& other) const;
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const { return children_.at(static_cast<size_t>(index)); }
    // Direct child by object name, or a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    Transform& root();
    int siblingIndex() const;

    uint64_t version() const { return version_; }
    // At most one watch per transform; null to stop.
    void setWatch(TransformWatch* watch) { watch_ = watch; }
    TransformWatch* watch() const { return watch_; }

private:
    friend class Scene;
    void markDirty();
    void detachFromParent();

    GameObject& owner_;
    vec3 localPosition_{0.0f};
    quat localRotation_{1, 0, 0, 0};
    vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable mat4 world_{1.0f};
    mutable quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    uint64_t version_ = 1;
    TransformWatch* watch_ = nullptr;
};

}  // namespace eng
