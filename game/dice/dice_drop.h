#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/dice/dice_type.h"

namespace eng {
class GameObject;
class MeshFilter;
class Rigidbody;
class Text;
}  // namespace eng

namespace game {

class EnemyBehaviour;

// One thrown die: it throws itself when it first runs, becomes readable a little
// later, and from 1.8 s on reads the face whose marker a ray straight up from
// inside the die meets first. A player die adds its value to the turn's steps
// and the last one read closes the roll; an enemy die hands its number to its
// enemy; a pet die only lies there.
class DiceDrop : public eng::Component {
  public:
    DiceType type = DiceType::Red;
    std::vector<eng::Ref<eng::GameObject>> assignLayerObj;  // the visible parts
    float timer = 0.0f;                                     // seconds since the die started
    int DiceNo = 0;  // order of this die's reading within its roll, 1 first
    eng::Ref<EnemyBehaviour> enemy;
    std::vector<eng::Ref<eng::MeshFilter>> MeshFilterSide;  // entry i: face of marker i + 1
    float zForce = 0.0f, yForce = 0.0f, rotForce = 0.0f;
    eng::Ref<eng::GameObject> childDice;  // the reading point
    eng::Ref<eng::Rigidbody> rb;
    bool checkIt = false;
    bool forEnemy = false;
    bool isDog = false, isCat = false;

    // Seconds from the throw until a die may be read, and until it is read.
    static constexpr float kReadableAfter = 0.8f;
    static constexpr float kReadAfter = 1.8f;

    bool isPlayerDie() const { return !forEnemy && !isDog && !isCat; }

    void start() override;
    void update() override;
    void onDestroy() override;

    void checkSide();
    int convertToInt(std::string_view name) const;
    int findNumber(int index) const;
    static int convertToInt_enemy(std::string_view name);
    static eng::Text* calTxt(DiceType type);
    void disableIt();
    void enemyDisable();

  private:
    void leaveRoll(float destroyDelay);
    bool listed_ = false;
};

}  // namespace game
