// The shipped island played by the built-in player while one of its parts
// keeps failing: outside strict mode the part is reported once and switched
// off, and the turns go on.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/shell/autoplay.h"
#include "game/shell/ui_manager.h"
#include "tests/testing/headless.h"

namespace {

// Breaks on every walk that brings the player onto a new tile.
class Clumsy : public eng::Component {
  public:
    void onTriggerEnter(eng::Collider&) override { throw std::logic_error("tripped over a tile"); }
};

}  // namespace

TEST(IslandComponentFault, AFailingPartIsSwitchedOffAndTheTurnsGoOn) {
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    testing_support::Headless h;
    std::vector<std::string> lines;
    int heard = 0;
    h.scene.log().setSink([&](std::string_view l) { lines.emplace_back(l); });
    h.scene.setStrict(false);
    h.scene.setFaultListener([&](const eng::Scene::ComponentFault&) { ++heard; });
    h.scene.input().setScreenSize({540.0f, 960.0f});
    h.load(content::islandScene(data));
    ASSERT_TRUE(h.runUntil([] { return game::UiManager::IsPlaying(); }, 600));
    game::GameManager::Instance->playerScript->gameObject().addComponent<Clumsy>();

    std::ostringstream out;
    game::AutoPlayer player(4, 1, out);
    for (int i = 0; i < 60 * 240 && player.beforeFrame(h.scene); ++i) h.frame();
    EXPECT_FALSE(player.failed()) << out.str();
    EXPECT_EQ(player.turnsPlayed(), 4) << out.str();
    EXPECT_EQ(heard, 1);
    int named = 0;
    for (const std::string& l : lines) {
        named += l.find("Clumsy on 'Player' failed in onTriggerEnter: tripped over a tile") !=
                 std::string::npos;
    }
    EXPECT_EQ(named, 1);
}
