/*
 * Sets up the first screen: writes the level label, moves the walker to its saved spot, and a
 * second later lifts the cover and starts play.
 */
#include "game/shell/home_canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/shell/level_manager.h"
#include "game/shell/ui_manager.h"
#include "game/util/extensions.h"

namespace game {

std::string HomeCanvas::levelLabel(int shown) {
    return "Level " + LevelManager::shownNumberText(shown);
}

void HomeCanvas::start() {
    if (eng::Text* t = levelTxt.get()) t->setText(levelLabel(LevelManager::LevelDisplay(scene())));
    // Both are looked up when the wait ends, so whichever is missing by then is skipped.
    Extensions::Wait(*this, 1.0f, [this] {
        if (eng::GameObject* cover = blockingImg.get()) cover->setActive(false);
        if (UiManager* ui = UiManager::Instance) ui->Play();
    });
    // A saved spot on the board puts the player back there at once.
    const Follower* walker = GameManager::walker();
    // A zPos of exactly 0 counts as no saved spot.
    if (walker && walker->zPos != 0.0f) {
        eng::Transform& t = walker->transform();
        t.setPosition({walker->xPos, t.position().y, walker->zPos});
    }
}

}  // namespace game
