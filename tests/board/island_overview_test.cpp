// The overview of a throw on the shipped island, as the main camera shows it:
// the player and the reach near them stay above the bottom band of the screen
// (the dice button, the moves panel and the corner buttons live there), and a
// big throw does not pull back until the tiles are too small to tap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/game_object.h"
#include "engine/view/camera.h"
#include "engine/view/render_frame.h"
#include "game/board/camera_movement.h"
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

// Where on the land the player stands for a throw.
enum class Start { SouthEdge, Middle, NorthEdge };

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
            return a->transform().position().z < b->transform().position().z;
        });
        return out;
    }
    // The tile in the middle of the land's southmost row, of its middle row,
    // or of its northmost row: picked by where the land lies, so that no
    // order of equal rows changes which tile it is.
    game::Node& startTile(Start where) const {
        const std::vector<game::Node*> open = openTiles();
        auto z = [](const game::Node* n) { return n->transform().position().z; };
        auto x = [](const game::Node* n) { return n->transform().position().x; };
        const float south = z(open.front()), north = z(open.back());
        const float wanted = where == Start::SouthEdge   ? south
                             : where == Start::NorthEdge ? north
                                                         : (south + north) / 2.0f;
        // The row nearest the wanted line.
        const game::Node* nearest = *std::min_element(
            open.begin(), open.end(), [&](const game::Node* a, const game::Node* b) {
                return std::abs(z(a) - wanted) < std::abs(z(b) - wanted);
            });
        std::vector<game::Node*> row;
        for (game::Node* n : open)
            if (std::abs(z(n) - z(nearest)) < 0.5f) row.push_back(n);
        float west = x(row.front()), east = west;
        for (const game::Node* n : row) {
            west = std::min(west, x(n));
            east = std::max(east, x(n));
        }
        const float centre = (west + east) / 2.0f;
        // Of two tiles equally near the centre, the western one.
        return **std::min_element(
            row.begin(), row.end(), [&](const game::Node* a, const game::Node* b) {
                const float da = std::abs(x(a) - centre), db = std::abs(x(b) - centre);
                return da < db - 0.01f || (std::abs(da - db) <= 0.01f && x(a) < x(b));
            });
    }
    // The largest sum the island's dice can show: every die bought, every
    // face raised to the highest number.
    static int largestThrow() {
        const content::IslandData island =
            content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
        return static_cast<int>(island.dice.size()) * island.faceLevels;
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
    // Where the middle of a tile, which a tap aims at, is on the screen.
    eng::vec3 onScreen(const game::Node& n) {
        return eng::Camera::main(hp->scene)->worldToScreenPoint(n.transform().position());
    }
    static bool inFrame(const eng::vec3& p) {
        return p.z > 0.0f && p.x >= 0.0f && p.x <= kScreen.x && p.y >= kBottomBand &&
               p.y <= kScreen.y;
    }
    std::vector<game::Node*> litTiles(const game::Node& own) const {
        std::vector<game::Node*> lit;
        for (game::Node* n : openTiles())
            if (n->isClickable && n != &own) lit.push_back(n);
        return lit;
    }
    // A lit tile on screen lies a fingertip from each neighbour on screen, so
    // that a tap on it does not land on the next.
    void expectTappableWhereShown(const game::Node& n) {
        const eng::vec3 p = onScreen(n);
        if (!inFrame(p)) return;
        for (const eng::Ref<game::Node>& r : n.connections) {
            const game::Node* m = r.get();
            if (!m) continue;
            const eng::vec3 q = onScreen(*m);
            if (!inFrame(q)) continue;
            const float pitch = glm::distance(eng::vec2(p), eng::vec2(q));
            EXPECT_GE(pitch, kMinTilePitch)
                << "lit tile (" << n.rowIndex << ", " << n.colIndex << ") at " << p.x << ", " << p.y
                << " lies " << pitch << " px from (" << m->rowIndex << ", " << m->colIndex << ")";
        }
    }

    std::unique_ptr<Headless> hp;
    game::GameManager* gm = nullptr;
    game::Follower* walker = nullptr;
};

TEST_F(IslandOverview, FramesThePlayerAndTheNearReachAboveTheBottomBand) {
    const std::pair<Start, const char*> starts[] = {{Start::SouthEdge, "south edge"},
                                                    {Start::Middle, "middle"},
                                                    {Start::NorthEdge, "north edge"}};
    for (const auto& [start, name] : starts) {
        for (int steps : {2, 4, 6, 12, 18, largestThrow()}) {
            SCOPED_TRACE(std::string(name) + ", a throw of " + std::to_string(steps));
            load();
            game::Node& own = startTile(start);
            standOn(own);
            throwDice(steps);
            ASSERT_NE(eng::Camera::main(hp->scene), nullptr);

            const eng::vec3 me = onScreen(own);
            EXPECT_TRUE(inFrame(me)) << "the player's tile is at " << me.x << ", " << me.y;

            // The lit tiles nearest the player, by ground distance.
            const eng::vec3 at = own.transform().position();
            std::vector<game::Node*> lit = litTiles(own);
            ASSERT_FALSE(lit.empty());
            auto dist = [&](game::Node* n) { return glm::distance(n->transform().position(), at); };
            std::sort(lit.begin(), lit.end(),
                      [&](game::Node* a, game::Node* b) { return dist(a) < dist(b); });
            const std::vector<game::Node*> near(lit.begin(),
                                                lit.begin() + std::min(lit.size(), kNearLit));
            float xMin = kScreen.x, xMax = 0.0f;
            for (game::Node* n : near) {
                const eng::vec3 p = onScreen(*n);
                EXPECT_TRUE(inFrame(p)) << "lit tile (" << n->rowIndex << ", " << n->colIndex
                                        << ") is at " << p.x << ", " << p.y;
                xMin = std::min(xMin, p.x);
                xMax = std::max(xMax, p.x);
            }
            // Every lit tile in view is a fingertip apart from its neighbours,
            // and nearer than the fog, which would wash its colours out.
            const eng::vec3 eye = eng::Camera::main(hp->scene)->transform().position();
            for (game::Node* n : lit) {
                expectTappableWhereShown(*n);
                if (inFrame(onScreen(*n))) {
                    EXPECT_LT(glm::distance(eye, n->transform().position()),
                              eng::RenderFrame{}.fogStart)
                        << "lit tile (" << n->rowIndex << ", " << n->colIndex << ") in the fog";
                }
            }
            // The reach near the player is spread across the screen, not a speck in the middle.
            EXPECT_GE(xMax - xMin, kMinNearWidth)
                << "the near reach spans " << xMax - xMin << " px";
        }
    }
}

// A throw that lights more than fits on the screen leaves the rest to a pan:
// each lit tile out of view comes into view, a fingertip from its neighbours,
// with the focus somewhere the pan may take it.
TEST_F(IslandOverview, APanReachesEveryLitTileOfTheLargestThrow) {
    load();
    game::Node& own = startTile(Start::Middle);
    standOn(own);
    throwDice(largestThrow());
    game::CameraMovement* rig = gm->camMoveScript.get();
    ASSERT_NE(rig, nullptr);
    eng::GameObject* focus = rig->showCam.get();
    ASSERT_NE(focus, nullptr);
    const game::CameraMovement::PanBounds bounds = game::CameraMovement::panBounds(rig->totalLands);
    const std::vector<game::Node*> lit = litTiles(own);
    ASSERT_GT(lit.size(), kNearLit);
    int panned = 0;
    for (game::Node* n : lit) {
        if (inFrame(onScreen(*n))) continue;
        const eng::vec3 p = n->transform().position();
        const eng::vec3 to{std::clamp(p.x, bounds.xMin, bounds.xMax),
                           focus->transform().position().y,
                           std::clamp(p.z, bounds.zMin, bounds.zMax)};
        focus->transform().setPosition(to);
        rig->targetOffset = to;
        hp->advance(0.05);
        SCOPED_TRACE("the focus panned to " + std::to_string(to.x) + ", " + std::to_string(to.z));
        const eng::vec3 s = onScreen(*n);
        EXPECT_TRUE(inFrame(s)) << "lit tile (" << n->rowIndex << ", " << n->colIndex << ") is at "
                                << s.x << ", " << s.y;
        expectTappableWhereShown(*n);
        ++panned;
    }
    EXPECT_GT(panned, 0) << "the largest throw should light more than one screen";
}

}  // namespace

// From the south shore the reach lies all north of the player; it still sits
// in the middle of the band the interface leaves free instead of running up
// under the top panels above a screen of water.
TEST_F(IslandOverview, AReachOnOneSideIsCentredInTheFreeBand) {
    const float middle = (kScreen.y + kBottomBand) / 2.0f;
    for (int steps : {3, 5, 6}) {
        SCOPED_TRACE("a throw of " + std::to_string(steps));
        load();
        standOn(startTile(Start::SouthEdge));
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
