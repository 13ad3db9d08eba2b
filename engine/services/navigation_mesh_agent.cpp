/*
 * Passes an agent's movement requests on to the navigation system it registers with when enabled,
 * and refuses or ignores them while it is disabled.
 */
#include "engine/services/navigation_mesh_agent.h"

#include "engine/core/scene.h"
#include "engine/services/navigation_mesh_system.h"

namespace eng {

bool NavMeshAgent::setDestination(const vec3& destination) {
    // system_ stays set after onDisable, so the null check alone would let a disabled agent
    // through.
    if (!system_ || !isActiveAndEnabled()) return false;
    return system_->setAgentDestination(*this, destination);
}

void NavMeshAgent::resetPath() {
    if (system_ && isActiveAndEnabled()) system_->resetAgentPath(*this);
}

bool NavMeshAgent::warp(const vec3& position) {
    if (!system_ || !isActiveAndEnabled()) return false;
    return system_->warpAgent(*this, position);
}

bool NavMeshAgent::hasPath() const {
    return wantsDestination_ && crowdIndex_ >= 0 && !waitingAtPartialEnd_;
}

// Reads as zero without a path, so zero alone does not prove arrival.
float NavMeshAgent::remainingDistance() const {
    return hasPath() ? remaining_ : 0.0f;
}

void NavMeshAgent::onEnable() {
    system_ = &scene().system<NavMeshSystem>();
    system_->addAgent(*this);
}

void NavMeshAgent::onDisable() {
    if (system_) system_->removeAgent(*this);
}

}  // namespace eng
