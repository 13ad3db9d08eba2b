// The exchange: a building whose converter stands over it while the player is
// there. A bar with a handle is dragged sideways to choose how many bundles to
// give; the round button beside it converts. Hint hands show the drag, then
// the tap, the first time.

#include <string>

#include "content/island_scene.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_assets.h"
#include "engine/view/layers.h"
#include "game/economy/convert_resource.h"
#include "game/economy/shop.h"
#include "game/economy/slider_obj.h"

namespace content {

namespace {

// World units per canvas unit: the panel reads from the board's camera.
constexpr float kUnit = 0.02f;
constexpr vec2 kPanelSize{340.0f, 210.0f};
// The bar's centre; the marker runs over it from SliderObj::kMarkStart.
constexpr vec2 kBarAt{-36.0f, -40.0f};
constexpr vec2 kGoAt{118.0f, -40.0f};

// A plain object under the panel at a canvas point, for the tap areas and the
// counts: seen from the camera, canvas x grows to the right while the
// object's own x grows to the left.
GameObject& atCanvasPoint(eng::Scene& s, const std::string& name, GameObject& panel, vec2 p) {
    GameObject& o = s.createObject(name, &panel);
    o.transform().setLocalPosition({-p.x * kUnit, p.y * kUnit, 0.05f});
    return o;
}

eng::TextMesh& count(eng::Scene& s, const std::string& name, GameObject& panel, vec2 p) {
    GameObject& o = atCanvasPoint(s, name, panel, p);
    eng::TextMesh& t = o.addComponent<eng::TextMesh>("0");
    t.characterSize = 0.9f;
    t.bold = true;
    return t;
}

}  // namespace

void buildConverter(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const Placement* at = buildingOf(ctx.data, "converter");
    if (!at) return;
    GameObject* building = s.find(at->name, true);
    if (!building) return;
    const ConverterData& deal = ctx.data.converter;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();

    // As at the market, the trigger stays inside its tile and covers the stand spot.
    const float reach = ctx.data.pitch * 0.7f;
    triggerBox(*building, vec3(reach, 3.0f, reach), {0.0f, 1.5f, 0.0f});
    game::Shop& shop = building->addComponent<game::Shop>();
    shop.Tpoint = &standSpot(s, at->name + "Stand", *building, ctx.top(at->at));

    GameObject& name = worldCanvas(s, "Name", *building, {0.0f, 6.5f, 0.0f}, {300.0f, 90.0f});
    uiPicture(s, "Plate", name, {0.0f, 0.0f}, {300.0f, 90.0f}, sprites.roundedRect(),
              palette::kShadeDeep)
        .type = eng::Image::Type::Sliced;
    uiLabel(s, "Text", name, {0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 90.0f}, at->name, 52.0f,
            palette::kWhite);
    shop.nameCanvas = &name;

    GameObject& converter = s.createObject("Converter", building);
    shop.converter = &converter;
    GameObject& panel = worldCanvas(s, "Panel", converter, {0.0f, 7.5f, 0.0f}, kPanelSize);
    panel.getComponent<eng::Canvas>()->worldUnitsPerUnit = kUnit;
    uiPicture(s, "Plate", panel, {0.0f, 0.0f}, kPanelSize, sprites.roundedRect(),
              palette::kShadeDeep)
        .type = eng::Image::Type::Sliced;
    // What a bundle gives and takes: "3 stone -> 1 iron", the counts following the slider.
    uiPicture(s, "GiveIcon", panel, {-120.0f, 45.0f}, {64.0f, 64.0f},
              sprites.icon(iconOf(deal.give)), palette::kWhite);
    uiPicture(s, "Arrow", panel, {0.0f, 45.0f}, {48.0f, 48.0f},
              sprites.arrow(eng::ArrowDirection::Right), palette::kWhite);
    uiPicture(s, "TakeIcon", panel, {60.0f, 45.0f}, {64.0f, 64.0f}, sprites.icon(iconOf(deal.take)),
              palette::kWhite);

    eng::Image& bar =
        uiPicture(s, "Bar", panel, kBarAt, {190.0f, 26.0f}, sprites.bar(), palette::kSliderTrack);
    eng::Image& fill =
        uiPicture(s, "Fill", panel, kBarAt, {182.0f, 18.0f}, sprites.bar(), palette::kGold);
    fill.type = eng::Image::Type::Filled;
    fill.fillMethod = eng::Image::FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    // The marker's x is set from the slider along the bar.
    GameObject& mark = uiElement(s, "Mark", panel, eng::vec2(0.5f),
                                 {game::SliderObj::kMarkStart, kBarAt.y}, {44.0f, 44.0f});
    eng::Image& handle = uiPicture(s, "Handle", mark, {0.0f, 0.0f}, {44.0f, 44.0f},
                                   sprites.circle(), palette::kWhite);
    eng::Image& go =
        uiPicture(s, "Go", panel, kGoAt, {72.0f, 72.0f}, sprites.circle(), palette::kBuy);
    uiLabel(s, "GoText", go.gameObject(), {0.5f, 0.5f}, {0.0f, 0.0f}, {72.0f, 72.0f}, "Go", 34.0f,
            palette::kWhite);

    GameObject& slideArea = atCanvasPoint(s, "SlideArea", panel, kBarAt);
    slideArea.setLayer(eng::Layer::Props);
    game::SliderObj& slider = slideArea.addComponent<game::SliderObj>();
    auto& slideCol =
        slideArea.addComponent<eng::BoxCollider>(vec3(220.0f * kUnit, 70.0f * kUnit, 0.4f));
    slideCol.setTrigger(true);
    slider.slideCol = &slideCol;
    slider.slider = &slideArea.addComponent<eng::Slider>();
    slider.item = deal.give;
    slider.takeSupply = deal.take;
    slider.giveAmount = deal.giveAmount;
    slider.takeAmount = deal.takeAmount;
    slider.sensitivity = deal.sensitivity;
    slider.pointImg = &handle;
    slider.barImg = &bar;
    slider.convertImg = &go;
    slider.yellowBorder = &fill;
    slider.mark = mark.getComponent<eng::RectTransform>();
    // Below one bundle the pieces show hollow, ready ones filled.
    slider.grey = {sprites.ring(), sprites.bar(), sprites.ring()};
    slider.yellow = {sprites.circle(), sprites.bar(), sprites.circle()};
    slider.inTxt = &count(s, "In", panel, {-70.0f, 45.0f});
    slider.outTxt = &count(s, "Out", panel, {110.0f, 45.0f});

    eng::Image& dragHint = uiPicture(s, "HandLR", panel, {kBarAt.x, -100.0f}, {70.0f, 70.0f},
                                     sprites.hand(), palette::kWhite);
    slider.handLR = &dragHint.gameObject();
    dragHint.gameObject().setActive(false);
    eng::Image& tapHint = uiPicture(s, "HandPop", panel, {kGoAt.x, -100.0f}, {70.0f, 70.0f},
                                    sprites.hand(), palette::kWhite);
    slider.handPop = &tapHint.gameObject();
    tapHint.gameObject().setActive(false);

    GameObject& goArea = atCanvasPoint(s, "ConvertArea", panel, kGoAt);
    goArea.setLayer(eng::Layer::Props);
    auto& goCol = goArea.addComponent<eng::BoxCollider>(vec3(90.0f * kUnit, 90.0f * kUnit, 0.4f));
    goCol.setTrigger(true);
    slider.convertCol = &goCol;
    game::ConvertResource& convert = goArea.addComponent<game::ConvertResource>();
    convert.sliderScript = &slider;
    convert.shop = &shop;

    converter.setActive(false);
}

}  // namespace content
