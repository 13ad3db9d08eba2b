#include "game/board/game_manager.h"

namespace game {

// Once per dice roll every registered workshop produces: its count grows by its
// step, up to its capacity, and its label follows. Workshops do not exist yet,
// so nothing registers and the list stays empty; the production call joins this
// loop together with the workshop component.
void GameManager::IncreaseUnitsByStep() {
    for ([[maybe_unused]] const eng::Ref<ProduceShop>& shop : produceShops) {
    }
}

}  // namespace game
