/*
 * Writes the shell coin total into its text, on enabling and whenever showCoinTotal is called.
 */
#include "game/shell/persistent_canvas.h"

#include <string>

#include "engine/ui/text.h"
#include "game/shell/ui_manager.h"

namespace game {

void PersistentCanvas::onEnable() {
    showCoinTotal();
}

void PersistentCanvas::showCoinTotal() {
    if (eng::Text* t = coinTxt.get()) t->setText(std::to_string(UiManager::TotalCoins()));
}

}  // namespace game
