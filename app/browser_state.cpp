/*
 * Takes a snapshot of the running game as JSON, reading the manager singletons afresh on each call
 * and keeping nothing between calls. Board and objective fields come straight from the managers,
 * while the dice button and the lit tiles are turned into page points through one shared
 * conversion. The lit tiles come from a short-lived built-in player that is asked only which tiles
 * it could reach. Keys whose source does not exist are left out, so a reader must allow for them
 * being absent.
 */
#include "app/browser_state.h"

#include <algorithm>
#include <sstream>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/combat/enemy_behaviour.h"
#include "game/dice/dice_drop.h"
#include "game/dice/dice_manager.h"
#include "game/objectives/tutorial_manager.h"
#include "game/shell/autoplay.h"
#include "game/shell/ui_manager.h"

namespace app {

namespace {

// The built-in player's own check of which lit tiles a tap reaches, so the
// test taps where a person could.
class TapFinder : public game::AutoPlayer {
  public:
    // Zero turns, because this object is only asked for tiles and never set to play.
    TapFinder() : game::AutoPlayer(0, 1, sink_) {}
    using game::AutoPlayer::reachableTiles;

  private:
    std::ostringstream sink_;
};

}  // namespace

nlohmann::json browserState(eng::Scene& scene, eng::vec2 toPage) {
    const eng::vec2 screen = scene.input().screenSize();
    // Flips y, since the game measures up from the bottom, then scales. On a 960 high screen with
    // toPage 0.5, the point (270, 240) becomes x 135 and y (960 - 240) * 0.5 = 360.
    const auto page = [&](eng::vec2 p) {
        return nlohmann::json{{"x", p.x * toPage.x}, {"y", (screen.y - p.y) * toPage.y}};
    };
    nlohmann::json j = nlohmann::json::object();
    j["frame"] = scene.time().frameCount;
    const game::GameManager* gm = game::GameManager::Instance;
    const game::DiceManager* dm = game::DiceManager::Instance;
    // Until both managers exist the result holds nothing but the frame number.
    if (!gm || !dm) return j;
    const game::Follower* walker = gm->playerScript.get();
    if (const game::Node* at = gm->PSnode.get()) j["playerTile"] = {at->rowIndex, at->colIndex};
    j["stepsTomove"] = gm->stepsTomove;
    j["ownedDice"] = dm->totalDice;
    j["diceTaps"] = dm->DiceTap;
    if (const game::TutorialManager* t = gm->tutManager.get()) {
        nlohmann::json done = nlohmann::json::array();
        for (const game::Tutorial& rec : t->tutorial) {
            if (rec.isDone) done.push_back(rec.stepName);
        }
        j["objectivesDone"] = done;
        j["objective"] = t->isFinish ? std::string() : t->currentStep();
    }
    j["playing"] = game::UiManager::IsPlaying();
    const bool moving = walker && walker->onTheWay();
    j["moving"] = moving;

    const eng::GameObject* panel = dm->diceCanvaObj.get();
    const eng::Button* button = panel && panel->activeInHierarchy()
                                    ? panel->getComponentInChildren<eng::Button>()
                                    : nullptr;
    if (button) {
        if (const auto* r = button->gameObject().getComponent<eng::RectTransform>()) {
            j["diceButton"] = page(r->screenRect().center());
        }
    }
    // Empty references and drops marked isCat or isDog do not hold up a throw.
    const bool diceInPlay =
        std::any_of(dm->dropDiceList.begin(), dm->dropDiceList.end(),
                    [](const eng::Ref<game::DiceDrop>& d) { return d && !d->isCat && !d->isDog; });
    // The order matters: walker is tested before it is dereferenced. A hidden panel leaves button
    // null, which makes this false as well.
    j["readyToThrow"] = button && !dm->isTap && !diceInPlay && !moving && walker &&
                        !walker->isFighting && walker->p == 0 && game::UiManager::IsPlaying();

    nlohmann::json lit = nlohmann::json::array();
    TapFinder finder;
    for (const auto& t : finder.reachableTiles(scene)) {
        nlohmann::json tile = page(t.point);
        tile["row"] = t.node->rowIndex;
        tile["col"] = t.node->colIndex;
        tile["enemy"] = static_cast<bool>(t.node->enemy);
        lit.push_back(tile);
    }
    j["litTiles"] = lit;
    return j;
}

}  // namespace app
