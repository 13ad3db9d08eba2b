// Draws a sample screen through the interface gatherer with the software
// rasteriser, writes it as ui_screen.png (and the sprite sheet as
// ui_sprites.png) beside the test for looking at, and checks pixels whose
// colour follows from the widgets' settings.

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "engine/ui/ui_gather.h"
#include "tests/ui/ui_fixture.h"
#include "tests/ui/ui_raster.h"

using namespace eng;
using ui_test::Box;
using ui_test::Raster;
using ui_test::UiScene;

namespace {

const vec4 kBackground(0.12f, 0.16f, 0.22f, 1.0f);
const vec4 kGreen(0.2f, 0.8f, 0.3f, 1.0f);
const vec4 kTrack(0.35f, 0.35f, 0.4f, 1.0f);

// Compares all four channels, alpha included, and each must be within the tolerance. 0.03 is about
// 8 steps of an 8-bit channel.
bool near(vec4 a, vec4 b, float tolerance = 0.03f) {
    return glm::all(glm::lessThan(glm::abs(a - b), vec4(tolerance)));
}

// The constructor lays out the whole screen in units of a 1080 x 1920 canvas shown at 540 x 960.
// Siblings are painted in the order they are created, so moving a block can change what covers
// what. Several positions and colours set here are repeated as sample points in the test and must
// change together with them.
class SampleScreen : public ::testing::Test {
  protected:
    SampleScreen() : ui({540, 960}) {
        UiAssets& assets = ui.scene.system<UiAssets>();
        const SpriteFactory& sprites = assets.sprites();
        Canvas& canvas = ui.canvas();

        // Stretched over the whole canvas with no inset. It is created first, so everything after
        // it is painted on top.
        GameObject& bg = ui.element(canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "Bg");
        bg.addComponent<Image>().setColor(kBackground);

        // HUD row at the top: coin icon and count.
        GameObject& hud =
            ui.element(canvas, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 120}}, "Hud");
        // The row runs from x 20 to 1060 and from y 1780 to 1900: 20 in from both sides and the
        // top.
        Image& hudBg = hud.addComponent<Image>(sprites.roundedRect());
        hudBg.type = Image::Type::Sliced;
        hudBg.setColor({1, 1, 1, 0.15f});
        // Anchored to the middle of the row's left edge, the icon covers 20..110 across.
        GameObject& coin = ui.element(hud, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {90, 90}});
        coin.addComponent<Image>(sprites.icon(ResourceIcon::Coin));
        GameObject& count =
            ui.element(hud, {{0, 0}, {1, 1}, {0, 0.5f}, {130, 0}, {-150, 0}}, "Count");
        // The count's box starts at 130, clear of the icon, and is 1040 - 150 = 890 wide, so it
        // stops 20 short of the row's right end.
        Text& countText = count.addComponent<Text>("1,250 <color=#ffcc00>coins</color>");
        countText.fontSize = 60;
        countText.alignment = TextAnchor::MiddleLeft;
        countText.setColor({1, 1, 1, 1});

        GameObject& title =
            ui.element(canvas, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -170}, {800, 130}}, "Title");
        Text& titleText = title.addComponent<Text>("Level 07");
        titleText.fontSize = 110;
        titleText.bold = true;
        titleText.alignment = TextAnchor::MiddleCenter;
        titleText.setColor({1, 1, 1, 1});
        // Kept so the test can ask for the laid-out box instead of repeating its numbers.
        titleRect = title.getComponent<RectTransform>();

        GameObject& para =
            ui.element(canvas, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -320}, {-120, 240}}, "Para");
        Text& paraText = para.addComponent<Text>(
            "Sell <color=#ffcc00>wood</color> at the <b>market</b> for coins, then open the "
            "next island with them.");
        paraText.fontSize = 48;
        paraText.setColor({0.9f, 0.9f, 0.95f, 1});

        // Progress bar: a track and a fill at 60 %.
        GameObject& track = ui.at(canvas, {100, 1250}, {880, 60}, "Track");
        Image& trackImg = track.addComponent<Image>(sprites.bar());
        trackImg.type = Image::Type::Sliced;
        trackImg.setColor(kTrack);
        GameObject& fill =
            ui.element(track, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "Fill");
        // No sprite is set, so the fill is a plain rectangle cut at 60 % of the track: 100 + 880 *
        // 0.6 = 628. Method and origin stay at their defaults, which the test relies on being left
        // to right.
        Image& fillImg = fill.addComponent<Image>();
        fillImg.type = Image::Type::Filled;
        fillImg.fillAmount = 0.6f;
        fillImg.setColor(kGreen);

        // A ring filled two thirds clockwise from the top.
        GameObject& ring = ui.at(canvas, {100, 830}, {180, 180}, "Ring");
        // The box 100..280 by 830..1010 has its centre at (190, 920), the point the test measures
        // from.
        Image& ringImg = ring.addComponent<Image>(sprites.circle());
        ringImg.type = Image::Type::Filled;
        ringImg.fillMethod = Image::FillMethod::Radial360;
        ringImg.fillOrigin = Image::FillOrigin::Top;
        ringImg.fillAmount = 2.0f / 3.0f;
        ringImg.setColor({1, 0.6f, 0.1f, 1});

        GameObject& hand = ui.at(canvas, {420, 830}, {180, 180}, "Hand");
        hand.addComponent<Image>(sprites.hand());
        GameObject& arrow = ui.at(canvas, {740, 850}, {150, 150}, "Arrow");
        arrow.addComponent<Image>(sprites.arrow(ArrowDirection::Right))
            .setColor({1, 0.9f, 0.2f, 1});

        // Buttons: one live, one not interactable.
        for (int i = 0; i < 2; ++i) {
            GameObject& b =
                ui.at(canvas, {100 + i * 460.0f, 1050}, {420, 150}, i == 0 ? "Roll" : "Locked");
            Image& img = b.addComponent<Image>(sprites.roundedRect());
            img.type = Image::Type::Sliced;
            // Both buttons get the same green, so a difference in the drawn colour comes from the
            // button's state.
            img.setColor(kGreen);
            Button& button = b.addComponent<Button>();
            // Index 0 stays live and index 1 is locked; the test uses the same indices.
            button.setInteractable(i == 0);
            // The label is a child of the button, so it is painted over the button's image and
            // stretched to its box.
            GameObject& label = ui.element(b, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
            Text& t = label.addComponent<Text>(i == 0 ? "Roll" : "Locked");
            t.fontSize = 64;
            t.bold = true;
            t.alignment = TextAnchor::MiddleCenter;
            t.setColor({1, 1, 1, 1});
            buttons[i] = b.getComponent<RectTransform>();
        }

        // Icons and dice faces in grids.
        GameObject& icons = ui.at(canvas, {60, 560}, {960, 250}, "Icons");
        GridLayoutGroup& iconGrid = icons.addComponent<GridLayoutGroup>();
        // Nine cells need 9 * 96 + 8 * 10 = 944 of the 960 available, so the icons fit in one row.
        iconGrid.cellSize = {96, 96};
        iconGrid.spacing = {10, 10};
        for (ResourceIcon ic : {ResourceIcon::Log, ResourceIcon::Stone, ResourceIcon::Apple,
                                ResourceIcon::IronOre, ResourceIcon::Plank, ResourceIcon::Brick,
                                ResourceIcon::IronBar, ResourceIcon::Pie, ResourceIcon::Coin}) {
            // The 1 x 1 box is a placeholder: the group gives each child its cell's place and
            // size.
            ui.at(icons, {0, 0}, {1, 1}).addComponent<Image>(sprites.icon(ic));
        }
        GameObject& dice = ui.at(canvas, {60, 200}, {960, 330}, "Dice");
        GridLayoutGroup& diceGrid = dice.addComponent<GridLayoutGroup>();
        // Seven dice to a row take 7 * 110 + 6 * 12 = 842; an eighth would need 964, more than the
        // 960 available.
        diceGrid.cellSize = {110, 110};
        diceGrid.spacing = {12, 12};
        diceGrid.childAlignment = TextAnchor::UpperCenter;
        // Faces are numbered from 1, and the upper limit is itself a face, hence the <=.
        for (int v = 1; v <= SpriteFactory::kMaxDiceFace; ++v) {
            ui.at(dice, {0, 0}, {1, 1}).addComponent<Image>(sprites.diceFace(v));
        }
    }

    Raster draw() {
        RenderFrame frame;
        gatherUi(ui.scene, frame);
        // The raster must be the size of the scene's screen, since the gathered quads are already
        // in pixels. Opaque black lies under the interface, so an area the background failed to
        // cover would show.
        Raster r(540, 960, vec4(0, 0, 0, 1));
        r.draw(frame.ui);
        return r;
    }
    // 0.5 is the scale of this 540 x 960 screen and would have to change with it. The y value is
    // not flipped, so rows count up from the bottom as on the canvas. Casting cuts to the pixel
    // that contains the point.
    vec4 pixelAtCanvas(const Raster& r, vec2 canvasPoint) const {
        const vec2 p = canvasPoint * 0.5f;
        return r.at(int(p.x), int(p.y));
    }

    UiScene ui;
    RectTransform* titleRect = nullptr;
    // Points into the scene held by ui, which owns the objects; valid as long as those objects are
    // not destroyed.
    RectTransform* buttons[2] = {};
};

TEST_F(SampleScreen, DrawsFillsTintsAndText) {
    const Raster r = draw();
    // Written before the colour checks, so the picture is there to look at when one of them fails.
    ASSERT_TRUE(r.writePng("ui_screen.png"));
    const Texture& sheet = *ui.scene.system<UiAssets>().sprites().texture();
    // Mid grey lies behind the sheet so that both white and dark sprites stand out from it.
    Raster sprites(sheet.width, sheet.height, vec4(0.5f, 0.5f, 0.5f, 1));
    // Only the far corner and the texture are set; the rest keeps the quad's defaults, which have
    // to show the whole sheet unchanged.
    UiQuad whole;
    whole.max = vec2(sheet.width, sheet.height);
    whole.texture = &sheet;
    sprites.draw(whole);
    ASSERT_TRUE(sprites.writePng("ui_sprites.png"));

    // Bar: filled 60 % of 880 from x = 100.
    EXPECT_TRUE(near(pixelAtCanvas(r, {100 + 880 * 0.3f, 1280}), kGreen));
    // The samples are at x 364 and 804, on either side of the fill's end at 628, and y 1280 is
    // halfway up the bar.
    EXPECT_TRUE(near(pixelAtCanvas(r, {100 + 880 * 0.8f, 1280}), kTrack));
    // Ring: two thirds clockwise from the top covers the right and the
    // bottom, not the upper left (between 8 and 12 o'clock).
    const vec2 c(190, 920);
    // Must match the colour given to the ring in the constructor.
    const vec4 orange(1, 0.6f, 0.1f, 1);
    EXPECT_TRUE(near(pixelAtCanvas(r, c + vec2(60, 0)), orange));         // 3 o'clock
    EXPECT_TRUE(near(pixelAtCanvas(r, c + vec2(0, -60)), orange));        // 6 o'clock
    // This point is about 64 from the centre, inside the circle's radius of 90, so it shows the
    // background only because the slice leaves it out.
    EXPECT_TRUE(near(pixelAtCanvas(r, c + vec2(-45, 45)), kBackground));  // 10:30
    // The locked button is dimmed: darker and blended into the background.
    const vec4 live = pixelAtCanvas(r, buttons[0]->canvasRect().min + vec2(30, 30));
    // 30 in from the corner is past the rounding and away from the centred label, so the sample
    // hits plain button colour.
    const vec4 locked = pixelAtCanvas(r, buttons[1]->canvasRect().min + vec2(30, 30));
    // The live button must show its green unchanged, which also makes it a fair base for the
    // comparison below.
    EXPECT_TRUE(near(live, kGreen));
    EXPECT_LT(locked.g, live.g - 0.2f);
    // The title's white glyphs are inside its box, some of them lit.
    const UiRect title = titleRect->canvasRect();
    int lit = 0;
    // A step of 2 canvas units is one pixel, so this reads about 400 neighbouring pixels along the
    // middle of the title.
    for (float x = title.min.x; x < title.max.x; x += 2) {
        // The background's red is only 0.12, so a value above 0.9 means the pixel is nearly
        // covered by a white glyph.
        if (pixelAtCanvas(r, {x, title.center().y}).r > 0.9f) ++lit;
    }
    // The limit is a loose lower bound: it shows that text was drawn without depending on exact
    // glyph shapes.
    EXPECT_GT(lit, 20);
}

}  // namespace
