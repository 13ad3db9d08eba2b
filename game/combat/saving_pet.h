#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/economy/weapon_name.h"

namespace eng {
class Animation;
class Animator;
class Collider;
class GameObject;
class Text;
}  // namespace eng

namespace game {

class Follower;
class Node;
class PetBehaviour;

// A pet waiting on its tile to be freed: the cat up a dry tree or the dog in a
// cage. The player frees it with blows, one step each; once freed it is saved
// for good, follows the player and brings its own die. A pet freed before is
// put beside the player at start-up and its site is switched off.
class SavingPet : public eng::Component {
  public:
    eng::Ref<eng::GameObject> saveMeObj;  // the help marker over the site
    std::string animalName;               // saved key: 1 once freed
    std::string cutPar;                   // template: effect of a cat blow
    WeaponName weapon = WeaponName::Axe;  // the tool the player works the site with
    eng::Ref<Node> currArea;
    // Where the walker stands to work the site, outside the cage or the tree;
    // exchanged with the tile's own spot while the site stands there.
    eng::Ref<eng::GameObject> tPoint;
    eng::Ref<eng::GameObject> canvaObj;  // the blow counter's canvas
    eng::Ref<eng::Text> countTxt;        // blows left
    eng::Ref<eng::Animation> anim;       // the tree shakes at a cat blow
    // Cat: tree pieces, one hidden per blow. Dog: cage pieces, five knocked
    // away per blow, each with a kinematic rigid body until then.
    std::vector<eng::Ref<eng::GameObject>> parts;
    // Cat: the points the cat jumps to, one per blow; entry 4 is the ground.
    std::vector<eng::Ref<eng::GameObject>> Tpoints;
    eng::Ref<eng::GameObject> animalT;  // the pet model on the site
    eng::Ref<eng::Animator> petAnim;    // "cat" or "dog"
    int index = 0;
    int hitCount = 5;
    int unlockVal = 0;
    bool isCat = false;
    bool isDog = false;

    // Knocked-away cage pieces lie about this long before they go.
    static constexpr float kPieceLifetime = 2.5f;
    // The cat's last jump point; it is free once it stands there.
    static constexpr int kLastPoint = 4;
    // A cat blow past the last tree piece only switches the site off.
    static constexpr int kPastLastPiece = 5;

    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;

    // The player is on the site's tile already and tapped it: the blows start
    // again as if he had just stepped in. False when the site has none to take.
    bool takeUpBlows(Follower& walker);

    // One blow on the cat's tree.
    void SaveCat();
    // One blow on the dog's cage.
    void BreakCage();

    // The follower this site made when it freed its pet (or found it freed), if any.
    PetBehaviour* follower() const;

  private:
    eng::Routine idle();
    void engage(Follower& walker);
    void free();
    PetBehaviour* makeFollower(const eng::vec3& at);
    void spendStep();
    void dropBrokenOffWalk(Follower& walker);

    eng::Ref<PetBehaviour> follower_;
    bool engaged_ = false;  // the walker stopped here for blows and has not walked on
};

}  // namespace game
