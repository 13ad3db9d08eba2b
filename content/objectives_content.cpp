// The objective panel on the persistent screen, and the chain's records with
// the pointers and place views they bring up.

#include <string>

#include "content/island_scene.h"
#include "content/models.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "engine/motion/animation.h"
#include "engine/motion/animation_clip.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "engine/view/layers.h"
#include "engine/view/mesh_builders.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "engine/view/virtual_camera.h"
#include "game/board/game_manager.h"
#include "game/objectives/tutorial_manager.h"

namespace content {

namespace {

constexpr vec2 kPanelSize{720.0f, 170.0f};
// Above the board's own views (normal 10, overview 20, menus 30).
constexpr int kPlaceViewPriority = 40;

eng::Text& textObject(eng::Scene& s, const std::string& name, GameObject& parent, vec2 pos,
                      vec2 size, float fontSize, eng::TextAnchor align) {
    GameObject& o = uiElement(s, name, parent, {0.5f, 0.5f}, pos, size);
    eng::Text& t = o.addComponent<eng::Text>();
    t.fontSize = fontSize;
    t.alignment = align;
    t.setColor(palette::kWhite);
    t.bold = true;
    t.raycastTarget = false;
    return t;
}

eng::Image& imageObject(eng::Scene& s, const std::string& name, GameObject& parent, vec2 pos,
                        vec2 size, eng::SpritePtr sprite, vec4 color) {
    GameObject& o = uiElement(s, name, parent, {0.5f, 0.5f}, pos, size);
    eng::Image& img = o.addComponent<eng::Image>(std::move(sprite));
    img.setColor(color);
    img.raycastTarget = false;
    return img;
}

// The magnifier: a lens and a handle, with a pulse played when it is pressed.
GameObject& magnifier(eng::Scene& s, GameObject& panel, const eng::SpriteFactory& sprites) {
    GameObject& m =
        uiElement(s, "Magnifier", panel, {1.0f, 0.5f}, {-78.0f, 0.0f}, {124.0f, 124.0f});
    eng::Image& back = m.addComponent<eng::Image>(sprites.circle());
    back.setColor({1.0f, 0.84f, 0.26f, 1.0f});
    imageObject(s, "Lens", m, {-9.0f, 9.0f}, {66.0f, 66.0f}, sprites.ring(),
                {0.18f, 0.20f, 0.34f, 1.0f});
    for (int i = 0; i < 3; ++i) {
        const float step = 9.0f * static_cast<float>(i);
        imageObject(s, "Handle", m, {24.0f + step, -24.0f - step}, {20.0f, 20.0f}, sprites.circle(),
                    {0.18f, 0.20f, 0.34f, 1.0f});
    }
    auto pulse = eng::ClipBuilder("pulse", 0.45f)
                     .scale("", {{0.0f, vec3(1.0f)}, {0.15f, vec3(1.25f)}, {0.45f, vec3(1.0f)}})
                     .build();
    m.addComponent<eng::Animation>(std::vector<eng::AnimationClipPtr>{pulse});
    m.addComponent<eng::Button>();
    return m;
}

// A gold arrow that bobs over a square while its objective is current.
GameObject& pointer(IslandContext& ctx, const std::string& step, GridPos at,
                    const eng::MeshPtr& arrow, const eng::MaterialPtr& mat) {
    eng::Scene& s = ctx.scene;
    GameObject& root = s.createObject("Pointer " + step);
    root.setLayer(Layer::IgnoreRaycast);
    root.transform().setPosition(ctx.top(at) + vec3(0.0f, 5.5f, 0.0f));
    // Leaning away from the board camera, which looks down steeply, so it
    // shows its side and reads as an arrow.
    root.transform().setEulerAngles({30.0f, 0.0f, 0.0f});
    GameObject& body = s.createObject("Arrow", &root);
    body.setLayer(Layer::IgnoreRaycast);
    body.addComponent<eng::MeshFilter>(arrow);
    body.addComponent<eng::MeshRenderer>(mat).castsShadow = false;
    auto bob =
        eng::ClipBuilder("bob", 1.0f)
            .loop()
            .position("Arrow",
                      {{0.0f, vec3(0.0f)}, {0.5f, vec3(0.0f, 1.2f, 0.0f)}, {1.0f, vec3(0.0f)}})
            .build();
    eng::Animation& anim =
        root.addComponent<eng::Animation>(std::vector<eng::AnimationClipPtr>{bob});
    anim.playAutomatically = true;
    root.setActive(false);
    return root;
}

eng::MeshPtr arrowMesh() {
    eng::ModelBuilder m("objective-arrow");
    // Tip at the origin, pointing down; the shaft above it.
    m.add(eng::makeCone(0.9f, 1.4f, 10),
          eng::PartPose{.position = {0.0f, 0.7f, 0.0f}, .eulerDegrees = {180.0f, 0.0f, 0.0f}},
          palette::kGold);
    m.add(eng::makeCylinder(0.34f, 1.9f, 10), eng::PartPose{.position = {0.0f, 2.35f, 0.0f}},
          palette::kGold);
    return m.share();
}

// A still view of a square from the board camera's side.
GameObject& placeView(IslandContext& ctx, const std::string& step, GridPos at) {
    eng::Scene& s = ctx.scene;
    GameObject& focus = s.createObject("ViewFocus " + step);
    // Aimed a little above the square, so the place and its pointer sit
    // below the objective panel.
    focus.transform().setPosition(ctx.top(at) + vec3(0.0f, 4.0f, 0.0f));
    GameObject& v = s.createObject("PlaceView " + step);
    // As far off as the board's own view, so the place shows with the land
    // around it and reads as a spot on the island, not a close-up.
    v.transform().setPosition(ctx.top(at) + vec3(0.0f, 40.0f, -33.0f));
    eng::VirtualCamera& cam = v.addComponent<eng::VirtualCamera>();
    cam.priority = kPlaceViewPriority;
    cam.lookAt = &focus;
    cam.fieldOfView = 45.0f;
    v.setActive(false);
    return v;
}

}  // namespace

void buildObjectives(IslandContext& ctx) {
    // An island without a chain has no panel and no manager: every hint of
    // the game tests for the manager and skips.
    if (!ctx.hud || !ctx.gm || ctx.data.objectives.empty()) return;
    eng::Scene& s = ctx.scene;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();

    // The manager holds the panel, so the panel goes when the chain is over;
    // others hide only the panel, never the manager, whose pauses must run on.
    GameObject& root = s.createObject("Objectives", ctx.hud);
    root.setLayer(Layer::UI);
    eng::RectTransform& rootRect = root.addComponent<eng::RectTransform>();
    rootRect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f}, vec2(0.5f));
    rootRect.sizeDelta = vec2(0.0f);
    game::TutorialManager& tm = root.addComponent<game::TutorialManager>();
    ctx.gm->tutManager = &tm;

    // Right of the stock rows down the left edge, under the coin total and
    // the reward coins that pop beneath it.
    GameObject& panel =
        uiElement(s, "ObjectivePanel", root, {1.0f, 1.0f},
                  {-20.0f - kPanelSize.x * 0.5f, -245.0f - kPanelSize.y * 0.5f}, kPanelSize);
    eng::Image& plate = panel.addComponent<eng::Image>(sprites.roundedRect());
    plate.type = eng::Image::Type::Sliced;
    plate.setColor(palette::kObjectivePanel);
    plate.raycastTarget = false;
    tm.bg = &panel;

    const float textWidth = kPanelSize.x - 180.0f;
    const float textX = -kPanelSize.x * 0.5f + 30.0f + textWidth * 0.5f;
    eng::Text& plain =
        textObject(s, "Text", panel, {textX, 0.0f}, {textWidth, kPanelSize.y - 30.0f}, 48.0f,
                   eng::TextAnchor::MiddleLeft);
    tm.txt = &plain;

    // The bar layout: its parts live under its text, so they come and go with it.
    eng::Text& barText =
        textObject(s, "BarText", panel, {textX, 0.0f}, {textWidth, kPanelSize.y - 36.0f}, 38.0f,
                   eng::TextAnchor::UpperLeft);
    barText.wrap = false;
    GameObject& barLayout = barText.gameObject();
    const float rowY = -32.0f;
    eng::Image& icon = imageObject(s, "Icon", barLayout, {-textWidth * 0.5f + 32.0f, rowY},
                                   {64.0f, 64.0f}, nullptr, vec4(1.0f));
    icon.preserveAspect = true;
    const float barWidth = textWidth - 200.0f;
    const float barX = -textWidth * 0.5f + 80.0f + barWidth * 0.5f;
    eng::Image& back = imageObject(s, "BarBack", barLayout, {barX, rowY}, {barWidth, 40.0f},
                                   sprites.bar(), palette::kBarBack);
    back.type = eng::Image::Type::Sliced;
    eng::Image& fill = imageObject(s, "BarFill", barLayout, {barX, rowY}, {barWidth - 8.0f, 32.0f},
                                   sprites.bar(), palette::kBarFill);
    fill.type = eng::Image::Type::Filled;
    fill.fillMethod = eng::Image::FillMethod::Horizontal;
    fill.fillOrigin = eng::Image::FillOrigin::Left;
    fill.fillAmount = 0.0f;
    const float countsX = barX + barWidth * 0.5f + 60.0f;
    eng::Text& current = textObject(s, "Current", barLayout, {countsX - 30.0f, rowY},
                                    {90.0f, 60.0f}, 40.0f, eng::TextAnchor::MiddleRight);
    textObject(s, "Slash", barLayout, {countsX + 22.0f, rowY}, {24.0f, 60.0f}, 40.0f,
               eng::TextAnchor::MiddleCenter)
        .setText("/");
    eng::Text& total = textObject(s, "Total", barLayout, {countsX + 76.0f, rowY}, {90.0f, 60.0f},
                                  40.0f, eng::TextAnchor::MiddleLeft);
    barLayout.setActive(false);
    tm.txtBar = &barText;
    tm.currTxt = &current;
    tm.totalTxt = &total;
    tm.fillImg = &fill;
    tm.sourceImg = &icon;

    GameObject& mag = magnifier(s, panel, sprites);
    tm.magni = mag.getComponent<eng::Animation>();
    eng::Ref<game::TutorialManager> tmRef(&tm);
    mag.getComponent<eng::Button>()->onClick.add([tmRef] {
        if (game::TutorialManager* t = tmRef.get()) t->showPlace();
    });
    mag.setActive(false);

    const eng::MeshPtr arrow = arrowMesh();
    const eng::MaterialPtr arrowMat = eng::makeMaterial("objective-arrow", vec4(1.0f));
    for (const ObjectiveData& o : ctx.data.objectives) {
        game::Tutorial t;
        t.stepName = o.step;
        t.quote = o.quote;
        if (o.bar) {
            t.txtBar = &barLayout;
        } else {
            t.txtNorm = &plain.gameObject();
        }
        t.itemName = o.item;
        t.TotalCount = o.total;
        t.isSell = o.sell;
        if (o.pointer) t.showObj = &pointer(ctx, o.step, *o.pointer, arrow, arrowMat);
        if (o.view) t.showCam = &placeView(ctx, o.step, *o.view);
        t.notShowStart = !o.viewAtStart;
        if (!o.reveals.empty()) {
            // Hidden until the chain comes to it; the objective shows it.
            if (GameObject* site = s.find(o.reveals + " Site", true)) {
                site->setActive(false);
                t.unlockObj = site;
            }
        }
        tm.tutorial.push_back(t);
    }
}

}  // namespace content
