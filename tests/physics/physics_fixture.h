#pragma once

// Small builders and a contact recorder shared by the physics tests.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace physics_test {

using namespace eng;

// Writes every contact hook it receives, with the physics step it came in.
class ContactLog : public Component {
  public:
    struct Event {
        std::string kind;   // enter, stay, exit, collision
        std::string other;  // name of the other collider's object
        long step;          // physics steps completed before this one

        bool operator==(const Event&) const = default;
    };

    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    void onCollisionEnter(const Collision& c) override {
        note("collision", *c.collider);
        lastCollision = c;
    }

    int count(const std::string& kind, const std::string& other = "") const {
        int n = 0;
        for (const Event& e : events) n += e.kind == kind && (other.empty() || e.other == other);
        return n;
    }
    // The events other than stays, as "kind:other".
    std::vector<std::string> transitions() const {
        std::vector<std::string> out;
        for (const Event& e : events) {
            if (e.kind != "stay") out.push_back(e.kind + ":" + e.other);
        }
        return out;
    }

    std::vector<Event> events;
    Collision lastCollision;

  private:
    void note(const char* kind, Collider& other) {
        events.push_back({kind, other.gameObject().name(), time().fixedStepCount});
    }
};

inline GameObject& box(Scene& s, const std::string& name, vec3 position, vec3 size,
                       bool trigger = false, GameObject* parent = nullptr) {
    GameObject& o = s.createObject(name, parent);
    o.transform().setLocalPosition(position);
    o.addComponent<BoxCollider>(size).setTrigger(trigger);
    return o;
}

inline GameObject& ball(Scene& s, const std::string& name, vec3 position, float radius,
                        bool trigger = false) {
    GameObject& o = s.createObject(name);
    o.transform().setLocalPosition(position);
    o.addComponent<SphereCollider>(radius).setTrigger(trigger);
    return o;
}

inline PhysicsWorld& world(Scene& s) {
    return s.system<PhysicsWorld>();
}

}  // namespace physics_test
