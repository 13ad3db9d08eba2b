/*
 * Adds the obstacle to its scene's navigation system on enabling and takes it out again on
 * disabling.
 */
#include "engine/services/navigation_mesh_obstacle.h"

#include "engine/core/scene.h"
#include "engine/services/navigation_mesh_system.h"

namespace eng {

void NavMeshObstacle::onEnable() {
    system_ = &scene().system<NavMeshSystem>();
    system_->addObstacle(*this);
}

void NavMeshObstacle::onDisable() {
    if (system_) system_->removeObstacle(*this);
}

}  // namespace eng
