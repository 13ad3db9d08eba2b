// The overview of a throw on the shipped island, as the main camera shows it:
// the player and the reach near them stay above the bottom band of the screen
// (the dice button, the moves panel and the corner buttons live there), and a
// big throw does not pull back until the tiles are too small to tap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/view/camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "tests/testing/headless.h"

namespace {

using testing_support::Headless;

constexpr eng::vec2 kScreen{540.0f, 960.0f};
// Screen y runs up from the bottom edge; below this the interface owns the screen.
constexpr float kBottomBand = kScreen.y / 5.0f;
// A tile is a fingertip when neighbouring tiles are at least a seventh of the
// width apart (about 9 mm on a 65 mm wide phone screen).
constexpr float kMinTilePitch = kScreen.x / 7.0f;
// The reach nearest the player that must be in view.
constexpr size_t kNearLit = 8;
// How wide those nearest lit tiles must spread on screen.
constexpr float kMinNearWidth = 0.4f * kScreen.x;

struct Start {
    const char* name;
    // Picks the start tile among the open walkable tiles, sorted south to north.
    size_t (*pick)(size_t count);
};

class IslandOverview : public ::testing::Test {
  protected:
    // A fresh island for each case, so that no throw leaves anything behind.
    void load() {
        hp = std::make_unique<Headless>();
        Headless& h = *hp;
        h.scene.input().setScreenSize(kScreen);
        h.load(content::islandScene(
            content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json")));
        h.advance(2.0);
        gm = game::GameManager::Instance;
        ASSERT_NE(gm, nullptr);
        walker = gm->playerScript.get();
        ASSERT_NE(walker, nullptr);
    }
    // Open tiles a walker can stand on, south to north.
    std::vector<game::Node*> openTiles() const {
        std::vector<game::Node*> out;
        for (const eng::Ref<game::Node>& r : gm->nodes) {
            game::Node* n = r.get();
            if (n && n->Tpoint && !n->isObstacle && !n->isSpecial && !n->isLocked &&
                !n->connections.empty())
                out.push_back(n);
        }
        std::sort(out.begin(), out.end(), [](game::Node* a, game::Node* b) {
            return a->Tpoint->transform().position().z < b->Tpoint->transform().position().z;
        });
        return out;
    }
    void standOn(game::Node& tile) {
        walker->transform().setParent(nullptr);
        walker->transform().setPosition(tile.Tpoint->transform().position());
        gm->PSnode = &tile;
    }
    void throwDice(int steps) {
        gm->stepsTomove = steps;
        walker->RemainMoves = steps;
        walker->checkAvability();
        hp->advance(3.0);  // the blend into the overview is over
    }
    eng::vec3 onScreen(const game::Node& n) {
        return eng::Camera::main(hp->scene)->worldToScreenPoint(n.Tpoint->transform().position());
    }

    std::unique_ptr<Headless> hp;
    game::GameManager* gm = nullptr;
    game::Follower* walker = nullptr;
};

TEST_F(IslandOverview, FramesThePlayerAndTheNearReachAboveTheBottomBand) {
    const Start starts[] = {
        {"south edge", [](size_t) -> size_t { return 0; }},
        {"middle", [](size_t n) { return n / 2; }},
        {"north edge", [](size_t n) { return n - 1; }},
    };
    for (const Start& start : starts) {
        for (int steps : {2, 4, 6, 12, 18}) {
            SCOPED_TRACE(std::string(start.name) + ", a throw of " + std::to_string(steps));
            load();
            const std::vector<game::Node*> open = openTiles();
            ASSERT_GT(open.size(), 8u);
            game::Node& own = *open[start.pick(open.size())];
            standOn(own);
            throwDice(steps);
            ASSERT_NE(eng::Camera::main(hp->scene), nullptr);

            auto inFrame = [&](const eng::vec3& p) {
                return p.z > 0.0f && p.x >= 0.0f && p.x <= kScreen.x && p.y >= kBottomBand &&
                       p.y <= kScreen.y;
            };
            const eng::vec3 me = onScreen(own);
            EXPECT_TRUE(inFrame(me)) << "the player's tile is at " << me.x << ", " << me.y;

            // The lit tiles nearest the player, by ground distance.
            const eng::vec3 at = own.Tpoint->transform().position();
            std::vector<game::Node*> lit;
            for (game::Node* n : open)
                if (n->isClickable && n != &own) lit.push_back(n);
            ASSERT_FALSE(lit.empty());
            auto dist = [&](game::Node* n) {
                return glm::distance(n->Tpoint->transform().position(), at);
            };
            std::sort(lit.begin(), lit.end(),
                      [&](game::Node* a, game::Node* b) { return dist(a) < dist(b); });
            lit.resize(std::min(lit.size(), kNearLit));
            float xMin = kScreen.x, xMax = 0.0f, yMin = kScreen.y, yMax = 0.0f;
            for (game::Node* n : lit) {
                const eng::vec3 p = onScreen(*n);
                EXPECT_TRUE(inFrame(p)) << "lit tile (" << n->rowIndex << ", " << n->colIndex
                                        << ") is at " << p.x << ", " << p.y;
                xMin = std::min(xMin, p.x);
                xMax = std::max(xMax, p.x);
                yMin = std::min(yMin, p.y);
                yMax = std::max(yMax, p.y);
            }
            // The nearest neighbour of the player's tile gives the size of a tile on screen.
            const eng::vec3 next = onScreen(*lit.front());
            const float pitch = glm::distance(eng::vec2(me), eng::vec2(next));
            EXPECT_GE(pitch, kMinTilePitch) << "tiles too small to tap";
            // The reach near the player is spread across the screen, not a speck in the middle.
            EXPECT_GE(xMax - xMin, kMinNearWidth)
                << "the near reach spans " << xMax - xMin << " px";
        }
    }
}

}  // namespace

// From the south shore the reach lies all north of the player; the view leans
// toward it, so that it sits in the middle of the band the interface leaves
// free instead of running up under the top panels above a screen of water.
TEST_F(IslandOverview, AReachOnOneSideIsCentredInTheFreeBand) {
    const float middle = (kScreen.y + kBottomBand) / 2.0f;
    for (int steps : {3, 5, 6}) {
        SCOPED_TRACE("a throw of " + std::to_string(steps));
        load();
        standOn(*openTiles().front());
        throwDice(steps);
        float yMin = kScreen.y, yMax = 0.0f;
        int lit = 0;
        for (const eng::Ref<game::Node>& r : gm->nodes) {
            game::Node* n = r.get();
            if (!n || !n->isClickable || !n->Tpoint) continue;
            const eng::vec3 p = onScreen(*n);
            yMin = std::min(yMin, p.y);
            yMax = std::max(yMax, p.y);
            ++lit;
        }
        ASSERT_GT(lit, 3);
        EXPECT_GE(yMin, kBottomBand);
        EXPECT_LE(yMax, kScreen.y);
        EXPECT_NEAR((yMin + yMax) / 2.0f, middle, 0.06f * kScreen.y);
    }
}
