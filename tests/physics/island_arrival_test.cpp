// On the shipped island: does a tile's "Ground" trigger hear the player come
// onto it, and when, measured against the step in which the walker reaches
// the tile's stand spot? The walker sets the player's tile itself at each
// stand spot, because a tile was once seen not to hear the player's arrival;
// this walks the guided player over the board and compares the two. Every
// walked arrival is heard by the frame in which he reaches the spot; only the
// revival's jump home is heard in the step after it.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/physics/collider.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/shell/guided_player.h"
#include "tests/testing/headless.h"

namespace {

using testing_support::Headless;

// On the player: the steps in which each tile's "Ground" colliders were heard.
class GroundEnters : public eng::Component {
  public:
    void onTriggerEnter(eng::Collider& other) override {
        if (!other.gameObject().compareTag("Ground")) return;
        if (const game::Node* tile = game::Node::of(other))
            steps[tile].push_back(time().fixedStepCount);
    }
    std::map<const game::Node*, std::vector<long>> steps;
};

struct Arrival {
    const game::Node* tile;
    long step;     // physics steps completed when the player stood on its spot
    float stride;  // how far he moved in that frame
};

}  // namespace

TEST(IslandArrival, EveryStandSpotTheWalkerReachesWasHeardByItsTileNoLaterThanTheArrival) {
    constexpr int kTurns = 150;
    Headless h(1);
    h.scene.input().setScreenSize(eng::vec2(540.0f, 960.0f));
    h.load(content::islandScene(
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json")));
    ASSERT_TRUE(h.runUntil([] { return game::GameManager::Instance != nullptr; }, 10));
    eng::GameObject* player = h.scene.find("Player");
    ASSERT_NE(player, nullptr);
    GroundEnters& enters = player->addComponent<GroundEnters>();

    // The tile whose stand spot the player is on, by x and z.
    std::vector<const game::Node*> tiles;
    for (const auto& row : game::GameManager::Instance->Row_Col) {
        for (const auto& n : row.rows) {
            if (const game::Node* node = n.get(); node && node->Tpoint) tiles.push_back(node);
        }
    }
    ASSERT_GT(tiles.size(), 100u);
    const auto standingOn = [&]() -> const game::Node* {
        const eng::vec3 p = player->transform().position();
        for (const game::Node* t : tiles) {
            const eng::vec3 s = t->Tpoint->transform().position();
            if (std::abs(s.x - p.x) < 1e-3f && std::abs(s.z - p.z) < 1e-3f) return t;
        }
        return nullptr;
    };

    std::ostringstream log;
    game::GuidedPlayer guide(kTurns, 1, log);
    std::vector<Arrival> arrivals;
    const game::Node* last = standingOn();
    for (int frame = 0; frame < 60 * 60 * 30 && guide.beforeFrame(h.scene); ++frame) {
        const eng::vec3 from = player->transform().position();
        h.frame();
        const game::Node* now = standingOn();
        const float stride = glm::length(player->transform().position() - from);
        if (now && now != last) arrivals.push_back({now, h.scene.time().fixedStepCount, stride});
        if (now) last = now;
    }
    ASSERT_FALSE(guide.failed()) << guide.failure() << log.str();
    ASSERT_GT(arrivals.size(), 200u);

    // An arrival was heard when its tile's trigger raised an enter since the
    // walker stood on the spot before it. An enter logged with the arrival's
    // step count came in the first step after the arrival's frame.
    int inTime = 0, nextStep = 0;
    std::ostringstream wrong;
    long previous = 0;
    for (size_t i = 0; i < arrivals.size(); ++i) {
        const Arrival& a = arrivals[i];
        const long next = i + 1 < arrivals.size() ? arrivals[i + 1].step : a.step + 1000000;
        long first = -1;
        for (long s : enters.steps[a.tile]) {
            if (s >= previous && s < next) {
                first = s;
                break;
            }
        }
        previous = a.step;
        // A walking stride is a fraction of a unit; a longer one is a jump
        // (the revival puts him back home), which the physics can only see in
        // the next step.
        const bool walked = a.stride < 1.0f;
        if (first >= 0 && first < a.step) {
            ++inTime;
        } else if (first == a.step && !walked) {
            ++nextStep;
        } else {
            wrong << " arrival " << i << " (stride " << a.stride << "): "
                  << (first < 0 ? "never heard"
                                : std::to_string(first - a.step + 1) + " steps late")
                  << ";";
        }
    }
    EXPECT_TRUE(wrong.str().empty()) << wrong.str();
    EXPECT_GT(inTime, 200);
    std::cout << "arrivals " << arrivals.size() << ": heard by the arrival's frame " << inTime
              << ", after a jump in the next step " << nextStep << "\n";
}
