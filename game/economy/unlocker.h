#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "game/board/supplies.h"

namespace eng {
class GameObject;
}

namespace game {

// The price of a building and the building itself. Each entry of `resources`
// is one owed kind: `itemName` the kind, `TotalItems` what is still owed,
// `mainText` the label on the site that shows it.
struct Unlocker {
    std::vector<Supplies> resources;
    eng::Ref<eng::GameObject> StoreObj;  // the building, shown once paid for
};

}  // namespace game
