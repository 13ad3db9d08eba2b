// Where characters stand on the shipped island: every tile's stand spot is on
// its own tile and clear of whatever stands there or hangs over it (a tree,
// a building, a site), so neither the player nor an enemy is drawn inside one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/scene.h"
#include "engine/services/key_value_store.h"
#include "engine/view/layers.h"
#include "engine/view/mesh.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/combat/saving_pet.h"
#include "tests/testing/headless.h"

namespace {

using testing_support::Headless;

// Half a character's depth, with a margin (the models are about 0.45 from
// front to middle; the arms swing wider, but across the tile, not into
// what the character faces), and the height it takes up.
constexpr float kBodyRadius = 0.55f;
constexpr float kColliderRadius = 0.7f;  // the walker's capsule
constexpr float kBodyHeight = 3.2f;

struct Footprint {
    std::string what;
    eng::vec2 min{1e9f}, max{-1e9f};
    bool empty() const { return min.x > max.x; }
};

// What of a model stands in the space a character takes on the tile around
// `top`: the horizontal box of its vertices between ankle and head height.
Footprint footprintOf(const eng::MeshRenderer& r, float top) {
    Footprint f;
    f.what = r.gameObject().name();
    const eng::MeshFilter* mf = r.filter();
    if (!mf || !mf->mesh) return f;
    const eng::mat4& m = r.transform().localToWorldMatrix();
    for (const eng::Vertex& v : mf->mesh->vertices) {
        const eng::vec3 p(m * eng::vec4(v.position, 1.0f));
        if (p.y < top + 0.6f || p.y > top + kBodyHeight) continue;
        f.min = glm::min(f.min, eng::vec2(p.x, p.z));
        f.max = glm::max(f.max, eng::vec2(p.x, p.z));
    }
    return f;
}

float distanceToBox(eng::vec2 p, const Footprint& f) {
    const eng::vec2 d = glm::max(glm::max(f.min - p, p - f.max), eng::vec2(0.0f));
    return glm::length(d);
}

}  // namespace

TEST(IslandClearance, EveryStandSpotIsOnItsTileAndClearOfWhatStandsThere) {
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    Headless h;
    // Every area and building open and every objective current once: the
    // whole island stands.
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    for (const content::AreaData& a : data.areas) kv.setInt(a.name, 1);
    for (const content::Placement& b : data.buildings) kv.setInt(b.name + " Unlock", 1);
    h.load(content::islandScene(data));
    h.advance(2.0);
    game::GameManager* gm = game::GameManager::Instance;
    ASSERT_NE(gm, nullptr);

    std::vector<const eng::MeshRenderer*> props;
    for (const eng::MeshRenderer* r : h.scene.findObjectsOfType<eng::MeshRenderer>()) {
        if (r->gameObject().layer() == eng::Layer::Props) props.push_back(r);
    }
    ASSERT_FALSE(props.empty());
    int checked = 0;
    std::ostringstream faults;
    for (int row = 0; row < data.rows; ++row) {
        for (int col = 0; col < data.cols; ++col) {
            if (!data.square({row, col}).land) continue;
            const game::Node& n =
                *gm->Row_Col[static_cast<size_t>(row)].rows[static_cast<size_t>(col)];
            ASSERT_TRUE(n.Tpoint);
            const eng::vec3 spot = n.Tpoint->transform().position();
            const eng::vec3 centre = data.tileCentre({row, col});
            const eng::vec2 at(spot.x, spot.z);
            // The walker's collider must stay on the tile, or the board
            // takes him to stand on the next one.
            const float half = data.pitch * 0.5f - kColliderRadius + 1e-3f;
            if (std::abs(spot.x - centre.x) > half || std::abs(spot.z - centre.z) > half) {
                faults << "(" << row << ", " << col
                       << "): the spot lies too near the tile's edge\n";
            }
            for (const eng::MeshRenderer* r : props) {
                if (!r->gameObject().activeInHierarchy()) continue;
                const Footprint f = footprintOf(*r, spot.y);
                if (f.empty()) continue;
                const float d = distanceToBox(at, f);
                if (d < kBodyRadius) {
                    faults << "(" << row << ", " << col << "): the spot is " << d << " from "
                           << f.what << " (box " << f.min.x - centre.x << ".." << f.max.x - centre.x
                           << " x " << f.min.y - centre.z << ".." << f.max.y - centre.z
                           << " around the centre)\n";
                }
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(faults.str(), "");
}

// A walk that comes to a building from behind goes round it to the stand spot
// in front, not through its walls.
TEST(IslandClearance, AWalkIntoABuildingsTileFromBehindGoesRoundIt) {
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    const content::Placement* shop = nullptr;
    for (const content::Placement& b : data.buildings) {
        if (b.kind == "diceShop") shop = &b;
    }
    ASSERT_NE(shop, nullptr);
    const content::GridPos behind{shop->at.row + 1, shop->at.col};
    ASSERT_TRUE(data.square(behind).land && data.square(behind).area == 0)
        << "the case needs a tile behind the shop";
    Headless h;
    // The player starts on the tile behind the shop.
    const eng::vec3 start = data.tileCentre(behind);
    eng::KeyValueStore& kv = h.scene.system<eng::KeyValueStore>();
    kv.setFloat(game::Follower::kPlayerXKey, start.x);
    kv.setFloat(game::Follower::kPlayerZKey, start.z);
    h.load(content::islandScene(data));
    h.advance(2.0);
    game::GameManager* gm = game::GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    game::Follower& walker = *gm->playerScript;
    game::Node& shopTile =
        *gm->Row_Col[static_cast<size_t>(shop->at.row)].rows[static_cast<size_t>(shop->at.col)];
    ASSERT_EQ(
        gm->PSnode.get(),
        gm->Row_Col[static_cast<size_t>(behind.row)].rows[static_cast<size_t>(behind.col)].get());

    gm->stepsTomove = 1;
    walker.RemainMoves = 1;
    walker.checkAvability();
    h.advance(1.0);
    ASSERT_TRUE(shopTile.isClickable);
    shopTile.OnNodeClick();
    const eng::vec3 centre = data.tileCentre(shop->at);
    // The walls, and half a body round them.
    const float keepOut = 3.85f * 0.85f * 0.5f + 0.45f;
    float nearest = 1e9f;
    ASSERT_TRUE(h.runUntil(
        [&] {
            const eng::vec3 p = walker.transform().position();
            nearest =
                std::min(nearest, std::max(std::abs(p.x - centre.x), std::abs(p.z - centre.z)));
            return !walker.StartMoving && walker.waypoints.empty();
        },
        60 * 10))
        << "the walk never ended";
    EXPECT_EQ(gm->PSnode.get(), &shopTile);
    EXPECT_GE(nearest, keepOut) << "the walk went through the shop";
}
