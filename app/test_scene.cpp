/*
 * Builds a small island from generated meshes, with a figure, props, a sun, a camera and a fixed
 * interface. The board is laid out around the origin, and its inner tiles are gathered as free
 * spots, shuffled with the scene's random source and given to the props in that order. Two helpers
 * create the objects, one for meshes in the world and one for rectangles in the interface. The
 * layout therefore follows from the options and the state of the random source on entry.
 */
#include "app/test_scene.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/idle_bob.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "engine/view/camera.h"
#include "engine/view/layers.h"
#include "engine/view/light.h"
#include "engine/view/mesh_builders.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"

namespace app {

using eng::vec3;
using eng::vec4;

namespace {

// The spacing of tile centres. Tile meshes are 0.96 wide, which leaves a gap of 0.04 between
// neighbours.
constexpr float kTile = 1.0f;

// Takes channels from 0 to 255 and gives an opaque colour: 204 becomes 0.8.
vec4 rgb(int r, int g, int b) {
    return vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}

eng::GameObject& place(eng::Scene& scene, const char* name, const eng::MeshPtr& mesh,
                       const eng::MaterialPtr& material, const vec3& position, int layer,
                       eng::GameObject* parent = nullptr) {
    eng::GameObject& o = scene.createObject(name, parent);
    o.transform().setLocalPosition(position);
    o.setLayer(layer);
    o.addComponent<eng::MeshFilter>(mesh);
    o.addComponent<eng::MeshRenderer>(material);
    return o;
}

eng::GameObject& element(eng::Scene& scene, eng::GameObject& parent, const char* name,
                         eng::vec2 anchorMin, eng::vec2 anchorMax, eng::vec2 pivot,
                         eng::vec2 position, eng::vec2 size) {
    eng::GameObject& o = scene.createObject(name, &parent);
    auto& rt = o.addComponent<eng::RectTransform>();
    rt.setAnchors(anchorMin, anchorMax, pivot);
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return o;
}

// A stand-in interface: a bar with the coins, a dice button with a charge ring.
void buildHud(eng::Scene& scene) {
    const eng::SpriteFactory& sprites = scene.system<eng::UiAssets>().sprites();
    eng::GameObject& root = scene.createObject("Hud");
    root.addComponent<eng::RectTransform>();
    root.addComponent<eng::Canvas>();

    // The anchors span the full width, so -72 takes 36 units off each side; the top pivot and -36
    // leave the same margin above.
    eng::GameObject& bar =
        element(scene, root, "TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -36}, {-72, 150});
    auto& barImage = bar.addComponent<eng::Image>(sprites.roundedRect());
    barImage.type = eng::Image::Type::Sliced;
    barImage.setColor(vec4(1.0f, 1.0f, 1.0f, 0.88f));

    eng::GameObject& coin =
        element(scene, bar, "CoinIcon", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {36, 0}, {96, 96});
    coin.addComponent<eng::Image>(sprites.icon(eng::ResourceIcon::Coin)).preserveAspect = true;
    // The icon covers 36 to 132 from the bar's left edge. This text starts at 150 and, being 150
    // narrower than half the bar, ends at the middle.
    eng::GameObject& coins =
        element(scene, bar, "Coins", {0, 0}, {0.5f, 1}, {0, 0.5f}, {150, 0}, {-150, 0});
    auto& coinText = coins.addComponent<eng::Text>("1250");
    coinText.fontSize = 70.0f;
    coinText.bold = true;
    coinText.alignment = eng::TextAnchor::MiddleLeft;
    eng::GameObject& title =
        element(scene, bar, "Title", {0.5f, 0}, {1, 1}, {1, 0.5f}, {-40, 0}, {-40, 0});
    auto& titleText = title.addComponent<eng::Text>("Test island");
    titleText.fontSize = 54.0f;
    titleText.alignment = eng::TextAnchor::MiddleRight;

    eng::GameObject& ring =
        element(scene, root, "DiceCharge", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 90}, {300, 300});
    auto& ringImage = ring.addComponent<eng::Image>(sprites.ring());
    ringImage.type = eng::Image::Type::Filled;
    ringImage.fillMethod = eng::Image::FillMethod::Radial360;
    ringImage.fillOrigin = eng::Image::FillOrigin::Top;
    // 0.7 of a full circle, so 252 degrees of the ring are drawn from the top.
    ringImage.fillAmount = 0.7f;
    ringImage.setColor(vec4(1.0f, 0.85f, 0.2f, 1.0f));
    // A 230 button centred in the 300 ring leaves 35 units around it for the ring to show.
    eng::GameObject& button = element(scene, ring, "DiceButton", {0.5f, 0.5f}, {0.5f, 0.5f},
                                      {0.5f, 0.5f}, {0, 0}, {230, 230});
    button.addComponent<eng::Image>(sprites.circle()).setColor(rgb(255, 128, 48));
    button.addComponent<eng::Button>();
    eng::GameObject& face = element(scene, button, "Face", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                    {0, 0}, {130, 130});
    face.addComponent<eng::Image>(sprites.diceFace(5));
}

}  // namespace

void buildTestScene(eng::Scene& scene, const TestSceneOptions& options) {
    // Zero or negative sizes still give one tile. With fewer than three columns or rows every tile
    // is rim, so no props are placed.
    const int cols = std::max(options.columns, 1);
    const int rows = std::max(options.rows, 1);
    const float halfW = 0.5f * cols * kTile;
    const float halfD = 0.5f * rows * kTile;
    // Colours live in the vertices, so one material serves everything and the
    // renderer can batch by mesh alone.
    const eng::MaterialPtr mat = eng::makeMaterial("vertex colours", vec4(1.0f));

    // Tiles: two greens in a checker, sand on the rim.
    const eng::MeshPtr grassA =
        eng::shareMesh(eng::makeBevelBox({0.96f, 0.3f, 0.96f}, 0.07f, 1, rgb(124, 204, 82)));
    const eng::MeshPtr grassB =
        eng::shareMesh(eng::makeBevelBox({0.96f, 0.3f, 0.96f}, 0.07f, 1, rgb(104, 188, 70)));
    const eng::MeshPtr sand =
        eng::shareMesh(eng::makeBevelBox({0.96f, 0.26f, 0.96f}, 0.07f, 1, rgb(240, 214, 140)));
    eng::GameObject& board = scene.createObject("Board");
    std::vector<vec3> freeSpots;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Tile centres lie evenly about the origin: 5 columns give halfW 2.5 and centres from
            // -2 to 2.
            const vec3 p((c + 0.5f) * kTile - halfW, 0.0f, (r + 0.5f) * kTile - halfD);
            const bool rim = r == 0 || c == 0 || r == rows - 1 || c == cols - 1;
            const eng::MeshPtr& mesh = rim ? sand : ((r + c) % 2 ? grassA : grassB);
            // Sand is 0.04 thinner than grass. Lowering it by 0.02 lines up the undersides at
            // -0.15 and leaves its top at 0.11, a small step below the grass at 0.15.
            place(scene, "Tile", mesh, mat, p - vec3(0, rim ? 0.02f : 0.0f, 0), eng::Layer::Ground,
                  &board);
            if (!rim) freeSpots.push_back(p);
        }
    }

    // The island's rocky base and the sea around it.
    const float radius = std::sqrt(halfW * halfW + halfD * halfD) + 0.4f;
    // The radius is half the board's diagonal plus 0.4: a 6 by 8 board gives 5.4. At 1.2 high and
    // centred on -0.75, the base reaches up to -0.15, where the tiles end.
    const eng::MeshPtr base =
        eng::shareMesh(eng::makeFrustum(radius, radius * 0.7f, 1.2f, 9, rgb(150, 112, 84)));
    place(scene, "IslandBase", base, mat, {0.0f, -0.75f, 0.0f}, eng::Layer::Default);
    const eng::MeshPtr sea = eng::shareMesh(eng::makePlane({400.0f, 400.0f}, 1, rgb(64, 170, 228)));
    eng::GameObject& water = place(scene, "Sea", sea, mat, {0.0f, -0.45f, 0.0f}, eng::Layer::Water);
    water.getComponent<eng::MeshRenderer>()->castsShadow = false;

    // Props on free tiles, away from the middle where the figure stands.
    eng::ModelBuilder tree("tree");
    // Models have their foot at height 0 so they can be set straight on a tile's top: this trunk
    // is 0.5 high and centred at 0.25.
    tree.add(eng::makeCylinder(0.09f, 0.5f, 6), {.position = {0, 0.25f, 0}}, rgb(140, 96, 60))
        .add(eng::makeCone(0.38f, 0.6f, 7), {.position = {0, 0.65f, 0}}, rgb(58, 158, 76))
        .add(eng::makeCone(0.3f, 0.5f, 7), {.position = {0, 0.95f, 0}}, rgb(74, 178, 90));
    const eng::MeshPtr treeMesh = tree.share();
    const eng::MeshPtr rockMesh = eng::shareMesh(eng::makeSphere(0.26f, 6, 4, rgb(150, 156, 168)));
    eng::ModelBuilder hut("hut");
    // The four-sided cone makes a pyramid roof. The door is centred at -0.31, so its 0.02 depth
    // lies just outside the wall face at -0.3.
    hut.add(eng::makeBox({0.7f, 0.5f, 0.6f}), {.position = {0, 0.25f, 0}}, rgb(246, 232, 200))
        .add(eng::makeCone(0.62f, 0.45f, 4),
             {.position = {0, 0.72f, 0}, .eulerDegrees = {0, 45, 0}}, rgb(222, 84, 64))
        .add(eng::makeBox({0.16f, 0.3f, 0.02f}), {.position = {0, 0.15f, -0.31f}},
             rgb(120, 80, 50));
    const eng::MeshPtr hutMesh = hut.share();

    // Aims for (1, -1) but goes no further out than the last inner tile: with 4 columns, halfW -
    // 1.5 gives 0.5 instead of 1.
    const vec3 dieSpot(std::min(1.0f, halfW - 1.5f), 0.0f, std::max(-1.0f, 1.5f - halfD));
    std::vector<vec3> spots;
    for (const vec3& p : freeSpots) {
        // The 0.6 limit is just over half a tile. It drops the centre tile when both counts are
        // odd, and the four tiles centred 0.5 from the origin when both are even.
        const bool middle = std::abs(p.x) < 0.6f && std::abs(p.z) < 0.6f;
        const bool die = std::abs(p.x - dieSpot.x) < 0.6f && std::abs(p.z - dieSpot.z) < 0.6f;
        if (!middle && !die) spots.push_back(p);
    }
    eng::Random& random = scene.random();
    for (size_t i = spots.size(); i > 1; --i) {
        // Swaps each place, from the last down, with a random one at or before it. The draw must
        // exclude i, since spots[i] is past the end on the first pass.
        std::swap(spots[i - 1], spots[static_cast<size_t>(random.range(0, static_cast<int>(i)))]);
    }
    // The top of a grass tile: half its height of 0.3.
    const float top = 0.15f;
    // One prop per tile, so a larger request is cut to the spots there are; zero or less places
    // none.
    const int props = std::min<int>(options.props, static_cast<int>(spots.size()));
    for (int i = 0; i < props; ++i) {
        const vec3 p = spots[static_cast<size_t>(i)] + vec3(0, top, 0);
        eng::GameObject* o = nullptr;
        // The first prop is the hut and each third one after it a rock: 7 props give a hut, four
        // trees and two rocks.
        if (i == 0) {
            o = &place(scene, "Hut", hutMesh, mat, p, eng::Layer::Props);
        } else if (i % 3 == 0) {
            // Flattened to 0.7, the rock is 0.182 from centre to top. Raising the centre by only
            // 0.08 sinks its underside about 0.1 into the tile.
            o = &place(scene, "Rock", rockMesh, mat, p + vec3(0, 0.08f, 0), eng::Layer::Props);
            o->transform().setLocalScale(vec3(1.0f, 0.7f, 0.9f));
        } else {
            o = &place(scene, "Tree", treeMesh, mat, p, eng::Layer::Props);
            // A single draw scales all three axes, which keeps the tree's proportions. Extra or
            // reordered draws here change the props that follow for the same seed.
            o->transform().setLocalScale(vec3(random.range(0.85f, 1.2f)));
        }
        o->transform().setLocalEulerAngles(vec3(0, random.range(0.0f, 360.0f), 0));
    }

    // The figure: a body, a head, a hat, two eyes, bobbing on the middle tile.
    eng::ModelBuilder figure("figure");
    // The eyes at z 0.15 stand just proud of the head, whose surface is near 0.147 there, and make
    // +z the figure's front.
    figure
        .add(eng::makeFrustum(0.2f, 0.14f, 0.42f, 8), {.position = {0, 0.21f, 0}},
             rgb(60, 120, 230))
        .add(eng::makeSphere(0.16f, 8, 6), {.position = {0, 0.56f, 0}}, rgb(255, 214, 170))
        .add(eng::makeCone(0.17f, 0.22f, 8), {.position = {0, 0.78f, 0}}, rgb(236, 64, 72))
        .add(eng::makeBox({0.04f, 0.06f, 0.02f}), {.position = {-0.06f, 0.58f, 0.15f}},
             rgb(30, 30, 40))
        .add(eng::makeBox({0.04f, 0.06f, 0.02f}), {.position = {0.06f, 0.58f, 0.15f}},
             rgb(30, 30, 40));
    eng::GameObject& player =
        place(scene, "Figure", figure.share(), mat, {0.0f, top, 0.0f}, eng::Layer::Characters);
    player.setTag("Player");
    // The position is already set, so the bob takes the tile's top as its rest pose when it
    // starts.
    player.addComponent<IdleBob>();

    // A die resting on its own tile near the figure.
    const eng::MeshPtr die =
        eng::shareMesh(eng::makeBevelBox({0.3f, 0.3f, 0.3f}, 0.05f, 2, rgb(250, 250, 250)));
    // Half the die's height is added to the tile's top, so it rests on the surface.
    eng::GameObject& dieObject =
        place(scene, "Die", die, mat, dieSpot + vec3(0.0f, top + 0.15f, 0.0f), eng::Layer::Dice);
    dieObject.transform().setLocalEulerAngles(vec3(0, 30, 0));

    // The sun, high on the left and a little behind the board, so that shadows
    // fall to the right and toward the camera where they can be seen.
    eng::GameObject& sun = scene.createObject("Sun");
    sun.transform().setRotation(eng::lookRotation(glm::normalize(vec3(0.6f, -1.0f, -0.25f))));
    eng::Light& light = sun.addComponent<eng::Light>();
    light.intensity = 0.72f;
    light.ambient = vec3(0.44f, 0.47f, 0.56f);

    // The camera looks down the board from its near edge, framing it for a portrait screen.
    eng::GameObject& cam = scene.createObject("Main Camera");
    cam.setTag("MainCamera");
    // Width counts about twice as much as depth because a portrait screen is narrow: 5 columns by
    // 9 rows compare 5.375 with 4.95, and the width decides.
    const float reach = std::max(halfW * 2.15f, halfD * 1.1f);
    cam.transform().setPosition(vec3(0.0f, 1.3f * reach + 2.5f, -0.95f * reach - 2.5f));
    // Comes after setPosition because the direction is worked out from where the camera stands.
    cam.transform().lookAt(vec3(0.0f, 0.0f, -0.2f * halfD));
    eng::Camera& camera = cam.addComponent<eng::Camera>();
    camera.fieldOfView = 50.0f;
    // The sea's corners are about 283 units from the centre, so the far plane has to lie well
    // beyond them.
    camera.farClip = 500.0f;

    buildHud(scene);
}

}  // namespace app
