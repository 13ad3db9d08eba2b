#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class VirtualCamera;
}  // namespace eng

namespace game {

class EnemyBehaviour;

// The enemy spawner, standing where the objective's first enemy appears.
// Until the "Enemy" objective is done it only places that objective's one
// prepared enemy, when the objective becomes current; from then on it keeps
// the board populated with random enemies.
class EnemyTutorial : public eng::Component {
  public:
    static EnemyTutorial* Instance;

    eng::Ref<eng::VirtualCamera> showCam;
    std::string enemy;  // template
    std::string arrow;  // template
    float tGap = 20.0f;
    float tempTime = 0.0f;
    bool startSpawn = false;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // The objective's enemy, while it lives.
    eng::Ref<EnemyBehaviour> objectiveEnemy;

    // The random spawning stops growing the board's enemies past this count.
    static constexpr int kMaxEnemies = 7;
    static constexpr float kArrowHeight = 12.0f;
    static constexpr float kObjectiveDamage = 10.0f;
    static constexpr float kObjectiveHealth = 40.0f;
    static constexpr float kQuoteDelay = 2.0f;

    static constexpr const char* kEnemyStep = "Enemy";
    // Whether the chain's current objective is that first fight.
    static bool objectiveCurrent();

  private:
    // Places the objective's enemy once "Enemy" is the current objective.
    void placeObjectiveEnemyIfDue();
    void spawnObjectiveEnemy();
    bool objectivePlaced_ = false;
    void spawnRandom();
};

}  // namespace game
