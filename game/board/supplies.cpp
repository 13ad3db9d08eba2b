#include "game/board/supplies.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/text.h"

namespace game {

void showSupplyCount(Supplies& supply) {
    if (eng::Text* t = supply.mainText.get()) t->setText(std::to_string(supply.TotalItems));
}

void setSupplyCount(eng::Scene& scene, Supplies& supply, int count) {
    const bool wasShown = supply.TotalItems > 0;
    supply.TotalItems = count;
    showSupplyCount(supply);
    // A payment that spends the last coin hides the row as the start-up does;
    // the first unit of a kind shows it.
    if (wasShown != (count > 0)) {
        if (eng::Text* t = supply.mainText.get()) {
            if (eng::GameObject* row = t->gameObject().parentObject()) row->setActive(count > 0);
        }
    }
    scene.system<eng::KeyValueStore>().setInt(itemName(supply.itemName), count);
}

}  // namespace game
