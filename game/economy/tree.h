#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/board/item.h"
#include "game/economy/weapon_name.h"

namespace eng {
class Animation;
class GameObject;
class Text;
}  // namespace eng

namespace game {

class Node;

// Anything harvestable on a tile: trees, palms, fruit trees, rocks. It counts
// the blows it has left, loses pieces while it is worked, and hands itself to
// its tile for regrowth when it is used up.
class Tree : public eng::Component {
public:
    eng::Ref<eng::GameObject> crossObj;  // the weapon is not owned
    eng::Ref<eng::GameObject> textObj;   // the blow count label
    float timer = 0.0f;
    eng::Ref<eng::GameObject> arrow;
    eng::Ref<eng::GameObject> tPoint;    // where the walker stands to work it
    Item itemType = Item::Wood;
    WeaponName breakWeapon = WeaponName::Axe;
    eng::Ref<eng::Animation> anim;       // the shake of a blow
    eng::Ref<Node> node;
    eng::Ref<eng::GameObject> CanvasObj;
    int HitCount = 6;
    int index = 0;
    int leafIndex = 0;
    eng::Ref<eng::Text> hitText;
    int dupHitCount = 0;
    std::vector<eng::Ref<eng::GameObject>> parts;
    std::vector<eng::Ref<eng::GameObject>> leafs;
    std::vector<eng::Ref<eng::GameObject>> orgleafs;
    int totalPart = 0;
    bool isPalmTree = false;
    std::vector<eng::Ref<eng::GameObject>> apples;
    bool isAppleTree = false;
    int disableAt = 0;
    // The burst where it comes down when felled: leaves, or a rock's chips.
    std::string fallVfx;

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;

    void breakTree();
    void fallLeaf();
    void PalmTree();
    void AppleTree();
};

}  // namespace game
