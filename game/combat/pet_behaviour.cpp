/*
 * Switches a pet between running and resting by its distance to the player. Each frame update
 * decides which of the two applies, sets the pose through the animator parameter of the pet's
 * kind, and swaps the navigation agent for an obstacle while it rests.
 */
#include "game/combat/pet_behaviour.h"

#include "engine/core/scene.h"
#include "engine/motion/animator.h"
#include "engine/services/navigation_mesh_agent.h"
#include "engine/services/navigation_mesh_obstacle.h"
#include "game/board/follower.h"
#include "game/dice/dice_manager.h"

namespace game {

std::string_view PetBehaviour::parameterName() const {
    if (isCat) return "cat";
    if (isDog) return "dog";
    return {};
}

int PetBehaviour::pose() const {
    const eng::Animator* a = anim.get();
    const std::string_view name = parameterName();
    return a && !name.empty() ? a->getInteger(name) : 0;
}

void PetBehaviour::setPose(int value) {
    eng::Animator* a = anim.get();
    const std::string_view name = parameterName();
    if (a && !name.empty()) a->setInteger(name, value);
}

void PetBehaviour::start() {
    if (eng::NavMeshAgent* a = agent.get()) a->speed = speed;
    // From now on the pet's die is thrown with the player's, after the owned
    // dice; the shop's rebuild of the owned dice keeps it.
    if (DiceManager* dm = DiceManager::Instance; dm && !spawnDice.empty()) {
        dm->totalDice.push_back(spawnDice);
    }
    setPose(0);
}

void PetBehaviour::update() {
    const Follower* walker = player.get();
    if (!walker) return;
    // The player's distance decides the rest, though the run aims at closeTarget: with distance
    // 3.5, a pet 3.4 away rests and one exactly 3.5 away runs on.
    stopMoving = eng::distance(transform().position(), walker->transform().position()) < distance;
    if (!stopMoving) stopIt = false;

    eng::NavMeshAgent* a = agent.get();
    eng::NavMeshObstacle* obstacle = agentObs.get();
    if (stopMoving) {
        if (!stopIt) {
            // One of the two rest poses, chosen once per rest.
            setPose(random().range(0, 2));
            stopIt = true;
        }
        // The agent goes off before the obstacle comes on, and the other way round when running
        // resumes, so the two do not work against each other.
        if (a && a->enabled()) a->setEnabled(false);
        if (obstacle && !obstacle->enabled()) obstacle->setEnabled(true);
        return;
    }
    // With neither kind set this picks the dog's value, but setPose drops it because the parameter
    // name is empty.
    setPose(isCat ? kCatRun : kDogRun);
    if (obstacle && obstacle->enabled()) obstacle->setEnabled(false);
    if (a) {
        if (!a->enabled()) a->setEnabled(true);
        if (const eng::GameObject* spot = closeTarget.get()) {
            a->setDestination(spot->transform().position());
        }
    }
}

}  // namespace game
