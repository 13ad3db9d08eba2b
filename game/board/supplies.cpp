/*
 * Keeps a stock count in step across its record, its HUD text and row, and the key-value store.
 * Gains and payments pass through addToSupply, which turns a delta into the absolute count that
 * setSupplyCount writes. Goods still in flight sit under a separate key per kind, which oweSupply
 * raises, receiveOwed lowers and payWhatIsOwed empties.
 */
#include "game/board/supplies.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/services/audio_source.h"
#include "engine/services/key_value_store.h"
#include "engine/ui/text.h"
#include "game/feedback/audio_manager.h"
#include "game/util/saved_value.h"

namespace game {

void showSupplyCount(Supplies& supply) {
    if (eng::Text* t = supply.mainText.get()) t->setText(std::to_string(supply.TotalItems));
}

void setSupplyCount(eng::Scene& scene, Supplies& supply, int count) {
    // Read before the overwrite, since the row is switched only when the count crosses zero: 3 to
    // 2 leaves it alone, 1 to 0 hides it.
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

std::string owedKey(Item kind) {
    return "Owed" + std::string(itemName(kind));
}

void oweSupply(eng::Scene& scene, Item kind, int count) {
    if (count <= 0) return;
    eng::KeyValueStore& kv = scene.system<eng::KeyValueStore>();
    const std::string key = owedKey(kind);
    kv.setInt(key, addCount(kv.getInt(key, 0), count));
}

void receiveOwed(eng::Scene& scene, Supplies& supply, int count) {
    if (count <= 0) return;
    eng::KeyValueStore& kv = scene.system<eng::KeyValueStore>();
    const std::string key = owedKey(supply.itemName);
    // With 5 owed, 3 landing leaves 2 under the key, while 5 or more removes it. The stock gains
    // the full count either way.
    const int left = kv.getInt(key, 0) - count;
    if (left > 0) {
        kv.setInt(key, left);
    } else {
        kv.deleteKey(key);
    }
    addToSupply(scene, supply, count);
}

void payWhatIsOwed(eng::Scene& scene, std::vector<Supplies>& stock) {
    eng::KeyValueStore& kv = scene.system<eng::KeyValueStore>();
    for (Supplies& s : stock) {
        const std::string key = owedKey(s.itemName);
        if (!kv.hasKey(key)) continue;
        const int owed = kv.getInt(key, 0);
        // Dropped even when the saved debt is zero or negative; a second record of the same kind
        // then finds no key and is not paid again.
        kv.deleteKey(key);
        if (owed > 0) addToSupply(scene, s, owed);
    }
}

void playSupplySound(const Supplies& supply) {
    if (AudioManager* a = AudioManager::Instance) a->PlayTrivialSounds(supply.sound.get());
}

void addToSupply(eng::Scene& scene, Supplies& supply, int delta) {
    setSupplyCount(scene, supply, addCount(supply.TotalItems, delta));
}

}  // namespace game
