#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/view/material.h"
#include "engine/view/mesh.h"

namespace eng {
class GameObject;
class Image;
class MeshFilter;
class MeshRenderer;
class Text;
}  // namespace eng

namespace game {

class Chest;
class EnemyBehaviour;
class SavingPet;
class Tree;

// One tile of the board: where it is in the rows, which neighbours can be
// entered, what stands on it, how it is lit, and the regrowth of a used-up tree.
class Node : public eng::Component {
public:
    eng::Ref<EnemyBehaviour> enemy;
    eng::Ref<Chest> chest;
    float regenTime = 3.0f;
    eng::Ref<eng::GameObject> barObj;
    eng::Ref<eng::Image> barImg;
    eng::Ref<SavingPet> petScript;
    std::array<eng::Ref<eng::GameObject>, 4> checkers;  // left, right, front, back
    eng::Ref<eng::GameObject> Tpoint;   // where a walker stands on this tile
    eng::Ref<Tree> tree;
    eng::Ref<Tree> storeTree;
    eng::Ref<eng::GameObject> child;    // the visible body
    float yRot = 0.0f;
    eng::MaterialPtr sideMat;
    eng::Ref<eng::MeshFilter> meshFilter;
    std::vector<eng::MeshPtr> corners;
    bool isObstacle = false;
    bool isSpecial = false;
    int colIndex = 0;
    int rowIndex = 0;
    eng::Ref<eng::Text> text;
    eng::Ref<eng::MeshRenderer> meshR;
    eng::MaterialPtr orgMat;
    std::vector<eng::Ref<Node>> connections;
    // Bumped by whatever rewrites `connections`, so the board's path graph
    // knows to look again.
    uint64_t linksVersion = 0;
    bool isClickable = false;
    bool isEnode = false;
    bool isCnode = false;
    bool isLocked = false;
    bool openMenu = false;
    float time = 0.0f;

    void start() override;
    void changeCorners();
    void fireRay();
    void checkForLeft();
    void checkForRight();
    void checkForFront();
    void checkForBack();
    // A tap on a lit tile chooses it for the walk: the turn takes it from
    // here. False, and nothing happens, on a tile that is not lit.
    bool OnNodeClick();
    // The board's answer to a press and release on this tile.
    enum class TapAnswer { Chosen, Refused, Ignored };
    TapAnswer tapped();
    // The short "no" of a tap on a tile out of reach: a flash, a wiggle and a
    // buzz; the tile then looks as it did before.
    void refuseTap();
    static constexpr float kRefuseSeconds = 0.35f;
    void spawnTree(Tree& usedUp);
    void RegenResource();

    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    // The tile a collider belongs to: its own object's Node or its parents'.
    static Node* of(const eng::Collider& collider);

    // Something stands on the tile: its stand spot was moved off the middle.
    bool occupied() const;
    // Where to head for on the way from `from` to `to` so as not to walk
    // through what stands on this tile: `to` itself when the straight line
    // is clear, else a corner of the ring round the occupant. Asked afresh
    // every frame, it leads round the occupant corner by corner.
    eng::vec3 aroundOccupant(eng::vec3 from, eng::vec3 to) const;
    static constexpr float kOccupantHalf = 2.2f;  // walls or crown plus half a body

  private:
    eng::Routine refusal(eng::MaterialPtr before);
    eng::RoutineId refusal_ = 0;
    eng::MaterialPtr refusedBefore_;
    float refusedBaseX_ = 0.0f;
};

}  // namespace game
