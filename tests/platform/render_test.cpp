// Offscreen pictures of small hand-made frames, checked pixel by pixel.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/offscreen_renderer.h"
#include "engine/platform/platform_error.h"
#include "engine/view/mesh_builders.h"

using namespace eng;

namespace {

// Width and height of the pictures. Test coordinates such as 8, 32 and 56 are chosen for this
// size.
constexpr int kSize = 64;

// Shares one renderer among all tests of the suite, since making an OpenGL context and its
// programs for each would be slow. Its caches therefore live on from test to test, while the
// upload and cull counts in stats() describe the latest frame.
class Render : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The reason is kept rather than acted on here: SetUp skips each test with it when no
        // renderer was made.
        reason_ = OffscreenContext::unavailableReason();
        if (reason_.empty()) {
            // Pixels are checked as the passes draw them: no smoothing after.
            RendererOptions options;
            options.shadowMapSize = 1024;
            options.edgeSmoothing = 0;
            offscreen_ = std::make_unique<OffscreenRenderer>(options);
        }
    }
    // Destroys the renderer while the suite is being closed, not during the destruction of static
    // objects at program exit.
    static void TearDownTestSuite() { offscreen_.reset(); }

    void SetUp() override {
        if (!offscreen_) GTEST_SKIP() << "no offscreen OpenGL on this machine: " << reason_;
    }

    static PixelImage render(const RenderFrame& f) { return offscreen_->render(f); }
    static const RenderStats& stats() { return offscreen_->renderer().stats(); }

    // A frame looking from `eye` at `target`, without fog.
    static RenderFrame looking(vec3 eye, vec3 target, vec3 up = vec3(0, 1, 0)) {
        RenderFrame f;
        f.width = kSize;
        f.height = kSize;
        // Both fog distances lie past the far plane at 200, so fog cannot tint what a test draws.
        f.fogStart = 1000.0f;
        f.fogEnd = 2000.0f;
        RenderView v;
        v.view = glm::lookAt(eye, target, up);
        // At distance 5 half the picture is 5 * tan(25 degrees) = 2.33 world units high, so one
        // unit there covers about 13.7 of the 64 pixels.
        v.projection = glm::perspective(glm::radians(50.0f), 1.0f, 0.1f, 200.0f);
        v.eye = eye;
        f.views.push_back(v);
        return f;
    }

    // Stores the addresses of the mesh and the material, so both must outlive every frame that
    // holds the item.
    static DrawItem item(const Mesh& mesh, const Material& material, vec3 at = vec3(0.0f),
                         int layer = 0) {
        DrawItem d;
        d.mesh = &mesh;
        d.material = &material;
        d.model = glm::translate(mat4(1.0f), at);
        d.layer = layer;
        return d;
    }

    // Where a world point lands in the picture, in screen pixels from the bottom-left.
    static glm::ivec2 project(const RenderView& v, vec3 world) {
        // Follows the path of a vertex: clip space, division by w, then -1..1 mapped to 0..64. The
        // point looked at has ndc 0 and lands on pixel 32. The point must be in front of the
        // camera, and one on the right or top edge gives 64, just outside the picture.
        const vec4 clip = v.projection * v.view * vec4(world, 1.0f);
        const vec2 ndc = vec2(clip) / clip.w;
        return glm::ivec2((ndc * 0.5f + 0.5f) * static_cast<float>(kSize));
    }

    static inline std::string reason_;
    static inline std::unique_ptr<OffscreenRenderer> offscreen_;
};

vec4 centre(const PixelImage& image) {
    return image.atScreen(kSize / 2, kSize / 2);
}

// Compares red, green and blue and leaves alpha out. The default tolerance of 0.04 is about 10
// steps of an 8-bit channel.
bool near(vec4 a, vec4 b, float tolerance = 0.04f) {
    return glm::all(glm::lessThanEqual(glm::abs(vec3(a) - vec3(b)), vec3(tolerance)));
}

::testing::AssertionResult isColour(vec4 seen, vec4 expected, float tolerance = 0.04f) {
    if (near(seen, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "saw (" << seen.r << ", " << seen.g << ", " << seen.b << ") expected (" << expected.r
           << ", " << expected.g << ", " << expected.b << ")";
}

float brightness(vec4 c) {
    return (c.r + c.g + c.b) / 3.0f;
}

}  // namespace

TEST_F(Render, ARedBoxInFrontOfTheCameraIsRedAtTheCentreAndSkyAround) {
    const Mesh box = makeBox(vec3(1.0f));
    const MaterialPtr red = makeMaterial("red", vec4(1, 0, 0, 1));
    RenderFrame f = looking({0, 0, 5}, {0, 0, 0});
    f.sunDirection = vec3(0.3f, -0.4f, -1.0f);  // from behind the camera
    f.items.push_back(item(box, *red));
    const PixelImage image = render(f);
    ASSERT_EQ(image.width, kSize);
    ASSERT_EQ(image.height, kSize);
    const vec4 c = centre(image);
    EXPECT_GT(c.r, 0.5f);
    EXPECT_LT(c.g, 0.1f);
    EXPECT_LT(c.b, 0.1f);
    // Corners show the sky, which is bluish.
    const vec4 corner = image.at(1, 1);
    EXPECT_GT(corner.b, corner.r);
}

TEST_F(Render, AMaterialChangeIsSeenInTheNextFrameWithoutUploadingAgain) {
    const Mesh box = makeBox(vec3(1.0f));
    const MaterialPtr material = makeMaterial("tile", vec4(1, 0, 0, 1));
    // Unlit, the centre shows the material's colour itself, so it can be compared with an exact
    // value.
    material->unlit = true;
    RenderFrame f = looking({0, 0, 5}, {0, 0, 0});
    f.items.push_back(item(box, *material));
    EXPECT_TRUE(isColour(centre(render(f)), vec4(1, 0, 0, 1)));
    material->color = vec4(0, 1, 0, 1);
    EXPECT_TRUE(isColour(centre(render(f)), vec4(0, 1, 0, 1)));
    // The counts are those of the second render: the changed colour was seen although the box was
    // not sent again.
    EXPECT_EQ(stats().meshUploads, 0);
}

TEST_F(Render, AnEditedMeshIsUploadedAgainOnlyWhenTouched) {
    Mesh box = makeBox(vec3(1.0f), vec4(1, 0, 0, 1));
    // White leaves the vertex colours as they are, so the picture tells which version of the
    // vertices was drawn.
    const MaterialPtr plain = makeMaterial("plain", vec4(1.0f));
    plain->unlit = true;
    RenderFrame f = looking({0, 0, 5}, {0, 0, 0});
    f.items.push_back(item(box, *plain));
    EXPECT_TRUE(isColour(centre(render(f)), vec4(1, 0, 0, 1)));
    EXPECT_EQ(stats().meshUploads, 1);
    render(f);
    EXPECT_EQ(stats().meshUploads, 0);

    for (Vertex& v : box.vertices) v.color = vec4(0, 0, 1, 1);
    // Marks the edit of the vertices. It has to come before the next render, which then sends the
    // mesh once more.
    box.touch();
    EXPECT_TRUE(isColour(centre(render(f)), vec4(0, 0, 1, 1)));
    EXPECT_EQ(stats().meshUploads, 1);
}

TEST_F(Render, AMeshIsUploadedOnlyOnceSomethingDrawsIt) {
    // One box in view, one behind the camera that casts no shadow: only the
    // first is sent, until the camera turns round to the other.
    const Mesh front = makeBox(vec3(1.0f));
    const Mesh behind = makeBox(vec3(1.0f));
    const MaterialPtr red = makeMaterial("red", vec4(1, 0, 0, 1));
    red->unlit = true;
    RenderFrame f = looking({0, 0, 5}, {0, 0, 0});
    f.items.push_back(item(front, *red));
    // The camera stands at z = 5 and looks toward -z, so z = 12 is behind it.
    f.items.push_back(item(behind, *red, vec3(0, 0, 12)));
    f.items[1].castsShadow = false;
    render(f);
    EXPECT_EQ(stats().meshUploads, 1);
    EXPECT_EQ(stats().itemsCulled, 1);
    // The same camera turned round, with the same items. The first box is already held, so the one
    // upload expected is that of the second.
    RenderFrame back = looking({0, 0, 5}, {0, 0, 12});
    back.items = f.items;
    EXPECT_TRUE(isColour(centre(render(back)), vec4(1, 0, 0, 1)));
    EXPECT_EQ(stats().meshUploads, 1);
    // Both meshes are held by now, so turning back costs no upload.
    render(f);
    EXPECT_EQ(stats().meshUploads, 0);
}

TEST_F(Render, EitherWindingIsDrawnAndLitTheSame) {
    const Mesh box = makeBox(vec3(1.0f));
    Mesh flipped = box;
    // Swapping the last two corners reverses a triangle: 0, 1, 2 becomes 0, 2, 1. The vertices and
    // their normals stay as they are, so any change in the light would come from the winding
    // alone.
    for (size_t i = 0; i + 2 < flipped.indices.size(); i += 3) {
        std::swap(flipped.indices[i + 1], flipped.indices[i + 2]);
    }
    const MaterialPtr grey = makeMaterial("grey", vec4(0.8f, 0.8f, 0.8f, 1));
    RenderFrame f = looking({1.5f, 2.0f, 5}, {0, 0, 0});
    f.sunDirection = vec3(-0.3f, -0.5f, -1.0f);  // from behind the camera
    f.items.push_back(item(box, *grey));
    const vec4 normal = centre(render(f));
    f.items[0].mesh = &flipped;
    const vec4 reversed = centre(render(f));
    EXPECT_GT(brightness(normal), 0.5f);
    EXPECT_TRUE(isColour(reversed, normal, 0.02f));
}

TEST_F(Render, AViewDrawsOnlyTheLayersInItsMask) {
    const Mesh box = makeBox(vec3(1.0f));
    const MaterialPtr red = makeMaterial("red", vec4(1, 0, 0, 1));
    red->unlit = true;
    RenderFrame f = looking({0, 0, 5}, {0, 0, 0});
    f.items.push_back(item(box, *red, vec3(0.0f), 3));
    // Sets every bit but that of layer 3, the layer of the box, so the item is counted as culled.
    // The mask further down is the opposite: that one bit alone.
    f.views[0].cullingMask = ~(1 << 3);
    EXPECT_FALSE(isColour(centre(render(f)), vec4(1, 0, 0, 1)));
    EXPECT_EQ(stats().itemsCulled, 1);
    f.views[0].cullingMask = 1 << 3;
    EXPECT_TRUE(isColour(centre(render(f)), vec4(1, 0, 0, 1)));
}

TEST_F(Render, AnOverlayViewDrawsOverThePreviousPicture) {
    const Mesh box = makeBox(vec3(1.0f));
    const MaterialPtr red = makeMaterial("red", vec4(1, 0, 0, 1));
    const MaterialPtr blue = makeMaterial("blue", vec4(0, 0, 1, 1));
    red->unlit = blue->unlit = true;
    RenderFrame f = looking({0, 0, 5}, {0, 0, 0});
    f.views[0].cullingMask = 1 << 0;
    // Copied after the camera is set up, so both views look from the same place. With clear off
    // the second one must leave the first one's picture standing.
    RenderView overlay = f.views[0];
    overlay.clear = false;
    overlay.cullingMask = 1 << 5;
    f.views.push_back(overlay);
    f.items.push_back(item(box, *red, vec3(0.0f), 0));
    // Layer 5 is seen by the overlay alone and layer 0 by the first view alone, so finding both
    // colours proves that both views were drawn.
    f.items.push_back(item(box, *blue, vec3(-1.6f, 0, 0), 5));
    const PixelImage image = render(f);
    EXPECT_TRUE(isColour(centre(image), vec4(1, 0, 0, 1)));
    // Takes z = 0.5, the front face of the box, since perspective would put its centre elsewhere.
    // At depth 4.5 this gives pixel column 7.
    const glm::ivec2 left = project(f.views[0], vec3(-1.6f, 0, 0.5f));
    EXPECT_TRUE(isColour(image.atScreen(left.x, left.y), vec4(0, 0, 1, 1)));
}

TEST_F(Render, TransparentItemsBlendFarthestFirstWhateverTheirOrder) {
    const Mesh quad = makeBox(vec3(2.0f, 2.0f, 0.01f));
    const Mesh backdrop = makeBox(vec3(6.0f, 6.0f, 0.01f));
    const MaterialPtr white = makeMaterial("white", vec4(1.0f));
    const MaterialPtr blue = makeMaterial("blue", vec4(0, 0, 1, 0.5f));
    const MaterialPtr green = makeMaterial("green", vec4(0, 1, 0, 0.5f));
    white->unlit = blue->unlit = green->unlit = true;
    RenderFrame f = looking({0, 0, 5}, {0, 0, 0});
    // Listed nearest first: drawn in this order the green would end on top.
    f.items.push_back(item(quad, *blue, vec3(0, 0, 1)));
    f.items.push_back(item(quad, *green, vec3(0, 0, 0)));
    f.items.push_back(item(backdrop, *white, vec3(0, 0, -1)));
    // The wrong order would show: blue first and then green gives (0.25, 0.75, 0.5), far outside
    // the tolerance used below.
    const vec4 c = centre(render(f));
    // White, then green at half, then blue at half: (0.25, 0.5, 0.75).
    EXPECT_TRUE(isColour(c, vec4(0.25f, 0.5f, 0.75f, 1), 0.03f));
}

TEST_F(Render, AnObjectCastsASoftShadowOnTheGround) {
    const Mesh ground = makePlane(vec2(12.0f));
    const Mesh box = makeBox(vec3(1.0f));
    const MaterialPtr white = makeMaterial("white", vec4(0.9f, 0.9f, 0.9f, 1));
    // Looking straight down; the sun slants toward +x, so the box's shadow lies
    // one unit to its right.
    RenderFrame f = looking({0, 9, 0}, {0, 0, 0}, {0, 0, -1});
    f.sunDirection = vec3(1, -1, 0);
    f.items.push_back(item(ground, *white));
    // The ground only receives the shadow here.
    f.items.back().castsShadow = false;
    f.items.push_back(item(box, *white, vec3(0, 1.5f, 0)));
    const PixelImage image = render(f);
    // The sun moves along x as fast as it falls, so the middle of the box at height 1.5 throws its
    // shadow on x = 1.5. From above, the box itself hides the ground only to about x = 0.64.
    const glm::ivec2 shadowed = project(f.views[0], vec3(1.5f, 0, 0));
    const glm::ivec2 open = project(f.views[0], vec3(-2.5f, 0, 0));
    const float dark = brightness(image.atScreen(shadowed.x, shadowed.y));
    const float lit = brightness(image.atScreen(open.x, open.y));
    EXPECT_LT(dark, 0.8f * lit) << "shadow " << dark << " open ground " << lit;
    // The ground the sun reaches on the far side is lit too.
    const glm::ivec2 other = project(f.views[0], vec3(-1.5f, 0, 2.5f));
    EXPECT_NEAR(brightness(image.atScreen(other.x, other.y)), lit, 0.03f);
}

// The depths of casters that stand still are kept between frames and only the
// moving ones are drawn anew: every picture must be the one a renderer that
// draws the frame for the first time makes.
TEST_F(Render, StillShadowsAreReusedAndThePictureStaysTheSame) {
    const Mesh ground = makePlane(vec2(12.0f));
    const Mesh box = makeBox(vec3(1.0f));
    const Mesh ball = makeBox(vec3(0.6f));
    const MaterialPtr white = makeMaterial("white", vec4(0.9f, 0.9f, 0.9f, 1));
    // Looking straight down, the up vector must not be y: it would be parallel to the view and
    // lookAt could not form a sideways axis.
    RenderFrame f = looking({0, 9, 0}, {0, 0, 0}, {0, 0, -1});
    f.sunDirection = vec3(1, -1, 0.3f);
    f.items.push_back(item(ground, *white));  // a caster too: it fixes the light's box
    f.items.push_back(item(box, *white, vec3(-1.5f, 1.5f, 0)));
    f.items.push_back(item(ball, *white, vec3(1.0f, 1.0f, -2.0f)));
    RendererOptions options;
    options.shadowMapSize = 1024;
    // A renderer of its own instead of the suite's, so that the first step really is the first
    // frame and no depths are kept yet.
    OffscreenRenderer cached(options);
    // Draws the same frame with the long-lived renderer and with one made just for this step, then
    // compares all bytes. Differences of up to 2 of 255 are let pass as rounding. The size check
    // returns from the lambda only, so later steps still run.
    auto sameAsFresh = [&](const char* when) {
        const PixelImage seen = cached.render(f);
        OffscreenRenderer fresh(options);
        const PixelImage expected = fresh.render(f);
        ASSERT_EQ(seen.rgba.size(), expected.rgba.size());
        int differing = 0;
        for (size_t i = 0; i < seen.rgba.size(); ++i) {
            differing += std::abs(int(seen.rgba[i]) - int(expected.rgba[i])) > 2;
        }
        EXPECT_EQ(differing, 0) << when;
    };
    // The kept depths hold the casters that stand still. They are drawn anew whenever that set
    // changes: when the ball starts to move it must leave the map, which costs one frame without
    // reuse, and while it keeps moving the map without it serves again. The box starting to move
    // changes the set once more.
    struct Step {
        const char* what;
        vec3 ball;
        vec3 box;
        int reused;  // whether the still casters' depths came from an earlier frame
    } steps[] = {
        {"first frame", {1.0f, 1.0f, -2.0f}, {-1.5f, 1.5f, 0}, 0},
        {"all still once: drawn into the kept map", {1.0f, 1.0f, -2.0f}, {-1.5f, 1.5f, 0}, 0},
        {"nothing moved", {1.0f, 1.0f, -2.0f}, {-1.5f, 1.5f, 0}, 1},
        {"the ball starts moving", {1.5f, 1.0f, -1.5f}, {-1.5f, 1.5f, 0}, 0},
        {"the ball moves on", {2.0f, 1.0f, -1.0f}, {-1.5f, 1.5f, 0}, 1},
        {"and on", {2.5f, 1.0f, 0.0f}, {-1.5f, 1.5f, 0}, 1},
        {"the box moves too", {3.0f, 1.0f, 0.5f}, {-1.0f, 1.5f, 1.0f}, 0},
    };
    for (const Step& step : steps) {
        // Positions are written in every step, also unchanged ones: a caster counts as still by
        // where it is, not by whether its matrix was assigned.
        f.items[1].model = glm::translate(mat4(1.0f), step.box);
        f.items[2].model = glm::translate(mat4(1.0f), step.ball);
        sameAsFresh(step.what);
        EXPECT_EQ(cached.renderer().stats().stillShadowReuses, step.reused) << step.what;
    }
}

TEST_F(Render, FarGeometryFadesIntoTheFog) {
    const Mesh box = makeBox(vec3(30.0f));
    const MaterialPtr red = makeMaterial("red", vec4(1, 0, 0, 1));
    red->unlit = true;
    RenderFrame f = looking({0, 0, 100}, {0, 0, 0});
    // The front face is at z = 15, 85 away from the camera and well past the fog's end at 50, so
    // nothing of the red may be left.
    f.fogStart = 10.0f;
    f.fogEnd = 50.0f;
    f.fogColor = vec3(0.2f, 0.9f, 0.3f);
    f.items.push_back(item(box, *red));
    EXPECT_TRUE(isColour(centre(render(f)), vec4(0.2f, 0.9f, 0.3f, 1)));
}

TEST_F(Render, TheSkyRunsFromTheHorizonColourUpToTheTopColour) {
    RenderFrame f = looking({0, 0, 0}, {0, 0, -1});
    f.skyTop = vec3(0, 0, 1);
    f.skyHorizon = vec3(1, 1, 1);
    const PixelImage image = render(f);
    const vec4 top = image.atScreen(kSize / 2, kSize - 1);
    // The camera looks level, so the horizon runs through the middle of the picture; this is the
    // row just above it.
    const vec4 horizon = image.atScreen(kSize / 2, kSize / 2 + 1);
    EXPECT_LT(top.r, horizon.r - 0.2f);
    EXPECT_GT(horizon.r, 0.8f);
}

TEST_F(Render, ParticlesAndWorldCanvasesAreDrawnInTheWorld) {
    RenderFrame f = looking({0, 0, 5}, {0, 0, 0});
    ParticleSprite spark;
    spark.position = vec3(0, 0, 0);
    spark.size = 1.0f;
    spark.color = vec4(1, 0, 1, 1);
    f.particles.push_back(spark);
    // A canvas of 100 x 100 units, one hundredth of a world unit each, to the left.
    RenderFrame::WorldUi canvas;
    // The scale applies first and the move second. The canvas's 100 units become one world unit,
    // so it spans x from -2 to -1 and y from -0.5 to 0.5, and its middle is the point (-1.5, 0)
    // looked up below.
    canvas.model = glm::scale(glm::translate(mat4(1.0f), vec3(-2.0f, -0.5f, 0)), vec3(0.01f));
    UiQuad q;
    q.min = vec2(0);
    q.max = vec2(100);
    q.color = vec4(1, 1, 0, 1);
    canvas.quads.push_back(q);
    f.worldUi.push_back(canvas);
    const PixelImage image = render(f);
    EXPECT_TRUE(isColour(centre(image), vec4(1, 0, 1, 1)));
    const glm::ivec2 board = project(f.views[0], vec3(-1.5f, 0, 0));
    EXPECT_TRUE(isColour(image.atScreen(board.x, board.y), vec4(1, 1, 0, 1)));
}

TEST_F(Render, AnInterfaceQuadCoversItsPixelsAndLeavesTheRest) {
    // A sphere: its indices, unlike a box's, do not follow the quads' pattern.
    const Mesh ball = makeSphere(0.8f, 9, 6);
    const MaterialPtr red = makeMaterial("red", vec4(1, 0, 0, 1));
    RenderFrame f = looking({0, 0, 5}, {0, 0, 0});
    f.items.push_back(item(ball, *red));
    const PixelImage before = render(f);
    UiQuad q;
    q.min = vec2(8, 8);
    q.max = vec2(24, 40);
    q.color = vec4(1, 1, 0, 1);
    f.ui.push_back(q);
    const PixelImage after = render(f);
    // The lower bounds belong to the quad and the upper ones do not: from 8 to 24 the last column
    // covered is 23, and from 8 to 40 the last row is 39. The second list takes pixels just past
    // those edges.
    for (const glm::ivec2 p : {glm::ivec2(8, 8), glm::ivec2(16, 24), glm::ivec2(23, 39)}) {
        EXPECT_TRUE(isColour(after.atScreen(p.x, p.y), vec4(1, 1, 0, 1))) << p.x << "," << p.y;
    }
    for (const glm::ivec2 p : {glm::ivec2(7, 20), glm::ivec2(24, 20), glm::ivec2(16, 40),
                               glm::ivec2(32, 32), glm::ivec2(60, 60)}) {
        // Compared exactly, since a quad beside a pixel must not change it at all.
        EXPECT_EQ(after.atScreen(p.x, p.y), before.atScreen(p.x, p.y)) << p.x << "," << p.y;
    }
    // Drawing the interface leaves the world's meshes as they were.
    f.ui.clear();
    EXPECT_EQ(render(f).rgba, before.rgba);
}

TEST_F(Render, ATexturedQuadShowsItsTextureUpright) {
    // Rows bottom to top: red, green / blue, white.
    auto texture = std::make_shared<Texture>();
    texture->name = "checker";
    texture->width = texture->height = 2;
    // Without smoothing each of the four texels fills a flat square of 32 x 32 pixels, and the
    // points 8 and 56 lie well inside them.
    texture->smooth = false;
    texture->pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    RenderFrame f = looking({0, 0, 5}, {0, 0, 0});
    UiQuad q;
    q.max = vec2(kSize);
    q.texture = texture.get();
    q.color = vec4(1.0f);
    f.ui.push_back(q);
    const PixelImage image = render(f);
    EXPECT_TRUE(isColour(image.atScreen(8, 8), vec4(1, 0, 0, 1)));
    EXPECT_TRUE(isColour(image.atScreen(56, 8), vec4(0, 1, 0, 1)));
    EXPECT_TRUE(isColour(image.atScreen(8, 56), vec4(0, 0, 1, 1)));
    EXPECT_TRUE(isColour(image.atScreen(56, 56), vec4(1, 1, 1, 1)));
    EXPECT_EQ(stats().textureUploads, 1);
    // The renderer is shared by the suite, so this also shows that no texture of an earlier test
    // is still held.
    EXPECT_EQ(offscreen_->renderer().cachedTextures(), 1u);
}

TEST_F(Render, ACoverageTextureTintsTheQuadWithItsAlpha) {
    // One byte a texel, rows bottom to top: full, none / half, full.
    auto texture = std::make_shared<Texture>();
    texture->name = "glyphs";
    texture->width = texture->height = 2;
    texture->smooth = false;
    texture->format = TextureFormat::Coverage8;
    texture->pixels = {255, 0, 128, 255};
    RenderFrame f = looking({0, 0, 5}, {0, 0, 0});
    // The background is made one plain blue, so that it can be told how much of the red quad
    // covers it. A coverage of 128 is about half and gives (0.5, 0, 0.5).
    f.skyTop = f.skyHorizon = f.fogColor = vec3(0, 0, 1);
    UiQuad q;
    q.max = vec2(kSize);
    q.texture = texture.get();
    q.color = vec4(1, 0, 0, 1);
    f.ui.push_back(q);
    const PixelImage image = render(f);
    EXPECT_TRUE(isColour(image.atScreen(8, 8), vec4(1, 0, 0, 1)));
    EXPECT_TRUE(isColour(image.atScreen(56, 8), vec4(0, 0, 1, 1)));
    EXPECT_TRUE(isColour(image.atScreen(8, 56), vec4(0.5f, 0, 0.5f, 1)));
    EXPECT_TRUE(isColour(image.atScreen(56, 56), vec4(1, 0, 0, 1)));
    // The next quad's plain texture is read as colour again.
    UiQuad plain;
    // Covers the middle of the picture and has no texture. It comes after the coverage quad, so a
    // texture mode left switched on would spoil its green.
    plain.min = vec2(24);
    plain.max = vec2(40);
    plain.color = vec4(0, 1, 0, 1);
    f.ui.push_back(plain);
    EXPECT_TRUE(isColour(centre(render(f)), vec4(0, 1, 0, 1)));
}

TEST_F(Render, ATextureThatKeepsNoPixelsIsDrawnFromTheGlWhileItLives) {
    auto texture = std::make_shared<Texture>();
    texture->name = "sheet";
    texture->width = texture->height = 2;
    texture->smooth = false;
    // Lets the renderer take the pixel data at the upload, after which the copy held by OpenGL is
    // the only one.
    texture->keepPixels = false;
    for (int i = 0; i < 4; ++i) texture->pixels.insert(texture->pixels.end(), {0, 255, 0, 255});
    RenderFrame f = looking({0, 0, 5}, {0, 0, 0});
    UiQuad q;
    q.max = vec2(kSize);
    q.texture = texture.get();
    q.color = vec4(1.0f);
    f.ui.push_back(q);
    EXPECT_TRUE(isColour(centre(render(f)), vec4(0, 1, 0, 1)));
    EXPECT_TRUE(texture->pixels.empty()) << "the renderer took the pixels";

    // Long undrawn, it stays: it could not be uploaded again.
    const RenderFrame without = looking({0, 0, 5}, {0, 0, 0});
    // Many frames without the texture, enough that a cache dropping whatever goes undrawn for long
    // would have let it go.
    for (int i = 0; i < 320; ++i) offscreen_->renderer().draw(without);
    EXPECT_TRUE(isColour(centre(render(f)), vec4(0, 1, 0, 1)));
    EXPECT_EQ(stats().textureUploads, 0);

    // Another renderer cannot draw it and says which and why.
    {
        RendererOptions options;
        options.edgeSmoothing = 0;
        // A second renderer has no copy of this texture, and the pixels to make one from are gone.
        OffscreenRenderer other(options);
        try {
            other.render(f);
            // Reached only when render did not throw; without it the test would pass silently in
            // that case.
            ADD_FAILURE() << "a texture without pixels was drawn";
        } catch (const PlatformError& e) {
            EXPECT_NE(std::string(e.what()).find("'sheet' gave its pixels"), std::string::npos)
                << e.what();
        }
    }

    // Gone, its GL copy goes at the next frame.
    const size_t held = offscreen_->renderer().cachedTextures();
    // The quad in f still points at the freed texture. Until it is given another one further down,
    // f must not be drawn, which is why the next render uses the frame without it.
    texture.reset();
    render(without);
    EXPECT_EQ(offscreen_->renderer().cachedTextures(), held - 1);

    // Nothing can tell whether a texture outside a shared pointer still
    // lives: it keeps its pixels.
    Texture plain;
    plain.name = "plain";
    plain.width = plain.height = 1;
    plain.keepPixels = false;
    plain.pixels = {255, 0, 0, 255};
    f.ui[0].texture = &plain;
    // Drawn like any other texture, yet its four bytes are still there afterwards although
    // keepPixels is off.
    EXPECT_TRUE(isColour(centre(render(f)), vec4(1, 0, 0, 1)));
    EXPECT_EQ(plain.pixels.size(), 4u);
}

TEST_F(Render, ASmoothTextureDrawnSmallShowsTheMeanOfItsTexels) {
    // A checkerboard of black and white texels, of even and odd sizes, drawn
    // on a quad a few pixels wide: only complete, averaged smaller levels
    // give the grey between (a texture missing a level samples as black).
    struct Case {
        int width, height;
        TextureFormat format;
    };
    // The sizes pick out the awkward halvings: 37 x 23 is odd both ways, and 1 x 16 has one side
    // that cannot shrink further. A row of 45 one-byte texels is no multiple of four, the row
    // alignment OpenGL assumes unless told otherwise.
    const Case cases[] = {{64, 64, TextureFormat::Rgba8},
                          {37, 23, TextureFormat::Rgba8},
                          {1, 16, TextureFormat::Rgba8},
                          {45, 64, TextureFormat::Coverage8}};
    for (const Case& c : cases) {
        auto texture = std::make_shared<Texture>();
        texture->name = "checker";
        texture->width = c.width;
        texture->height = c.height;
        texture->format = c.format;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const uint8_t v = (x + y) % 2 ? 255 : 0;
                if (c.format == TextureFormat::Coverage8) {
                    texture->pixels.push_back(v);
                } else {
                    texture->pixels.insert(texture->pixels.end(), {v, v, v, 255});
                }
            }
        }
        RenderFrame f = looking({0, 0, 5}, {0, 0, 0});
        f.skyTop = f.skyHorizon = f.fogColor = vec3(0.0f);
        UiQuad q;
        // Four pixels wide around the middle, so a 64-texel texture is shrunk 16 times. With a
        // black sky, neither a missing quad nor a black sample can pass for grey.
        q.min = vec2(30);
        q.max = vec2(34);
        q.texture = texture.get();
        f.ui.push_back(q);
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_TRUE(isColour(centre(render(f)), vec4(0.5f, 0.5f, 0.5f, 1), 0.1f));
    }
}

TEST_F(Render, RadialFillDrawsAPieClockwiseFromItsStart) {
    struct Case {
        float fill, start;
        bool topRight, bottomRight, bottomLeft, topLeft;
    };
    // Fill and start are fractions of a full turn, counted clockwise from the top. A quarter from
    // 0.5 starts at the bottom and covers the bottom left; three quarters from 0.25 start at the
    // right and leave out the top right.
    const Case cases[] = {
        {1.0f, 0.0f, true, true, true, true},     {0.5f, 0.0f, true, true, false, false},
        {0.25f, 0.5f, false, false, true, false}, {0.75f, 0.25f, false, true, true, true},
        {0.5f, 0.75f, true, false, false, true},  {0.0f, 0.0f, false, false, false, false},
    };
    for (const Case& c : cases) {
        RenderFrame f = looking({0, 0, 5}, {0, 0, 0});
        f.skyTop = f.skyHorizon = f.fogColor = vec3(0.0f);
        UiQuad q;
        q.max = vec2(kSize);
        q.color = vec4(1.0f);
        q.radialFill = c.fill;
        q.fillStart = c.start;
        f.ui.push_back(q);
        const PixelImage image = render(f);
        const auto filled = [&](int x, int y) { return brightness(image.atScreen(x, y)) > 0.9f; };
        SCOPED_TRACE("fill " + std::to_string(c.fill) + " from " + std::to_string(c.start));
        // The four points lie in the middle of the quarters, away from the edges of the pie, where
        // a pixel may be partly covered.
        EXPECT_EQ(filled(48, 48), c.topRight);
        EXPECT_EQ(filled(48, 16), c.bottomRight);
        EXPECT_EQ(filled(16, 16), c.bottomLeft);
        EXPECT_EQ(filled(16, 48), c.topLeft);
    }
}

TEST_F(Render, BadFramesAndDataAreRefusedWithTheirName) {
    RenderFrame empty;
    // A frame as constructed, without a view, is refused as a wrong argument, while the broken
    // data below is reported as a PlatformError.
    EXPECT_THROW(render(empty), std::invalid_argument);

    auto texture = std::make_shared<Texture>();
    texture->name = "broken atlas";
    texture->width = 4;
    texture->height = 4;
    // Ten bytes, where 4 x 4 texels of four bytes need 64.
    texture->pixels.assign(10, 0);
    RenderFrame f = looking({0, 0, 5}, {0, 0, 0});
    UiQuad q;
    q.max = vec2(10);
    q.texture = texture.get();
    f.ui.push_back(q);
    try {
        render(f);
        ADD_FAILURE() << "a short texture was drawn";
    } catch (const PlatformError& e) {
        // The message has to carry the texture's name, so that whoever reads it can find the
        // asset.
        EXPECT_NE(std::string(e.what()).find("broken atlas"), std::string::npos) << e.what();
    }
    // Four bytes a texel where one is expected.
    auto coverage = std::make_shared<Texture>();
    coverage->name = "wide glyphs";
    coverage->width = coverage->height = 2;
    coverage->format = TextureFormat::Coverage8;
    // 2 x 2 x 4 = 16 bytes would be right for a colour texture, but with one byte a texel 4 are
    // expected. Too much data is refused like too little.
    coverage->pixels.assign(16, 255);
    f.ui[0].texture = coverage.get();
    try {
        render(f);
        ADD_FAILURE() << "a coverage texture of colour size was drawn";
    } catch (const PlatformError& e) {
        EXPECT_NE(std::string(e.what()).find("wide glyphs"), std::string::npos) << e.what();
    }

    Mesh mesh = makeBox(vec3(1.0f));
    mesh.name = "bad box";
    // A whole triangle is added, so the number of indices remains a multiple of three and the
    // index beyond the vertices is the one thing wrong with the mesh.
    mesh.indices.push_back(9999);
    mesh.indices.push_back(0);
    mesh.indices.push_back(1);
    const MaterialPtr m = makeMaterial("m", vec4(1.0f));
    RenderFrame g = looking({0, 0, 5}, {0, 0, 0});
    g.items.push_back(item(mesh, *m));
    try {
        render(g);
        ADD_FAILURE() << "a mesh with a stray index was drawn";
    } catch (const PlatformError& e) {
        EXPECT_NE(std::string(e.what()).find("bad box"), std::string::npos) << e.what();
    }
}

TEST_F(Render, OpenGlEsDrawsTheSamePicture) {
    const std::string why = OffscreenContext::unavailableReason(OffscreenContext::Api::Es3);
    if (!why.empty()) GTEST_SKIP() << "no offscreen OpenGL ES 3.0 here: " << why;

    // A bit of every pass: shadowed ground, a lit box, a see-through pane,
    // a particle, a world canvas and a half-filled interface quad.
    const Mesh ground = makePlane(vec2(12.0f));
    const Mesh box = makeBox(vec3(1.0f));
    const Mesh pane = makeBox(vec3(1.5f, 1.5f, 0.02f));
    const MaterialPtr grass = makeMaterial("grass", vec4(0.4f, 0.8f, 0.3f, 1));
    const MaterialPtr red = makeMaterial("red", vec4(0.9f, 0.2f, 0.2f, 1));
    const MaterialPtr glass = makeMaterial("glass", vec4(0.3f, 0.5f, 1.0f, 0.4f));
    RenderFrame f = looking({2, 4, 6}, {0, 0.5f, 0});
    f.sunDirection = vec3(0.5f, -1.0f, -0.3f);
    f.items.push_back(item(ground, *grass));
    f.items.push_back(item(box, *red, vec3(0, 0.5f, 0)));
    f.items.push_back(item(pane, *glass, vec3(-1.0f, 1.0f, 1.5f)));
    f.particles.push_back({vec3(1.5f, 1.5f, 0.0f), 0.6f, vec4(1, 1, 0, 0.8f)});
    UiQuad q;
    q.min = vec2(4);
    q.max = vec2(28);
    q.color = vec4(1, 0.5f, 0, 1);
    q.radialFill = 0.6f;
    f.ui.push_back(q);

    const PixelImage desktop = render(f);
    RendererOptions options;
    options.shadowMapSize = 1024;
    options.edgeSmoothing = 0;
    // Same shadow map size and smoothing as the suite's renderer, so the API is what differs
    // between the two pictures.
    OffscreenRenderer es(options, OffscreenContext::Api::Es3);
    const PixelImage mobile = es.render(f);
    ASSERT_EQ(mobile.rgba.size(), desktop.rgba.size());
    int differing = 0;
    for (size_t i = 0; i < desktop.rgba.size(); ++i) {
        // Counts the colour bytes more than 8 of 255 apart; smaller differences are put down to
        // rounding between the two APIs.
        differing += std::abs(int(desktop.rgba[i]) - int(mobile.rgba[i])) > 8;
    }
    // Up to one byte in a hundred may differ, here 163 of 64 * 64 * 4 = 16384, which leaves room
    // for edges that fall on other pixels.
    EXPECT_LE(differing, static_cast<int>(desktop.rgba.size() / 100));
    // And the picture is not blank on either.
    EXPECT_TRUE(isColour(mobile.atScreen(16, 22), vec4(1, 0.5f, 0, 1)));
}

TEST(RenderSmoothing, StepsAlongAnEdgeAreBlendedAndFlatAreasKept) {
    if (const std::string why = OffscreenContext::unavailableReason(); !why.empty()) {
        GTEST_SKIP() << "no offscreen OpenGL on this machine: " << why;
    }
    // A white unlit box turned 30 degrees on a black sky: a slanted edge with
    // stair steps when nothing smooths it.
    const Mesh box = makeBox(vec3(1.6f));
    const MaterialPtr white = makeMaterial("white", vec4(1.0f));
    white->unlit = true;
    RenderFrame f;
    f.width = f.height = kSize;
    f.fogStart = 1000.0f;
    f.fogEnd = 2000.0f;
    f.skyTop = f.skyHorizon = f.fogColor = vec3(0.0f);
    RenderView v;
    v.view = glm::lookAt(vec3(0, 0, 5), vec3(0), vec3(0, 1, 0));
    v.projection = glm::perspective(glm::radians(50.0f), 1.0f, 0.1f, 200.0f);
    v.eye = vec3(0, 0, 5);
    f.views.push_back(v);
    DrawItem d;
    d.mesh = &box;
    d.material = white.get();
    d.model = glm::rotate(mat4(1.0f), glm::radians(30.0f), vec3(0, 0, 1));
    d.castsShadow = false;
    f.items.push_back(d);

    // Draws the frame with a new renderer for each setting, as smoothing is chosen when one is
    // made. Multisampling is off because it would blend the edge too and hide what the smoothing
    // does.
    auto picture = [&](int smoothing, OffscreenContext::Api api) {
        RendererOptions options;
        options.edgeSmoothing = smoothing;
        options.msaaSamples = 0;
        OffscreenRenderer r(options, api);
        EXPECT_EQ(r.renderer().edgeSmoothing(), smoothing == 1);
        return r.render(f);
    };
    // Counts the pixels that are neither box nor sky, by their red byte: the picture is black and
    // white, so one channel in four is enough.
    auto between = [](const PixelImage& image) {
        int n = 0;
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            n += image.rgba[i] > 20 && image.rgba[i] < 235;
        }
        return n;
    };
    const PixelImage hard = picture(0, OffscreenContext::Api::DesktopCore);
    const PixelImage soft = picture(1, OffscreenContext::Api::DesktopCore);
    EXPECT_EQ(between(hard), 0) << "without smoothing every pixel is box or sky";
    EXPECT_GT(between(soft), 40) << "the edge's steps get the shades between";
    // Inside the box and out in the sky nothing changes.
    for (const glm::ivec2 p : {glm::ivec2(32, 32), glm::ivec2(2, 2), glm::ivec2(61, 61)}) {
        EXPECT_EQ(soft.atScreen(p.x, p.y), hard.atScreen(p.x, p.y)) << p.x << "," << p.y;
    }
    if (OffscreenContext::unavailableReason(OffscreenContext::Api::Es3).empty()) {
        const PixelImage mobile = picture(1, OffscreenContext::Api::Es3);
        int differing = 0;
        for (size_t i = 0; i < soft.rgba.size(); ++i) {
            differing += std::abs(int(soft.rgba[i]) - int(mobile.rgba[i])) > 8;
        }
        EXPECT_LE(differing, static_cast<int>(soft.rgba.size() / 100));
    }
}

// The start screen: a plain opaque quad over the whole picture, the world
// behind it, one quad under it and one over it.
RenderFrame coveredFrame(vec4 cover) {
    // Static for the same reason as any mesh behind a draw item: the returned frame points at
    // them.
    static const Mesh ground = makePlane(vec2(12.0f));
    static const Mesh box = makeBox(vec3(1.0f));
    static const MaterialPtr grass = makeMaterial("grass", vec4(0.4f, 0.8f, 0.3f, 1));
    RenderFrame f;
    f.width = f.height = kSize;
    RenderView v;
    v.view = glm::lookAt(vec3(2, 4, 6), vec3(0), vec3(0, 1, 0));
    v.projection = glm::perspective(glm::radians(50.0f), 1.0f, 0.1f, 200.0f);
    v.eye = vec3(2, 4, 6);
    f.views.push_back(v);
    for (const Mesh* mesh : {&ground, &box}) {
        DrawItem d;
        d.mesh = mesh;
        d.material = grass.get();
        f.items.push_back(d);
    }
    f.particles.push_back({vec3(0, 1.5f, 0), 0.6f, vec4(1, 1, 0, 1)});
    UiQuad under;
    under.min = vec2(0);
    under.max = vec2(40);
    under.color = vec4(1, 0, 0, 1);
    f.ui.push_back(under);
    // The position in the list counts, as quads are drawn in order: 0 lies under the cover, 1 is
    // the cover and 2 lies over it. The test of what is no cover changes ui[1] and relies on this.
    UiQuad screen;
    screen.max = vec2(kSize);
    screen.color = cover;
    f.ui.push_back(screen);
    UiQuad over;
    over.min = vec2(24);
    over.max = vec2(40);
    over.color = vec4(1, 1, 1, 1);
    f.ui.push_back(over);
    return f;
}

TEST(RenderFirstFrame, UnderACoverOnlyTheCoverAndWhatIsOverItAreDrawnAndTheNextFrameDrawsAll) {
    if (const std::string why = OffscreenContext::unavailableReason(); !why.empty()) {
        GTEST_SKIP() << "no offscreen OpenGL on this machine: " << why;
    }
    const vec4 blue(0.2f, 0.6f, 0.9f, 1.0f);
    const RenderFrame f = coveredFrame(blue);
    RendererOptions options;
    options.msaaSamples = 0;
    // Smoothing is on, yet the first frame is expected to come out unsmoothed, which the check of
    // every pixel below would reveal.
    options.edgeSmoothing = 1;
    OffscreenRenderer r(options);

    const PixelImage first = r.render(f);
    // Nothing of the world is drawn in the first frame, as none of it could be seen; the quad
    // under the cover is left out as well.
    EXPECT_EQ(r.renderer().stats().itemsDrawn, 0);
    EXPECT_EQ(r.renderer().stats().shadowDrawCalls, 0);
    EXPECT_EQ(r.renderer().stats().drawCalls, 1) << "the cover and the quad over it, in one run";
    // Only the two colours, not smoothed into each other at the quad's edges.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The quad over the cover runs from 24 up to but not including 40, both ways.
            const bool inside = x >= 24 && x < 40 && y >= 24 && y < 40;
            // The tolerance of 0.005 is little more than one step of 255, so even a slight blend
            // at the quad's edge fails.
            ASSERT_TRUE(isColour(first.atScreen(x, y), inside ? vec4(1.0f) : blue, 0.005f))
                << x << "," << y;
        }
    }

    // Still under the cover, the next frame draws everything (its shaders are
    // made while nothing shows) and looks the same but for the smoothing.
    const PixelImage second = r.render(f);
    // The ground and the box: behind the cover the world is now drawn in full.
    EXPECT_EQ(r.renderer().stats().itemsDrawn, 2);
    EXPECT_GT(r.renderer().stats().shadowDrawCalls, 0);
    // Points inside flat colour, the middle one 8 pixels from the nearest edge of the quad, since
    // smoothing may alter the pixels along that edge.
    for (const glm::ivec2 p : {glm::ivec2(2, 2), glm::ivec2(32, 32), glm::ivec2(60, 10)}) {
        EXPECT_EQ(second.atScreen(p.x, p.y), first.atScreen(p.x, p.y)) << p.x << "," << p.y;
    }
}

TEST(RenderFirstFrame, WhatDoesNotHideEverythingIsNoCover) {
    if (const std::string why = OffscreenContext::unavailableReason(); !why.empty()) {
        GTEST_SKIP() << "no offscreen OpenGL on this machine: " << why;
    }
    // A fully opaque white texel, so the textured case hides just as much as the plain one. It is
    // still expected not to count as a cover.
    auto white = std::make_shared<Texture>();
    white->name = "white";
    white->width = white->height = 1;
    white->pixels = {255, 255, 255, 255};
    struct Case {
        const char* what;
        // A plain function pointer, which a lambda can become only when it captures nothing; the
        // texture is therefore handed over as an argument.
        void (*change)(UiQuad&, const Texture*);
    };
    // Each row spoils a single property of a quad that would otherwise be a cover, most of them by
    // the smallest step that matters, such as one pixel or a hundredth.
    const Case cases[] = {
        {"see-through", [](UiQuad& q, const Texture*) { q.color.a = 0.99f; }},
        {"a pixel short on the right", [](UiQuad& q, const Texture*) { q.max.x -= 1.0f; }},
        {"a pixel short at the top", [](UiQuad& q, const Texture*) { q.max.y -= 1.0f; }},
        {"a pixel in from the left", [](UiQuad& q, const Texture*) { q.min.x = 1.0f; }},
        {"a pixel up from the bottom", [](UiQuad& q, const Texture*) { q.min.y = 1.0f; }},
        {"partly filled", [](UiQuad& q, const Texture*) { q.radialFill = 0.99f; }},
        {"textured", [](UiQuad& q, const Texture* t) { q.texture = t; }},
    };
    for (const Case& c : cases) {
        RenderFrame f = coveredFrame(vec4(0.2f, 0.6f, 0.9f, 1.0f));
        c.change(f.ui[1], white.get());
        RendererOptions options;
        options.edgeSmoothing = 0;
        // Made anew for each case, because leaving out the world concerns the first frame of a
        // renderer.
        OffscreenRenderer r(options);
        r.render(f);
        // Both items drawn means that the first frame took the full path.
        EXPECT_EQ(r.renderer().stats().itemsDrawn, 2) << c.what;
    }
}
