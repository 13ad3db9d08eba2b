/*
 * Puts a new stock count into the record first, because the HUD text is read back from it, then
 * saves the same number under the item's name.
 */
#include "game/board/supplies.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/text.h"

namespace game {

void showSupplyCount(Supplies& supply) {
    if (eng::Text* t = supply.mainText.get()) t->setText(std::to_string(supply.TotalItems));
}

void setSupplyCount(eng::Scene& scene, Supplies& supply, int count) {
    supply.TotalItems = count;
    showSupplyCount(supply);
    scene.system<eng::KeyValueStore>().setInt(itemName(supply.itemName), count);
}

}  // namespace game
