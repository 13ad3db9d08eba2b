// The launch counter and the no-internet dialog as the island builds them,
// with probes answered by a stand-in.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/services/key_value_store.h"
#include "engine/services/web_requests.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/check_connection.h"
#include "game/shell/game_session_counter.h"
#include "tests/testing/headless.h"

using namespace eng;

namespace {

// Loads the island into a headless scene whose web requests are answered by a lambda, so each test
// decides through `online` whether a probe succeeds. The lambda reads that flag at every request,
// which lets a test bring the connection back halfway through. Stored values have to be in place
// before start(), because it loads the scene and runs its first frame.
struct Island : ::testing::Test {
    testing_support::Headless h;
    bool online = false;
    int probes = 0;

    void start(bool withAddress = true) {
        auto& web = h.scene.system<WebRequests>();
        if (withAddress) web.setProbeAddress("http://probe.stand-in/");
        // Set before the load so that a request made while the scene starts is already answered
        // and counted.
        web.setResponder([this](const WebRequests::Request&) {
            ++probes;
            return online ? WebResult{true, 200, {}, {}} : WebResult{false, 0, "offline", {}};
        });
        h.load(content::islandScene(
            content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json")));
        h.frame();
    }
    GameObject& find(const char* name) {
        // The true takes in inactive objects, since the tests look up panels that are hidden at
        // that moment.
        GameObject* o = h.scene.find(name, true);
        if (!o) throw std::runtime_error(std::string("no object named ") + name);
        return *o;
    }
    bool blocked() {
        EventSystem* es = EventSystem::current(h.scene);
        return es && es->sceneTapsBlockedByUi;
    }
};

}  // namespace

TEST_F(Island, OfflineTheDialogCoversTheBoardUntilTheInternetAnswers) {
    start();
    h.frames(5);
    GameObject& dialog = find("NoInternetCanvas");
    ASSERT_TRUE(dialog.activeInHierarchy());
    EXPECT_TRUE(blocked());
    EXPECT_TRUE(find("Checking").activeInHierarchy());
    EXPECT_FALSE(find("NoInternetBg").activeInHierarchy());

    // Its button gives up waiting: the final panel follows a few seconds later.
    const vec2 at = find("OK").getComponent<RectTransform>()->screenRect().center();
    h.tap(at);
    h.advance(5.3);
    EXPECT_TRUE(find("NoInternetBg").activeInHierarchy());
    EXPECT_FALSE(find("Checking").activeInHierarchy());

    online = true;
    // The next probe now gets a 200, and the wait leaves time for it to be sent.
    h.advance(5.2);
    EXPECT_FALSE(dialog.activeInHierarchy());
    EXPECT_FALSE(blocked());
}

TEST_F(Island, WithNoAddressNoProbeIsSentAndTheDialogNeverShows) {
    start(/*withAddress=*/false);
    h.advance(2.0);
    EXPECT_EQ(probes, 0);
    EXPECT_FALSE(find("NoInternetCanvas").activeInHierarchy());
    EXPECT_FALSE(blocked());
}

TEST_F(Island, TheLaunchIsCountedOnceWhateverTheReloads) {
    // Stored ahead of the load, so this launch takes the count from 4 to 5 and the reload must
    // leave it at 5.
    h.scene.system<KeyValueStore>().setInt("gameCounter", 4);
    online = true;
    start();
    const game::GameSessionCounter* counter = game::GameSessionCounter::registered();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->gameCounterMain, 5);
    h.scene.reload();
    h.frames(2);
    // Comparing addresses shows that the very same counter outlives the reload, rather than an
    // equal one built anew.
    EXPECT_EQ(game::GameSessionCounter::registered(), counter);
    EXPECT_EQ(h.scene.system<KeyValueStore>().getInt("gameCounter"), 5);
    EXPECT_EQ(h.scene.findObjectsOfType<game::GameSessionCounter>().size(), 1u);
}
