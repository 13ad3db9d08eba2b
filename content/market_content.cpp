// The market: its trigger and stand spot on the building, and the sale menu on
// the screen, one row per kind with a slider, the offer and a sell button.

#include <string>

#include "content/island_scene.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "engine/view/layers.h"
#include "game/board/game_manager.h"
#include "game/economy/market.h"

namespace content {

namespace {

// The row height includes the gap: a plate is 104 - 8 = 96 high, and the grid adds the 8 back
// between rows.
constexpr float kRowHeight = 104.0f;
constexpr float kRowGap = 8.0f;
constexpr float kRowWidth = 720.0f;
constexpr vec2 kPanelSize{760.0f, 1120.0f};
// Right of the HUD counters, so the coins can be seen coming in.
constexpr float kPanelX = 160.0f;

// For pictures that only decorate. They are taken out of raycasts so that a tap on an icon or knob
// reaches the control beneath it.
eng::Image& image(eng::Scene& s, const std::string& name, GameObject& parent, vec2 anchor, vec2 pos,
                  vec2 size, eng::SpritePtr sprite, vec4 color, bool sliced = false) {
    GameObject& o = uiElement(s, name, parent, anchor, pos, size);
    eng::Image& img = o.addComponent<eng::Image>(std::move(sprite));
    img.setColor(color);
    if (sliced) img.type = eng::Image::Type::Sliced;
    img.raycastTarget = false;
    return img;
}

// A green button with a label that takes the pointer itself.
eng::Button& button(eng::Scene& s, const std::string& name, GameObject& parent, vec2 anchor,
                    vec2 pos, vec2 size, const std::string& text, float fontSize) {
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    GameObject& o = uiElement(s, name, parent, anchor, pos, size);
    // Unlike in image(), raycastTarget is left alone here, because this graphic is what the button
    // is pressed on.
    eng::Image& back = o.addComponent<eng::Image>(sprites.roundedRect());
    back.type = eng::Image::Type::Sliced;
    back.setColor(palette::kBuy);
    eng::Button& b = o.addComponent<eng::Button>();
    uiLabel(s, "Label", o, {0.5f, 0.5f}, {0.0f, 0.0f}, size, text, fontSize, palette::kWhite);
    return b;
}

// One row: icon, slider, "give -> take" and its sell button.
game::MarketMenu menuRow(eng::Scene& s, GameObject& list, game::Market& market, int index,
                         const MarketRate& rate) {
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    game::MarketMenu row;
    row.item = rate.item;
    row.giveAmount = rate.give;
    row.takeAmount = rate.take;

    // The position given here does not matter, since the grid in buildMarket lays the rows out;
    // the size equals the grid's cell.
    GameObject& content = uiElement(s, std::string(game::itemName(rate.item)) + "Row", list,
                                    {0.5f, 1.0f}, {0.0f, 0.0f}, {kRowWidth, kRowHeight - kRowGap});
    eng::Image& plate = content.addComponent<eng::Image>(sprites.roundedRect());
    plate.type = eng::Image::Type::Sliced;
    plate.setColor(palette::kCard);
    plate.raycastTarget = false;
    // This is the row's root, so hiding it takes the slider, texts and sell button along.
    row.contentObj = &content;

    image(s, "Icon", content, {0.0f, 0.5f}, {52.0f, 0.0f}, {72.0f, 72.0f},
          sprites.icon(iconOf(rate.item)), palette::kWhite);

    GameObject& track =
        uiElement(s, "Slider", content, {0.0f, 0.5f}, {220.0f, 0.0f}, {220.0f, 56.0f});
    eng::Image& trackImg = track.addComponent<eng::Image>(sprites.bar());
    trackImg.setColor(palette::kMarketTrack);
    eng::Slider& slider = track.addComponent<eng::Slider>();
    GameObject& fill = uiElement(s, "Fill", track, {0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, 40.0f});
    eng::RectTransform& fillRect = *fill.getComponent<eng::RectTransform>();
    // These anchors replace the placing made by uiElement. With sizeDelta at zero the rect is just
    // the span between its anchors: 0.15 to 0.85 of the track's height, 39.2 of 56, and no width
    // until the slider drives it.
    fillRect.setAnchors({0.0f, 0.15f}, {0.0f, 0.85f}, {0.0f, 0.5f});
    fillRect.sizeDelta = {0.0f, 0.0f};
    eng::Image& fillImg = fill.addComponent<eng::Image>(sprites.bar());
    fillImg.setColor(palette::kGold);
    fillImg.raycastTarget = false;
    // The handle is a bare rect for the slider to move; the knob is its child and follows.
    GameObject& handle = uiElement(s, "Handle", track, {0.0f, 0.5f}, {0.0f, 0.0f}, {60.0f, 60.0f});
    image(s, "Knob", handle, {0.5f, 0.5f}, {0.0f, 0.0f}, {60.0f, 60.0f}, sprites.circle(),
          palette::kWhite);
    slider.fillRect = fill.getComponent<eng::RectTransform>();
    slider.handleRect = handle.getComponent<eng::RectTransform>();
    row.slider = &slider;

    row.InTxt =
        &uiLabel(s, "In", content, {0.0f, 0.5f}, {395.0f, 0.0f}, {80.0f, 70.0f},
                 std::to_string(rate.give), 46.0f, palette::kWhite, eng::TextAnchor::MiddleRight);
    image(s, "Arrow", content, {0.0f, 0.5f}, {462.0f, 0.0f}, {40.0f, 40.0f},
          sprites.arrow(eng::ArrowDirection::Right), palette::kGold);
    row.OutTxt =
        &uiLabel(s, "Out", content, {0.0f, 0.5f}, {530.0f, 0.0f}, {80.0f, 70.0f},
                 std::to_string(rate.take), 46.0f, palette::kWhite, eng::TextAnchor::MiddleLeft);
    image(s, "Coin", content, {0.0f, 0.5f}, {596.0f, 0.0f}, {40.0f, 40.0f},
          sprites.icon(eng::ResourceIcon::Coin), palette::kWhite);
    eng::Button& sell =
        button(s, "Sell", content, {1.0f, 0.5f}, {-52.0f, 0.0f}, {88.0f, 74.0f}, "Sell", 36.0f);

    // The handlers name the row by index, not by address: this row is a local that is returned by
    // value, and storeMenu may move its entries as it grows. The index must therefore equal the
    // row's place in storeMenu, so rows may not be reordered or removed there.
    eng::Ref<game::Market> m(&market);
    // The new value is ignored; the market is told only which row changed and has that row's
    // slider to read.
    slider.onValueChanged.add([m, index](float) {
        if (game::Market* mk = m.get()) mk->SliderValue(index);
    });
    sell.onClick.add([m, index] {
        if (game::Market* mk = m.get()) mk->sellButton(index);
    });
    return row;
}

}  // namespace

// Does nothing when the data has no market or the scene has no object of its name, so it must run
// after the buildings are created.
void buildMarket(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const Placement* at = buildingOf(ctx.data, "market");
    if (!at) return;
    GameObject* building = s.find(at->name, true);
    if (!building) return;

    // The trigger stays inside its own tile and covers the stand spot, so the
    // player meets it only on arriving at the market.
    const float reach = ctx.data.pitch * 0.7f;
    // The box is 0.7 of a tile wide: with a pitch of 10 it measures 7 and leaves 1.5 free on each
    // side. Being 3 high and centred at 1.5, it starts at the building's origin height.
    triggerBox(*building, vec3(reach, 3.0f, reach), {0.0f, 1.5f, 0.0f});
    game::Market& market = building->addComponent<game::Market>();
    market.Tpoint = &standSpot(s, "MarketStand", *building, ctx.top(at->at));

    // The menu, on its own canvas above the HUD.
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    GameObject& canvasObj = s.createObject("MarketCanvas");
    canvasObj.setLayer(eng::Layer::UI);
    canvasObj.addComponent<eng::Canvas>().sortOrder = 20;
    canvasObj.addComponent<eng::RectTransform>();
    // The whole screen: a tap beside the panel closes it like its Close button.
    GameObject& menu = s.createObject("MarketMenu", &canvasObj);
    menu.setLayer(eng::Layer::UI);
    auto& menuRect = menu.addComponent<eng::RectTransform>();
    // Anchors at opposite corners with no extra size make the menu fill its canvas at any
    // resolution.
    menuRect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f});
    menuRect.sizeDelta = {0.0f, 0.0f};
    eng::Ref<game::Market> closeRef(&market);
    auto close = [closeRef] {
        if (game::Market* mk = closeRef.get()) mk->closeMenu();
    };
    // Keep the backdrop ahead of the panel: UI children draw in order, so the panel lies above it
    // and its own controls come first.
    closingBackdrop(s, menu, close);
    GameObject& popup = shopPanel(s, menu, kPanelX, kPanelSize);
    eng::Image& back = popup.addComponent<eng::Image>(sprites.roundedRect());
    back.type = eng::Image::Type::Sliced;
    back.setColor(palette::kMarketPanel);
    // The market gets the full-screen menu, not the panel held in the local popup, so hiding it
    // removes the backdrop too. Otherwise an unseen backdrop would go on taking taps.
    market.popup = &menu;
    uiLabel(s, "Title", popup, {0.5f, 1.0f}, {0.0f, -60.0f}, {600.0f, 90.0f}, at->name, 64.0f,
            palette::kWhite);

    // Rows stack from the top; an empty row is hidden and the rest close up.
    const float listHeight = kRowHeight * 8.0f;
    // Half the height is taken off so that the list's top edge lies 115 below the panel's top.
    // Eight rows take 832 and end at 947 of 1120, above the buttons, whose tops are at 130 from
    // the bottom. A ninth row would run into them.
    GameObject& list = uiElement(s, "Rows", popup, {0.5f, 1.0f},
                                 {0.0f, -115.0f - listHeight * 0.5f}, {kRowWidth, listHeight});
    eng::GridLayoutGroup& grid = list.addComponent<eng::GridLayoutGroup>();
    grid.cellSize = {kRowWidth, kRowHeight - kRowGap};
    grid.spacing = {0.0f, kRowGap};
    grid.constraint = eng::GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 1;
    grid.childAlignment = eng::TextAnchor::UpperCenter;
    // The loop index is both the row's place in storeMenu and the number its handlers pass back,
    // which holds because the list starts empty and is filled in order.
    for (size_t i = 0; i < ctx.data.marketRates.size(); ++i) {
        market.storeMenu.push_back(
            menuRow(s, list, market, static_cast<int>(i), ctx.data.marketRates[i]));
    }

    eng::Button& sellAll = button(s, "SellAll", popup, {0.5f, 0.0f}, {-190.0f, 80.0f},
                                  {340.0f, 100.0f}, "Sell all", 52.0f);
    button(s, "Close", popup, {0.5f, 0.0f}, {190.0f, 80.0f}, {300.0f, 100.0f}, "Close", 52.0f)
        .onClick.add(close);
    eng::Ref<game::Market> m(&market);
    sellAll.onClick.add([m] {
        if (game::Market* mk = m.get()) mk->SellAll();
    });
    market.sellAllBt = &sellAll;
    eng::Text& none = uiLabel(s, "NothingToSell", popup, {0.5f, 0.5f}, {0.0f, 0.0f},
                              {640.0f, 90.0f}, "Nothing left to sell", 52.0f, palette::kHintGold);
    market.noResTxt = &none.gameObject();
    // Switched off on its own as well as with the menu: once the menu is shown, each child that is
    // still active appears with it.
    none.gameObject().setActive(false);
    menu.setActive(false);
}

}  // namespace content
