// The dice shop on its building: the trigger that finds its tile and meets the
// player, the spot the walker stands on, and the shop panel with a tab per
// owned die kind, a page of six face cards per kind, the extra-die button and
// the close button.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/island_scene.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "engine/view/layers.h"
#include "engine/view/texture.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/dice/dice_manager.h"
#include "game/dice/dice_shop.h"
#include "game/economy/unlock_shops.h"

namespace content {

namespace {

// The panel stays clear of the dice button below it, so that a player can
// roll straight from the shop; the panel steps aside once the tiles light.
constexpr vec2 kPanelSize{960.0f, 1300.0f};
constexpr float kTabsY = -240.0f;
constexpr vec2 kTabSize{200.0f, 130.0f};
constexpr float kTabPitch = 220.0f;
constexpr vec2 kCardSize{280.0f, 290.0f};
constexpr float kCardPitchX = 300.0f;
constexpr float kFirstCardY = -470.0f;
constexpr float kCardPitchY = 305.0f;
constexpr float kBuyRowY = -1030.0f;

// The two tab backgrounds: a filled plate for the selected kind and an
// outline for the others, white so that each tab tints them in its kind's
// colour, with corners that stay round when the tab is stretched.
eng::SpritePtr tabSprite(const std::string& name, bool filled) {
    constexpr int kSize = 96;
    constexpr float kRadius = 32.0f;
    constexpr float kLine = 9.0f;
    auto tex = std::make_shared<eng::Texture>();
    tex->name = name;
    tex->width = kSize;
    tex->height = kSize;
    tex->pixels.assign(static_cast<size_t>(kSize * kSize * 4), 255);
    const float half = static_cast<float>(kSize) * 0.5f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Distance outside the rounded square (negative inside).
            const vec2 p{std::abs(static_cast<float>(x) + 0.5f - half),
                         std::abs(static_cast<float>(y) + 0.5f - half)};
            const vec2 q = p - vec2(half - kRadius);
            const float d =
                glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - kRadius;
            float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (!filled) a *= std::clamp(d + kLine + 0.5f, 0.0f, 1.0f);
            tex->pixels[static_cast<size_t>((y * kSize + x) * 4 + 3)] =
                static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    }
    auto sprite = std::make_shared<eng::Sprite>();
    sprite->name = name;
    sprite->texture = tex;
    sprite->rect = {0.0f, 0.0f, static_cast<float>(kSize), static_cast<float>(kSize)};
    sprite->border = vec4(kRadius);
    return sprite;
}

eng::Image& plate(GameObject& o, const eng::SpritePtr& sprite, vec4 color) {
    eng::Image& img = o.addComponent<eng::Image>(sprite);
    img.type = eng::Image::Type::Sliced;
    img.setColor(color);
    return img;
}

// One face of one kind: its number picture, its name and the upgrade button
// with the price on it.
void buildFaceCard(eng::Scene& s, const eng::SpriteFactory& sprites, GameObject& page, int face,
                   game::DiceUpProperty& prop, game::DiceManager& dm) {
    const int col = face % 3;
    const int row = face / 3;
    GameObject& card = uiElement(
        s, "Face" + std::to_string(face + 1), page, {0.5f, 0.5f},
        {kCardPitchX * static_cast<float>(col - 1), -kCardPitchY * static_cast<float>(row)},
        kCardSize);
    plate(card, sprites.roundedRect(), palette::kCard).raycastTarget = false;

    GameObject& pic = uiElement(s, "Picture", card, {0.5f, 1.0f}, {0.0f, -80.0f}, {130.0f, 130.0f});
    eng::Image& number = pic.addComponent<eng::Image>();
    number.preserveAspect = true;
    number.raycastTarget = false;
    if (!dm.numberImg.empty()) {
        const int level = std::clamp(prop.num, 0, static_cast<int>(dm.numberImg.size()) - 1);
        number.sprite = dm.numberImg[static_cast<size_t>(level)];
    }
    prop.DiceBg = &number;
    uiLabel(s, "Name", card, {0.5f, 1.0f}, {0.0f, -165.0f}, {260.0f, 40.0f},
            "Face " + std::to_string(face + 1), 32.0f, palette::kSoftWhite);

    GameObject& up = uiElement(s, "Upgrade", card, {0.5f, 0.0f}, {0.0f, 58.0f}, {230.0f, 84.0f});
    plate(up, sprites.roundedRect(), palette::kBuy);
    prop.button = &up.addComponent<eng::Button>();
    prop.costTxt = &uiLabel(s, "Cost", up, {0.5f, 0.5f}, {0.0f, 0.0f}, {220.0f, 80.0f},
                            std::to_string(prop.cost), 48.0f, palette::kWhite);
    eng::Ref<game::DiceManager> ref(&dm);
    prop.button->onClick.add([ref, face] {
        if (game::DiceManager* m = ref.get()) m->UpgradeSide(face);
    });
}

// A tab for one kind and the page of its faces.
void buildKind(eng::Scene& s, const eng::SpriteFactory& sprites, GameObject& panel, int index,
               game::DiceUps& kind, game::DiceManager& dm) {
    const std::string name(game::diceTypeName(kind.type));
    const float x = kTabPitch * (static_cast<float>(index) - 1.5f);
    GameObject& tab = uiElement(s, name + "Tab", panel, {0.5f, 1.0f}, {x, kTabsY}, kTabSize);
    eng::Image& back = plate(tab, index == 0 ? dm.High : dm.norm, palette::dieColour(kind.type));
    kind.switchBg = &back;
    uiLabel(s, "Name", tab, {0.5f, 0.5f}, {0.0f, 0.0f}, kTabSize, name, 44.0f, palette::kWhite);
    eng::Ref<game::DiceManager> ref(&dm);
    tab.addComponent<eng::Button>().onClick.add([ref, index] {
        if (game::DiceManager* m = ref.get()) m->SwitchDice(index);
    });
    tab.setActive(false);  // shown once the die is owned
    kind.SwitchObj = &tab;

    GameObject& page = uiElement(s, name + "Page", panel, {0.5f, 1.0f}, {0.0f, kFirstCardY},
                                 {kPanelSize.x, kCardSize.y});
    for (size_t f = 0; f < kind.diceProperty.size(); ++f)
        buildFaceCard(s, sprites, page, static_cast<int>(f), kind.diceProperty[f], dm);
    page.setActive(index == 0);
    kind.showObj = &page;
}

// The extra die: what it is, and the button with its price.
void buildBuyRow(eng::Scene& s, const eng::SpriteFactory& sprites, GameObject& panel,
                 game::DiceManager& dm) {
    GameObject& row =
        uiElement(s, "ExtraDie", panel, {0.5f, 1.0f}, {0.0f, kBuyRowY}, {880.0f, 160.0f});
    plate(row, sprites.roundedRect(), palette::kCard).raycastTarget = false;
    GameObject& pic = uiElement(s, "Picture", row, {0.0f, 0.5f}, {95.0f, 0.0f}, {120.0f, 120.0f});
    eng::Image& die = pic.addComponent<eng::Image>(sprites.diceFace(6));
    die.preserveAspect = true;
    die.raycastTarget = false;
    uiLabel(s, "Name", row, {0.0f, 0.5f}, {390.0f, 26.0f}, {400.0f, 60.0f}, "Extra die", 54.0f,
            palette::kWhite, eng::TextAnchor::MiddleLeft);
    uiLabel(s, "Hint", row, {0.0f, 0.5f}, {390.0f, -30.0f}, {400.0f, 44.0f},
            "up to four dice in all", 32.0f, palette::kSoftWhite, eng::TextAnchor::MiddleLeft);

    GameObject& buy = uiElement(s, "Buy", row, {1.0f, 0.5f}, {-150.0f, 0.0f}, {240.0f, 110.0f});
    dm.AddDiceImg = &plate(buy, sprites.roundedRect(), palette::kBuy);
    dm.AddDiceBtn = &buy.addComponent<eng::Button>();
    dm.AddDiceTxt = &uiLabel(s, "Price", buy, {0.5f, 0.5f}, {0.0f, 0.0f}, {230.0f, 100.0f},
                             std::to_string(dm.AddDiceCoin), 56.0f, palette::kWhite);
    eng::Ref<game::DiceManager> ref(&dm);
    dm.AddDiceBtn->onClick.add([ref] {
        if (game::DiceManager* m = ref.get()) m->AddDice();
    });
}

}  // namespace

void buildDiceShop(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    game::DiceManager* dm =
        ctx.managers ? ctx.managers->getComponent<game::DiceManager>() : nullptr;
    const Placement* place = buildingOf(ctx.data, "diceShop");
    GameObject* building = place ? s.find(place->name, true) : nullptr;
    if (!dm || !building) return;

    game::DiceShop& shop = building->addComponent<game::DiceShop>();
    eng::BoxCollider& trigger = buildingTrigger(*building);
    // The walker stands in front of the door, on the camera's side.
    shop.Tpoint = &standSpot(s, "DiceShopSpot", *building, ctx.top(place->at));

    // A shop that is paid for first: its site holds the lock and hands the
    // tile over once it opens.
    if (GameObject* site = s.find(place->name + " Site", true)) {
        if (game::UnlockShops* lock = site->getComponent<game::UnlockShops>()) {
            shop.canvas = lock;
            if (!lock->parentCol) {
                lock->parentCol = &trigger;
                trigger.setEnabled(false);
            }
            eng::Ref<game::DiceShop> ref(&shop);
            lock->connectBuilding.push_back([ref](game::UnlockShops& l, bool restored) {
                game::DiceShop* d = ref.get();
                if (!d) return;
                d->takeTile(l.currNode);
                if (game::DiceManager* m = game::DiceManager::Instance; m && !restored)
                    m->LoadStoreMenu();
            });
        }
    }

    // The panel.
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    dm->High = tabSprite("dice-tab-selected", true);
    dm->norm = tabSprite("dice-tab", false);

    eng::Ref<game::DiceShop> shopRef(&shop);
    auto close = [shopRef] {
        if (game::DiceShop* d = shopRef.get()) d->closeMenu();
    };
    GameObject& popup = buildingMenu(s, "DiceShopMenu", close);
    GameObject& panel = shopPanel(s, popup, 0.0f, kPanelSize);
    plate(panel, sprites.roundedRect(), palette::kShopPanel);
    uiLabel(s, "Title", panel, {0.5f, 1.0f}, {0.0f, -70.0f}, {800.0f, 100.0f}, "Dice Shop", 76.0f,
            palette::kMenuGold);
    uiLabel(s, "Hint", panel, {0.5f, 1.0f}, {0.0f, -140.0f}, {860.0f, 50.0f},
            "Each upgrade adds one to a face", 38.0f, palette::kSoftWhite);
    for (size_t i = 0; i < dm->DiceUpg.size(); ++i)
        buildKind(s, sprites, panel, static_cast<int>(i), dm->DiceUpg[i], *dm);
    buildBuyRow(s, sprites, panel, *dm);

    menuCloseButton(s, sprites, panel, 95.0f, {340.0f, 110.0f}, 56.0f, palette::kMenuGold,
                    palette::kInkOnGold, close);
    popup.setActive(false);
    dm->StoreMenu = &popup;
    dm->switchNum = 0;
}

}  // namespace content
