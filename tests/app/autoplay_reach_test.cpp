// Which lit tiles the built-in player may tap on the shipped island: only those
// a finger could reach, that is, whose tap lands on the tile itself and on no
// panel of the interface.

#include <gtest/gtest.h>

#include <sstream>

#include "game/shell/autoplay.h"
#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/dice/dice_manager.h"
#include "game/dice/dice_unlock.h"
#include "tests/testing/headless.h"

namespace {

using testing_support::Headless;

class Probe : public game::AutoPlayer {
  public:
    using AutoPlayer::AutoPlayer;
    using AutoPlayer::Reachable;
    using AutoPlayer::reachableTiles;
};

}  // namespace

// The panel that presents a pet's new die leaves the board around its button
// free; a tap on a tile under the button presses the button instead, and the
// turn would wait for a walk that never starts.
TEST(AutoplayReach, TilesUnderAPanelsButtonAreNotOffered) {
    Headless h;
    h.scene.input().setScreenSize(eng::vec2(540.0f, 960.0f));
    h.load(content::islandScene(
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json")));
    h.advance(1.2);
    game::GameManager& gm = *game::GameManager::Instance;
    // The wide view of a throw of five, in which the player picks a tile.
    gm.stepsTomove = 5;
    gm.changeCameraFov();
    h.advance(2.0);
    for (const eng::Ref<game::Node>& n : gm.nodes) {
        if (n && !n->isObstacle) n->isClickable = true;
    }
    std::ostringstream sink;
    Probe probe(1, 1, sink);
    const std::vector<Probe::Reachable> open = probe.reachableTiles(h.scene);
    ASSERT_FALSE(open.empty());

    eng::GameObject& panel = game::DiceManager::Instance->UiDiceUnlock->gameObject();
    panel.setActive(true);
    h.frame();
    eng::Button* collect = nullptr;
    for (eng::Button* b : panel.getComponentsInChildren<eng::Button>()) {
        if (b->gameObject().name() == "Collect") collect = b;
    }
    ASSERT_NE(collect, nullptr);
    // Wherever the panel lays its button out, slide it over the first open
    // tile: the rule must hold for any panel over any tile.
    auto* rect = collect->gameObject().getComponent<eng::RectTransform>();
    const eng::UiRect laidOut = rect->screenRect();
    const eng::vec2 pixelsPerUnit = laidOut.size() / rect->sizeDelta;
    rect->anchoredPosition += (open.front().point - laidOut.center()) / pixelsPerUnit;
    h.frame();
    const eng::UiRect button = rect->screenRect();
    int underButton = 0;
    for (const Probe::Reachable& r : open) underButton += button.contains(r.point);
    ASSERT_GT(underButton, 0) << "no lit tile lies under the button: the case shows nothing";

    const std::vector<Probe::Reachable> covered = probe.reachableTiles(h.scene);
    EXPECT_EQ(covered.size(), open.size() - static_cast<size_t>(underButton));
    for (const Probe::Reachable& r : covered) {
        EXPECT_FALSE(button.contains(r.point))
            << "tile (" << r.node->rowIndex << ", " << r.node->colIndex << ") is under the button";
    }
}
