/*
 * Checks gatherScene, which flattens a live Scene into a RenderFrame of draw items, camera views,
 * sun values and contributed sprites. The tests set up objects in the fixture's scene, gather into
 * the fixture's frame and read its lists. Several gather repeatedly into that same frame, so they
 * also show that old content is replaced and later scene changes are picked up. The last test
 * covers layer names and masks and needs no scene.
 */
#include "engine/view/render_gather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/view/camera.h"
#include "engine/view/layers.h"
#include "engine/view/light.h"
#include "engine/view/mesh_builders.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "tests/testing/headless.h"

using namespace eng;

namespace {

// Stands in for particles and world canvases: adds one sprite at its object.
class Sparkle : public Component, public RenderContributor {
  public:
    // Adds exactly one sprite per call, so the length of the particle list tells how often live
    // contributors were asked.
    void contribute(RenderFrame& frame) const override {
        frame.particles.push_back({transform().position(), 0.5f, vec4(1.0f)});
    }
};

// Draw items hold plain pointers to meshes and materials. The fixture's own box and red keep those
// targets alive while a test reads the frame.
class Gather : public ::testing::Test {
  protected:
    // The position is local, so under a parent at x = 100 a model placed at x = 2 stands at 102.
    // Returns the renderer so that a test can switch it off or reach its object.
    MeshRenderer& addModel(const std::string& name, const vec3& position,
                           GameObject* parent = nullptr) {
        GameObject& o = h.scene.createObject(name, parent);
        o.transform().setLocalPosition(position);
        o.addComponent<MeshFilter>(box);
        return o.addComponent<MeshRenderer>(red);
    }

    // Where the frame's items stand, left to right.
    std::vector<vec3> itemPositions() const {
        std::vector<vec3> out;
        // Column 3 of the model matrix is its translation, the object's place in the world.
        for (const DrawItem& i : frame.items) out.push_back(vec3(i.model[3]));
        // Sorting by x frees the tests from the order in which objects are gathered; they place
        // their models at distinct x values for this.
        std::sort(out.begin(), out.end(), [](const vec3& a, const vec3& b) { return a.x < b.x; });
        return out;
    }

    testing_support::Headless h;
    RenderFrame frame;
    MeshPtr box = shareMesh(makeBox({1, 1, 1}));
    MaterialPtr red = makeMaterial("red", {1, 0, 0, 1});
};

}  // namespace

TEST_F(Gather, ListsLiveRenderersAndSkipsTheRest) {
    GameObject& parent = h.scene.createObject("parent");
    parent.transform().setPosition({100, 0, 0});
    MeshRenderer& live = addModel("live", {1, 0, 0});
    live.gameObject().setLayer(Layer::Props);
    live.castsShadow = false;
    addModel("child", {2, 0, 0}, &parent);
    // Three ways to be hidden: the renderer is disabled, its object is inactive, or an ancestor is
    // inactive.
    addModel("disabled", {3, 0, 0}).setEnabled(false);
    addModel("inactive", {4, 0, 0}).gameObject().setActive(false);
    GameObject& hiddenParent = h.scene.createObject("hidden parent");
    addModel("under an inactive parent", {5, 0, 0}, &hiddenParent);
    hiddenParent.setActive(false);
    // Without a mesh there is nothing to draw, whether the filter is absent or merely empty;
    // neither object may yield an item.
    h.scene.createObject("no filter").addComponent<MeshRenderer>(red);
    GameObject& empty = h.scene.createObject("empty filter");
    empty.addComponent<MeshFilter>();
    empty.addComponent<MeshRenderer>(red);
    // A missing material does not hide the object. It is listed with a white stand-by material,
    // checked further down.
    GameObject& noMaterial = h.scene.createObject("no material");
    noMaterial.transform().setPosition({6, 0, 0});
    noMaterial.addComponent<MeshFilter>(box);
    noMaterial.addComponent<MeshRenderer>();

    gatherScene(h.scene, frame);
    EXPECT_EQ(itemPositions(), (std::vector<vec3>{{1, 0, 0}, {6, 0, 0}, {102, 0, 0}}));
    for (const DrawItem& i : frame.items) {
        EXPECT_EQ(i.mesh, box.get());
        // ASSERT, because the colour check below dereferences the pointer.
        ASSERT_NE(i.material, nullptr);
        if (vec3(i.model[3]) == vec3(1, 0, 0)) {
            EXPECT_EQ(i.material, red.get());
            EXPECT_EQ(i.layer, Layer::Props);
            EXPECT_FALSE(i.castsShadow);
        }
        if (vec3(i.model[3]) == vec3(6, 0, 0)) {
            EXPECT_EQ(i.material->color, vec4(1.0f));
        }
    }

    // What comes back shows again; a second gather does not repeat anything.
    hiddenParent.setActive(true);
    gatherScene(h.scene, frame);
    // The three items from before plus the one at x = 5. Lists that were not cleared would hold
    // seven.
    EXPECT_EQ(frame.items.size(), 4u);
    live.gameObject().setActive(false);
    gatherScene(h.scene, frame);
    EXPECT_EQ(frame.items.size(), 3u);
    // Destroying the parent takes its child at x = 102 along. The removal is expected only once a
    // frame has run.
    h.scene.destroy(parent);
    h.frame();
    gatherScene(h.scene, frame);
    EXPECT_EQ(frame.items.size(), 2u);
}

// Swaps the material, mesh and position between two gathers; the second must show the new ones, so
// nothing may be cached from the first.
TEST_F(Gather, MaterialsAndMeshesAreReadByReference) {
    MeshRenderer& tile = addModel("tile", {0, 0, 0});
    gatherScene(h.scene, frame);
    ASSERT_EQ(frame.items.size(), 1u);
    EXPECT_EQ(frame.items[0].material->color, vec4(1, 0, 0, 1));
    const MaterialPtr yellow = makeMaterial("yellow", {1, 1, 0, 1});
    tile.material = yellow;
    MeshPtr corner = shareMesh(makeCylinder(0.5f, 1.0f, 4));
    tile.gameObject().getComponent<MeshFilter>()->mesh = corner;
    tile.transform().setPosition({0, 2, 0});
    gatherScene(h.scene, frame);
    ASSERT_EQ(frame.items.size(), 1u);
    EXPECT_EQ(frame.items[0].material, yellow.get());
    EXPECT_EQ(frame.items[0].mesh, corner.get());
    EXPECT_EQ(vec3(frame.items[0].model[3]), vec3(0, 2, 0));
}

TEST_F(Gather, ViewsComeInDepthOrderWithTheirMasks) {
    h.scene.input().setScreenSize({720, 1280});
    auto addCamera = [&](const std::string& name, float depth, int mask,
                         CameraClear clear) -> Camera& {
        GameObject& o = h.scene.createObject(name);
        // Placing the camera at x = depth lets the eye position reveal which camera a view came
        // from.
        o.transform().setPosition({depth, 0, 0});
        Camera& c = o.addComponent<Camera>();
        c.depth = depth;
        c.cullingMask = mask;
        c.clear = clear;
        return c;
    };
    // Created before the world camera but with a higher depth, so creation order alone would give
    // the wrong sequence.
    addCamera("interface", 5, layerMask(Layer::UI), CameraClear::DepthOnly);
    Camera& world = addCamera("world", -1, kEverything & ~layerMask(Layer::UI), CameraClear::Sky);
    addCamera("off", 0, kEverything, CameraClear::Sky).setEnabled(false);
    // Ties with the interface camera at depth 5, and must then follow it in order of creation.
    addCamera("same depth, later", 5, layerMask(Layer::Dice), CameraClear::DepthOnly);

    gatherScene(h.scene, frame);
    EXPECT_EQ(frame.width, 720);
    EXPECT_EQ(frame.height, 1280);
    ASSERT_EQ(frame.views.size(), 3u);
    EXPECT_EQ(frame.views[0].eye, vec3(-1, 0, 0));
    // A sky camera clears the colour, while a depth-only one keeps what earlier views drew.
    EXPECT_TRUE(frame.views[0].clear);
    EXPECT_EQ(frame.views[0].cullingMask, world.cullingMask);
    EXPECT_EQ(frame.views[0].view, world.viewMatrix());
    EXPECT_EQ(frame.views[0].projection, world.projectionMatrix());
    EXPECT_EQ(frame.views[1].cullingMask, layerMask(Layer::UI));
    EXPECT_FALSE(frame.views[1].clear);
    EXPECT_EQ(frame.views[2].cullingMask, layerMask(Layer::Dice));
}

TEST_F(Gather, TheFirstLiveLightIsTheSun) {
    gatherScene(h.scene, frame);
    // An untouched frame supplies the expected defaults, so the test need not repeat their values.
    const RenderFrame defaults;
    EXPECT_EQ(frame.sunDirection, defaults.sunDirection) << "no light keeps the default daylight";

    GameObject& sun = h.scene.createObject("sun");
    sun.transform().setEulerAngles({50, 30, 0});
    Light& light = sun.addComponent<Light>();
    light.color = {1.0f, 0.5f, 0.25f};
    light.intensity = 2.0f;
    light.ambient = {0.1f, 0.2f, 0.3f};
    GameObject& moon = h.scene.createObject("moon");
    moon.transform().setEulerAngles({-50, 0, 0});
    moon.addComponent<Light>().intensity = 0.1f;

    gatherScene(h.scene, frame);
    EXPECT_EQ(frame.sunDirection, sun.transform().forward());
    // Colour is multiplied by intensity, (1, 0.5, 0.25) * 2, while ambient arrives unscaled.
    EXPECT_EQ(frame.sunColor, vec3(2.0f, 1.0f, 0.5f));
    EXPECT_EQ(frame.ambient, vec3(0.1f, 0.2f, 0.3f));
    // With the first light off, the next live one takes over. The two have different pitches, so
    // their directions cannot be confused.
    light.setEnabled(false);
    gatherScene(h.scene, frame);
    EXPECT_EQ(frame.sunDirection, moon.transform().forward());
}

TEST_F(Gather, LiveContributorsAddTheirPartAndTheListsStartEmpty) {
    GameObject& a = h.scene.createObject("sparkle");
    a.transform().setPosition({1, 2, 3});
    a.addComponent<Sparkle>();
    h.scene.createObject("disabled sparkle").addComponent<Sparkle>().setEnabled(false);
    GameObject& b = h.scene.createObject("inactive sparkle");
    b.addComponent<Sparkle>();
    b.setActive(false);
    // Leftovers planted in lists that no contributor here fills; the gather has to clear them
    // itself.
    frame.ui.push_back({});
    frame.worldUi.push_back({});

    gatherScene(h.scene, frame);
    ASSERT_EQ(frame.particles.size(), 1u);
    EXPECT_EQ(frame.particles[0].position, vec3(1, 2, 3));
    EXPECT_TRUE(frame.ui.empty());
    EXPECT_TRUE(frame.worldUi.empty());
    // Still one sprite after a second gather: the particle list is emptied before contributors add
    // to it.
    gatherScene(h.scene, frame);
    EXPECT_EQ(frame.particles.size(), 1u);
}

TEST(Layers, NamesAndMasks) {
    EXPECT_EQ(layerFromName("Ignore Raycast"), Layer::IgnoreRaycast);
    EXPECT_EQ(layerFromName("UI"), 5);
    // Names are case-sensitive, and an unknown one yields no value instead of a default layer.
    EXPECT_EQ(layerFromName("ui"), std::nullopt);
    EXPECT_EQ(layerName(Layer::Ground), "Ground");
    EXPECT_EQ(layerName(30), "");
    // Default is bit 0 and UI is bit 5, which together make 0b100001.
    EXPECT_EQ(layerMask(Layer::Default, Layer::UI), 0b100001);
    // Shifting a 32-bit value by 32 or by a negative amount is undefined in C++, so layers outside
    // 0 to 31 must give an empty mask.
    EXPECT_EQ(layerMask(32), 0);
    EXPECT_EQ(layerMask(-1), 0);
    EXPECT_TRUE(maskContains(kEverything, 31));
    EXPECT_FALSE(maskContains(layerMask(Layer::UI), Layer::Default));
}
