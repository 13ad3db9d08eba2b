/*
 * Holds one objective's text, scene objects and counters, which TutorialManager updates in place.
 */
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "game/board/item.h"

namespace eng {
class GameObject;
}

namespace game {

// One objective of the guided chain.
struct Tutorial {
    std::string quote;
    eng::Ref<eng::GameObject> showCam;
    eng::Ref<eng::GameObject> showObj;
    eng::Ref<eng::GameObject> unlockObj;
    eng::Ref<eng::GameObject> txtBar;
    // Takes precedence over txtBar when both are set.
    eng::Ref<eng::GameObject> txtNorm;
    Item itemName = Item::Wood;
    std::string stepName;
    // Overwritten at start with the row's index.
    int stepNo = 0;
    int currCount = 0;
    int TotalCount = 0;
    bool isDone = false;
    bool isSell = false;
    bool notShowStart = false;
};

}  // namespace game
