// How the close-up views frame what they show on the shipped island: the menu
// camera that comes up when the player stops at a building, and the
// magnifier's views of the places an objective is about. A view from inside a
// model shows the back of its walls; a view that crops its target, or leaves
// no land around it, does not tell the player where on the island it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/camera.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/virtual_camera.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/objectives/tutorial_manager.h"
#include "tests/testing/headless.h"
#include "tests/testing/island_board.h"

namespace {

using testing_support::Headless;

constexpr eng::vec2 kScreen{540.0f, 960.0f};
// What is framed keeps this share of the screen clear on every side.
constexpr float kMargin = 0.05f;
// The camera keeps at least this far out of any model's box, so that the near
// plane does not cut into it either.
constexpr float kClearance = 0.5f;

struct Box {
    eng::vec3 lo{1e9f}, hi{-1e9f};
    void add(const eng::vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bool holds(const eng::vec3& p, float grow) const {
        return glm::all(glm::greaterThan(p, lo - grow)) && glm::all(glm::lessThan(p, hi + grow));
    }
    std::array<eng::vec3, 8> corners() const {
        std::array<eng::vec3, 8> c;
        for (int i = 0; i < 8; ++i)
            c[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        return c;
    }
};

// Whether the segment from `a` to `b` passes through the box.
bool crosses(const Box& box, const eng::vec3& a, const eng::vec3& b) {
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = b[i] - a[i];
        if (std::abs(d) < 1e-6f) {
            if (a[i] < box.lo[i] || a[i] > box.hi[i]) return false;
            continue;
        }
        float u = (box.lo[i] - a[i]) / d, v = (box.hi[i] - a[i]) / d;
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

// The world box of one model: its mesh's box carried through its transform.
Box worldBox(const eng::MeshFilter& f) {
    Box local{f.mesh->boundsMin(), f.mesh->boundsMax()};
    const eng::mat4& m = f.transform().localToWorldMatrix();
    Box out;
    for (const eng::vec3& c : local.corners()) out.add(eng::vec3(m * eng::vec4(c, 1.0f)));
    return out;
}

// The world box of a building: every model under its object, also those of a
// workshop not built yet, which show once it is.
Box buildingBox(eng::GameObject& root) {
    Box out;
    for (eng::MeshFilter* f : root.getComponentsInChildren<eng::MeshFilter>(true)) {
        if (!f->mesh) continue;
        const Box b = worldBox(*f);
        out.add(b.lo);
        out.add(b.hi);
    }
    return out;
}

class IslandFraming : public ::testing::Test {
  protected:
    // A fresh island for each view, so that nothing one leaves up hides another.
    void load() {
        hp.reset();
        hp = std::make_unique<Headless>();
        hp->scene.input().setScreenSize(kScreen);
        hp->load(content::islandScene(data));
        hp->advance(2.0);
        gm = game::GameManager::Instance;
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(gm->playerScript.get(), nullptr);
    }
    game::Node& tileAt(content::GridPos at) { return testing_support::tileAt(*gm, at); }
    void arriveAt(game::Node& tile) { testing_support::arriveAt(*gm, tile); }
    eng::Camera& camera() {
        eng::Camera* c = eng::Camera::main(hp->scene);
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // The main camera stands clear of every model on the island.
    void expectOutsideEveryModel() {
        const eng::vec3 eye = camera().transform().position();
        for (eng::MeshFilter* f : hp->scene.findObjectsOfType<eng::MeshFilter>()) {
            if (!f->mesh || !f->gameObject().activeInHierarchy()) continue;
            EXPECT_FALSE(worldBox(*f).holds(eye, kClearance))
                << "the camera at " << eye.x << ", " << eye.y << ", " << eye.z << " is inside "
                << f->gameObject().name();
        }
    }
    // Every corner of the box lies in front of the camera and inside the screen
    // less the margin.
    void expectFramed(const Box& box, const std::string& what) {
        const eng::vec2 lo = kScreen * kMargin, hi = kScreen * (1.0f - kMargin);
        for (const eng::vec3& c : box.corners()) {
            const eng::vec3 p = camera().worldToScreenPoint(c);
            EXPECT_TRUE(p.z > 0.0f && p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y)
                << what << ": a corner is at " << p.x << ", " << p.y << " (depth " << p.z << ")";
        }
    }

    // Loaded once: the scene keeps pointing into it.
    const content::IslandData data =
        content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    std::unique_ptr<Headless> hp;
    game::GameManager* gm = nullptr;
};

TEST_F(IslandFraming, MenuCameraSeesEachBuildingWholeFromOutside) {
    load();
    std::vector<const content::Placement*> buildings;
    for (const content::Placement& p : data.buildings)
        if (p.kind != "warehouse") buildings.push_back(&p);
    ASSERT_GE(buildings.size(), 9u);
    for (const content::Placement* place : buildings) {
        SCOPED_TRACE(place->name);
        load();
        game::Node& tile = tileAt(place->at);
        arriveAt(tile);
        hp->advance(0.2);
        // The shops open their menu, and its camera, for the player who stops
        // there; a workshop brings the same camera up with its menu when its
        // site is done, which a fresh island has not reached.
        const bool shop = place->kind == "market" || place->kind == "diceShop" ||
                          place->kind == "weaponSmith" || place->kind == "townHall";
        const bool opened = gm->menuCam->gameObject().activeSelf();
        if (shop) {
            EXPECT_TRUE(opened) << "the shop did not open its menu";
        }
        if (!opened) game::showMenuCam(true);
        hp->advance(3.0);  // the blend into the menu's view is over
        eng::GameObject* building = hp->scene.find(place->name, true);
        ASSERT_NE(building, nullptr);
        const Box box = buildingBox(*building);
        ASSERT_LT(box.lo.x, box.hi.x) << "the building has no model";
        expectOutsideEveryModel();
        expectFramed(box, place->name);
        // No other building stands between the camera and the middle of this one.
        const eng::vec3 eye = camera().transform().position();
        for (const content::Placement& other : data.buildings) {
            if (&other == place) continue;
            eng::GameObject* o = hp->scene.find(other.name, true);
            if (!o || !o->activeInHierarchy()) continue;
            EXPECT_FALSE(crosses(buildingBox(*o), eye, 0.5f * (box.lo + box.hi)))
                << other.name << " stands in front of " << place->name;
        }
    }
}

// A shop's menu comes up over the close-up of its building: its panel, and the
// objective panel when that stays up, lie beside the building on the screen,
// never over it, so that the player sees where he is buying.
TEST_F(IslandFraming, AShopsMenuLeavesItsBuildingInView) {
    struct Case {
        const char* kind;
        const char* menu;  // the menu's object; its panel is its child "Panel"
    };
    const Case cases[] = {{"market", "MarketMenu"},
                          {"diceShop", "DiceShopMenu"},
                          {"weaponSmith", "WeaponSmithMenu"},
                          {"townHall", "TownHallMenu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const content::Placement* place = nullptr;
        for (const content::Placement& p : data.buildings)
            if (p.kind == c.kind) place = &p;
        ASSERT_NE(place, nullptr);
        load();
        arriveAt(tileAt(place->at));
        hp->advance(3.0);  // the menu is up and the blend into its view is over
        eng::GameObject* menu = hp->scene.find(c.menu, true);
        ASSERT_TRUE(menu && menu->activeInHierarchy()) << "the menu did not come up";
        eng::GameObject* building = hp->scene.find(place->name, true);
        ASSERT_NE(building, nullptr);

        // The building's box on the screen.
        eng::UiRect seen{eng::vec2(1e9f), eng::vec2(-1e9f)};
        for (const eng::vec3& corner : buildingBox(*building).corners()) {
            const eng::vec3 p = camera().worldToScreenPoint(corner);
            ASSERT_GT(p.z, 0.0f);
            seen.min = glm::min(seen.min, eng::vec2(p));
            seen.max = glm::max(seen.max, eng::vec2(p));
        }
        auto overlaps = [&](const eng::UiRect& r) {
            return r.min.x < seen.max.x && r.max.x > seen.min.x && r.min.y < seen.max.y &&
                   r.max.y > seen.min.y;
        };
        std::vector<std::pair<std::string, const eng::RectTransform*>> panels;
        for (eng::RectTransform* r : menu->getComponentsInChildren<eng::RectTransform>())
            if (r->gameObject().name() == "Panel") panels.emplace_back("its panel", r);
        ASSERT_FALSE(panels.empty());
        if (game::TutorialManager* t = gm->tutManager.get();
            t && t->bg && t->bg->activeInHierarchy())
            panels.emplace_back("the objective panel", t->bg->getComponent<eng::RectTransform>());
        for (const auto& [what, rect] : panels) {
            const eng::UiRect r = rect->screenRect();
            EXPECT_FALSE(overlaps(r))
                << what << " (" << r.min.x << ", " << r.min.y << " to " << r.max.x << ", "
                << r.max.y << ") lies over the building (" << seen.min.x << ", " << seen.min.y
                << " to " << seen.max.x << ", " << seen.max.y << ")";
        }
    }
}

TEST_F(IslandFraming, MagnifierShowsEachPlaceWithTheLandAroundIt) {
    load();
    for (const content::ObjectiveData& o : data.objectives) {
        if (!o.view) continue;
        SCOPED_TRACE(o.step);
        load();
        eng::GameObject* view = hp->scene.find("PlaceView " + o.step, true);
        ASSERT_NE(view, nullptr);
        view->setActive(true);
        hp->advance(3.0);
        ASSERT_EQ(&camera(), eng::Camera::main(hp->scene));
        expectOutsideEveryModel();
        // The place is its tile, what stands on it and its neighbours around it.
        game::Node& tile = tileAt(*o.view);
        Box place;
        auto addTile = [&](game::Node& n) {
            if (eng::MeshFilter* f = n.meshFilter.get()) {
                const Box b = worldBox(*f);
                place.add(b.lo);
                place.add(b.hi);
            }
        };
        addTile(tile);
        for (const auto& next : tile.connections)
            if (next) addTile(*next);
        expectFramed(place, o.step);
    }
}

}  // namespace
