#pragma once

#include <limits>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class NavMeshSystem;

// Walks its object over the scene's navigation mesh toward a destination.
//
// While the component is enabled and its object active the agent belongs to the
// crowd of the scene's NavMeshSystem: each frame the crowd steers it along its
// path, around obstacles and other agents, and the object is moved there and
// turned along its velocity. Moving the object from outside (a teleport, a new
// parent) puts the agent where the object now stands. Disabling the agent
// forgets its path and leaves the object where it is.
class NavMeshAgent : public Component {
  public:
    // Tuning, read every frame.
    float speed = 3.5f;           // units per second
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;    // units per second squared
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;

    // Starts walking to the mesh point nearest `destination`. False when that
    // point is off the mesh, or when the agent is not on the mesh yet: then the
    // destination is kept and the walk starts once the agent is placed.
    bool setDestination(const vec3& destination);
    vec3 destination() const { return destination_; }
    // Stops walking and forgets the destination.
    void resetPath();
    // Moves the agent and its object to the mesh point nearest `position` and
    // forgets the path. False, and nothing moves, when that point is off the
    // mesh or the agent is disabled.
    bool warp(const vec3& position);

    // On the way to a destination. Reaching it (within the stopping distance)
    // ends the path.
    bool hasPath() const;
    // The path is being planned; its length is not known yet.
    bool pathPending() const { return hasPath() && remaining_ == kUnknown; }
    // The destination cannot be reached: the path ends at the closest point
    // that can. An agent that reached such an end keeps its destination and
    // goes on when a rebuilt mesh opens a way.
    bool pathPartial() const { return partial_; }
    // Length of the path left, infinity while the path is pending, 0 without
    // a path.
    float remainingDistance() const;
    // A stopped agent keeps its path but brakes to a halt until resumed.
    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped) { stopped_ = stopped; }
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    vec3 velocity() const { return velocity_; }

    void onEnable() override;
    void onDisable() override;

  private:
    friend class NavMeshSystem;
    static constexpr float kUnknown = std::numeric_limits<float>::infinity();

    NavMeshSystem* system_ = nullptr;  // the scene's; outlives every component
    int crowdIndex_ = -1;
    bool wantsDestination_ = false;  // a destination to walk to or wait for
    bool partial_ = false;
    bool waitingAtPartialEnd_ = false;
    bool stopped_ = false;
    vec3 destination_{0.0f};
    float remaining_ = 0.0f;
    vec3 velocity_{0.0f};
    vec3 lastWritten_{0.0f};
};

}  // namespace eng
