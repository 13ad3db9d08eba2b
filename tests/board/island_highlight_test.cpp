// The lit tiles of a throw on the shipped island: they stand out from the
// grass, breathe, take a second palette at once, and a tap on one of them
// always starts the walk, whatever the interface shows over it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/island_data.h"
#include "content/island_scene.h"
#include "content/models.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/button.h"
#include "engine/services/audio_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/camera.h"
#include "engine/view/layers.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/camera_movement.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/util/extensions.h"
#include "tests/testing/headless.h"

namespace {

using testing_support::Headless;

class IslandHighlights : public ::testing::Test {
  protected:
    void load(content::IslandData d) {
        data = std::move(d);
        h.scene.input().setScreenSize({540.0f, 960.0f});
        h.load(content::islandScene(data));
        h.advance(2.0);  // past neighbour discovery and the start of play
        gm = game::GameManager::Instance;
        ASSERT_NE(gm, nullptr);
        walker = gm->playerScript.get();
        ASSERT_NE(walker, nullptr);
    }
    static content::IslandData shipped() {
        return content::loadIslandFile(std::string(STEPSTONE_CONTENT_DIR) + "/island.json");
    }
    // What the dice do once they are read: the board lights the reach.
    void throwDice(int steps) {
        gm->stepsTomove = steps;
        walker->RemainMoves = steps;
        walker->checkAvability();
        h.advance(2.0);  // the overview settles
    }
    // A lit plain tile whose tap lands on the tile itself, and where.
    game::Node* litTileOnScreen(eng::vec2& at) {
        eng::Camera* cam = eng::Camera::main(h.scene);
        if (!cam) return nullptr;
        const eng::vec2 screen = h.scene.input().screenSize();
        for (const eng::Ref<game::Node>& r : gm->nodes) {
            game::Node* n = r.get();
            if (!n || !n->isClickable || n->isSpecial) continue;
            const eng::vec3 p = cam->worldToScreenPoint(n->Tpoint->transform().position());
            if (p.z <= 0.0f || p.x < 60.0f || p.x > screen.x - 60.0f || p.y < 250.0f ||
                p.y > screen.y - 250.0f)
                continue;
            const auto hit = h.scene.system<eng::PhysicsWorld>().raycast(
                cam->screenPointToRay(eng::vec2(p)), eng::kFloatMax,
                eng::layerMask(eng::Layer::Ground), true);
            if (!hit || !hit->collider || game::Node::of(*hit->collider) != n) continue;
            at = eng::vec2(p);
            return n;
        }
        return nullptr;
    }
    const eng::MaterialPtr& look(const game::Node& n) const { return n.meshR->material; }
    // A dark open tile whose tap lands on it, and where.
    game::Node* darkTileOnScreen(eng::vec2& at) {
        eng::Camera* cam = eng::Camera::main(h.scene);
        if (!cam) return nullptr;
        const eng::vec2 screen = h.scene.input().screenSize();
        for (const eng::Ref<game::Node>& r : gm->nodes) {
            game::Node* n = r.get();
            if (!n || n->isClickable || n->isObstacle || n == gm->PSnode.get()) continue;
            const eng::vec3 p = cam->worldToScreenPoint(n->Tpoint->transform().position());
            if (p.z <= 0.0f || p.x < 60.0f || p.x > screen.x - 60.0f || p.y < 250.0f ||
                p.y > screen.y - 250.0f)
                continue;
            const auto hit = h.scene.system<eng::PhysicsWorld>().raycast(
                cam->screenPointToRay(eng::vec2(p)), eng::kFloatMax,
                eng::layerMask(eng::Layer::Ground), true);
            if (!hit || !hit->collider || game::Node::of(*hit->collider) != n) continue;
            if (eng::raycastUi(h.scene, eng::vec2(p))) continue;
            at = eng::vec2(p);
            return n;
        }
        return nullptr;
    }

    Headless h;
    content::IslandData data;
    game::GameManager* gm = nullptr;
    game::Follower* walker = nullptr;
};

// On a phone in daylight the reach must read at a glance: the lit grass is far
// from the grass around it, and neither the lit nor the own tile is lost.
TEST_F(IslandHighlights, TheReachStandsOutFromTheGrassAndBreathes) {
    load(shipped());
    throwDice(3);
    game::Node* own = gm->PSnode.get();
    ASSERT_NE(own, nullptr);
    eng::vec2 at{0.0f};
    game::Node* lit = litTileOnScreen(at);
    ASSERT_NE(lit, nullptr);
    ASSERT_EQ(look(*lit), gm->greenLight);
    EXPECT_EQ(look(*own), gm->red);

    const eng::vec3 grass(content::palette::kGrass);
    auto onGrass = [&](eng::vec4 tint) { return glm::clamp(grass * eng::vec3(tint), 0.0f, 1.0f); };
    EXPECT_GT(glm::distance(onGrass(gm->highlights.reach), grass), 0.4f)
        << "lit grass reads as grass";
    EXPECT_GT(glm::distance(onGrass(gm->highlights.own), onGrass(gm->highlights.reach)), 0.4f);

    // Over one period the lit tiles brighten and come back; the own tile stays.
    const float period = gm->highlightPulse.period;
    ASSERT_GT(gm->highlightPulse.amount, 0.0f);
    float low = 1e9f, high = -1e9f;
    const eng::vec4 ownColour = gm->red->color;
    const double end = h.scene.time().time + period;
    while (h.scene.time().time < end) {
        h.frame();
        const float level = gm->greenLight->color.b;
        low = std::min(low, level);
        high = std::max(high, level);
        EXPECT_EQ(gm->red->color, ownColour);
    }
    EXPECT_GT(high - low, 0.25f * gm->highlights.reach.b) << "the reach does not pulse";
    EXPECT_NEAR(low, gm->highlights.reach.b, 0.05f) << "it rests at the palette's colour";
}

// A second palette (colour-blind play) is one call, and the tiles already lit
// take it in the same frame.
TEST_F(IslandHighlights, ASecondPaletteRecoloursTheLitBoardAtOnce) {
    content::IslandData d = shipped();
    d.pulse.amount = 0.0f;
    game::HighlightPalette second{"second",
                                  {0.2f, 0.2f, 3.5f, 1.0f},
                                  {3.5f, 3.5f, 0.2f, 1.0f},
                                  {0.1f, 0.1f, 0.1f, 1.0f},
                                  {3.0f, 0.0f, 3.0f, 1.0f}};
    d.palettes.push_back(second);
    load(std::move(d));
    throwDice(3);
    eng::vec2 at{0.0f};
    game::Node* lit = litTileOnScreen(at);
    ASSERT_NE(lit, nullptr);
    game::Node* own = gm->PSnode.get();

    EXPECT_FALSE(gm->useHighlightPalette("none such")) << "an unknown name changes nothing";
    EXPECT_EQ(gm->highlights.name, "standard");
    ASSERT_TRUE(gm->useHighlightPalette("second"));
    h.frame();
    EXPECT_EQ(look(*lit)->color, second.reach);
    EXPECT_EQ(look(*own)->color, second.own);
    EXPECT_EQ(gm->refusedMat->color, second.refused);
}

// A tap out of reach is answered: the tile flashes and shakes its head with a
// short buzz, then looks as before, and the choice stays open.
TEST_F(IslandHighlights, ATapOutOfReachSaysNoAndLeavesTheChoiceOpen) {
    load(shipped());
    throwDice(2);
    eng::vec2 at{0.0f};
    game::Node* far = darkTileOnScreen(at);
    ASSERT_NE(far, nullptr) << "no tile out of reach on the screen";
    const eng::MaterialPtr resting = look(*far);
    eng::Transform& body = far->child->transform();
    const float restX = body.localPosition().x;
    eng::AudioSystem& mixer = h.scene.system<eng::AudioSystem>();
    const size_t sounds = mixer.played().size();

    h.tap(at);
    EXPECT_EQ(look(*far), gm->refusedMat) << "no flash";
    float widest = 0.0f;
    for (int i = 0; i < 12; ++i) {
        widest = std::max(widest, std::abs(body.localPosition().x - restX));
        h.frame();
    }
    EXPECT_GT(widest, 0.1f) << "no wiggle";
    const auto& log = mixer.played();
    EXPECT_TRUE(std::any_of(log.begin() + static_cast<long>(sounds), log.end(),
                            [](const eng::PlayRecord& r) { return r.clip == "no"; }))
        << "no sound";
    h.advance(game::Node::kRefuseSeconds);
    EXPECT_EQ(look(*far), resting);
    EXPECT_FLOAT_EQ(body.localPosition().x, restX);
    EXPECT_TRUE(walker->waypoints.empty()) << "a tap out of reach walks nowhere";
    EXPECT_TRUE(gm->camMoveScript->isActiveAndEnabled()) << "the choice is still open";
    eng::vec2 litAt{0.0f};
    EXPECT_NE(litTileOnScreen(litAt), nullptr) << "the reach went dark";
}

// The press on a lit tile brings up the recentre button; when the button lies
// over that tile the release lands on it. A press and release on one lit tile
// is still the tap that starts the walk.
TEST_F(IslandHighlights, ATapOnALitTileUnderTheRecentreButtonStartsTheWalk) {
    load(shipped());
    throwDice(5);
    eng::vec2 at{0.0f};
    game::Node* lit = litTileOnScreen(at);
    ASSERT_NE(lit, nullptr);
    game::CameraMovement* cam = gm->camMoveScript.get();
    ASSERT_NE(cam, nullptr);
    eng::GameObject* button = cam->resetButton.get();
    ASSERT_NE(button, nullptr);

    // Wherever the layout puts the button, slide it over the tile: the rule
    // must hold for any tile the button may cover.
    button->setActive(true);
    h.frame();
    auto* rect = button->getComponent<eng::RectTransform>();
    const eng::UiRect laidOut = rect->screenRect();
    rect->anchoredPosition += (at - laidOut.center()) / (laidOut.size() / rect->sizeDelta);
    button->setActive(false);
    h.frame();

    h.press(at);
    h.frame();
    ASSERT_TRUE(button->activeSelf()) << "the press shows the button";
    ASSERT_TRUE(rect->screenRect().contains(at)) << "the case needs the button under the finger";
    ASSERT_TRUE(game::Extensions::IsPointerOverGameObject(h.scene));
    h.release(at);
    h.frame();
    EXPECT_EQ(walker->targetNode.get(), lit) << "the release went to the button";
    EXPECT_FALSE(walker->waypoints.empty());
    EXPECT_FALSE(cam->isPress) << "nor did the button recentre the view";
}

// A press that starts on the button itself still recentres: only releases of
// presses that began on a tile go to the board.
TEST_F(IslandHighlights, ThePressAndReleaseOnTheButtonStillRecentres) {
    load(shipped());
    throwDice(5);
    game::CameraMovement* cam = gm->camMoveScript.get();
    eng::GameObject* button = cam->resetButton.get();
    // As a drag leaves it.
    button->setActive(true);
    h.frame();
    const eng::vec2 centre = button->getComponent<eng::RectTransform>()->screenRect().center();
    h.tap(centre);
    EXPECT_FALSE(button->activeSelf()) << "the button took its own tap, and put itself away";
    EXPECT_TRUE(walker->waypoints.empty()) << "no walk from a tap on the button";
}

// The recentre button comes up beside the play screen's own buttons while the
// player is choosing; a finger meant for one of them must never land on it.
TEST_F(IslandHighlights, TheRecentreButtonCoversNoOtherButton) {
    load(shipped());
    throwDice(5);
    game::CameraMovement* cam = gm->camMoveScript.get();
    ASSERT_NE(cam, nullptr);
    eng::GameObject* button = cam->resetButton.get();
    ASSERT_NE(button, nullptr);
    button->setActive(true);
    h.frame();
    const eng::UiRect mine = button->getComponent<eng::RectTransform>()->screenRect();
    int others = 0;
    for (eng::Button* b : h.scene.findObjectsOfType<eng::Button>()) {
        if (&b->gameObject() == button) continue;
        const auto* rect = b->gameObject().getComponent<eng::RectTransform>();
        if (!rect) continue;
        ++others;
        const eng::UiRect r = rect->screenRect();
        const bool apart = r.max.x < mine.min.x || mine.max.x < r.min.x || r.max.y < mine.min.y ||
                           mine.max.y < r.min.y;
        EXPECT_TRUE(apart) << b->gameObject().name() << " lies under the recentre button";
    }
    EXPECT_GT(others, 0) << "the play screen shows its buttons while the player chooses";
}

}  // namespace
