/*
 * Creates a display copy of a die when the panel is enabled and destroys it when the panel is
 * disabled, with tempDice holding the copy in between.
 */
#include "game/dice/dice_unlock.h"

#include "engine/core/scene.h"
#include "engine/view/layers.h"
#include "game/dice/dice_drop.h"

namespace game {

void DiceUnlock::onEnable() {
    // Without a usable template the panel shows no die, and onDisable then finds tempDice empty
    // and has nothing to destroy.
    if (currentDice.empty() || !scene().hasTemplate(currentDice)) return;
    eng::GameObject& die = scene().instantiate(currentDice, diceSpawn.get());
    tempDice = &die;
    // On show only: neither thrown nor read.
    if (DiceDrop* drop = die.getComponent<DiceDrop>()) {
        drop->setEnabled(false);
        for (const eng::Ref<eng::GameObject>& part : drop->assignLayerObj) {
            if (eng::GameObject* o = part.get()) o->setLayer(eng::Layer::UI);
        }
    }
}

void DiceUnlock::onDisable() {
    if (eng::GameObject* die = tempDice.get()) scene().destroy(*die);
    tempDice.reset();
}

}  // namespace game
