#include "game/board/game_manager.h"
#include "game/economy/produce_shop.h"

namespace game {

// Once per dice roll every registered workshop produces: its count grows by its
// step, up to its capacity, and its label follows.
void GameManager::IncreaseUnitsByStep() {
    for (const eng::Ref<ProduceShop>& shop : produceShops) {
        if (ProduceShop* p = shop.get()) p->produce();
    }
}

}  // namespace game
