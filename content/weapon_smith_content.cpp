// The weapon smith on its building: the shop's component with the weapon
// records, the trigger that finds its tile and meets the player, the spot the
// walker stands on, and the pop-up menu with one row per weapon.

#include <memory>
#include <string>

#include "content/island_scene.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "engine/view/layers.h"
#include "game/board/game_manager.h"
#include "game/economy/weapon_smith.h"

namespace content {

namespace {

const char* titleOf(game::WeaponName w) {
    switch (w) {
        case game::WeaponName::Axe:
            return "Axe";
        case game::WeaponName::PickAxe:
            return "Pickaxe";
        case game::WeaponName::Sword:
            return "Sword";
        case game::WeaponName::Vacuum:
            return "Shaker";
    }
    return "Weapon";
}

// What the weapon works, under its name.
const char* useOf(game::WeaponName w) {
    switch (w) {
        case game::WeaponName::Axe:
            return "cuts trees";
        case game::WeaponName::PickAxe:
            return "breaks rocks and ore";
        case game::WeaponName::Sword:
            return "for fights";
        case game::WeaponName::Vacuum:
            return "shakes apple trees";
    }
    return "";
}

// One row of the menu: the picture, the name, the damage now and after an
// upgrade, and the button with the price and its label (buy or upgrade).
void buildRow(eng::Scene& s, const eng::SpriteFactory& sprites, GameObject& panel, float y,
              int index, game::WeaponStats& w, game::WeaponSmith& smith) {
    const std::string name(game::weaponNameOf(w.type));
    GameObject& row = uiElement(s, name + "Row", panel, {0.5f, 1.0f}, {0.0f, y}, {860.0f, 230.0f});
    roundedPlate(row, sprites, palette::kRow).raycastTarget = false;

    GameObject& pic = uiElement(s, "Picture", row, {0.0f, 0.5f}, {115.0f, 0.0f}, {170.0f, 170.0f});
    w.mainImg = &pic.addComponent<eng::Image>(sprites.circle());
    w.mainImg->raycastTarget = false;
    uiLabel(s, "Letter", pic, {0.5f, 0.5f}, {0, 0}, {170.0f, 170.0f},
            std::string(1, titleOf(w.type)[0]), 100.0f, palette::kInkOnGold);

    uiLabel(s, "Name", row, {0.0f, 1.0f}, {400.0f, -55.0f}, {340.0f, 70.0f}, titleOf(w.type), 58.0f,
            palette::kWhite, eng::TextAnchor::MiddleLeft);
    uiLabel(s, "Use", row, {0.0f, 1.0f}, {400.0f, -110.0f}, {340.0f, 50.0f}, useOf(w.type), 34.0f,
            {1.0f, 1.0f, 1.0f, 0.7f}, eng::TextAnchor::MiddleLeft);
    // The damage line: now, and after the next upgrade.
    uiLabel(s, "DamageLabel", row, {0.0f, 0.0f}, {330.0f, 55.0f}, {200.0f, 60.0f}, "Yield", 40.0f,
            palette::kMenuGold, eng::TextAnchor::MiddleLeft);
    w.currDamage = &uiLabel(s, "Damage", row, {0.0f, 0.0f}, {430.0f, 55.0f}, {80.0f, 60.0f}, "",
                            48.0f, palette::kWhite);
    uiLabel(s, "Arrow", row, {0.0f, 0.0f}, {490.0f, 55.0f}, {60.0f, 60.0f}, ">", 44.0f,
            palette::kMenuGold);
    w.TobeDamage = &uiLabel(s, "NextDamage", row, {0.0f, 0.0f}, {550.0f, 55.0f}, {80.0f, 60.0f}, "",
                            48.0f, {0.55f, 1.0f, 0.55f, 1.0f});

    GameObject& buy = uiElement(s, "Button", row, {1.0f, 0.5f}, {-130.0f, 0.0f}, {220.0f, 170.0f});
    roundedPlate(buy, sprites, palette::kMenuGold);
    w.button = &buy.addComponent<eng::Button>();
    w.unlockObj = &uiLabel(s, "Buy", buy, {0.5f, 1.0f}, {0.0f, -45.0f}, {200.0f, 60.0f}, "BUY",
                           48.0f, palette::kInkOnGold)
                       .gameObject();
    w.upgradeObj = &uiLabel(s, "Upgrade", buy, {0.5f, 1.0f}, {0.0f, -45.0f}, {210.0f, 60.0f},
                            "UPGRADE", 40.0f, palette::kInkOnGold)
                        .gameObject();
    GameObject& coin = uiElement(s, "Coin", buy, {0.5f, 0.0f}, {-60.0f, 52.0f}, {56.0f, 56.0f});
    coin.addComponent<eng::Image>(sprites.icon(eng::ResourceIcon::Coin)).raycastTarget = false;
    w.costText = &uiLabel(s, "Cost", buy, {0.5f, 0.0f}, {25.0f, 52.0f}, {130.0f, 60.0f}, "", 46.0f,
                          {0.0f, 0.0f, 0.0f, 1.0f});

    eng::Ref<game::WeaponSmith> ref(&smith);
    w.button->onClick.add([ref, index] {
        if (game::WeaponSmith* sm = ref.get()) sm->UpgradeButton(index);
    });
}

}  // namespace

void buildWeaponSmith(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const Placement* place = buildingOf(ctx.data, "weaponSmith");
    if (!place) return;
    GameObject* building = s.find(place->name);
    if (!building) return;

    // The shop lives on its building, so that the building's trigger reaches
    // it. The records made with the managers carry the weapons in the player's
    // hand already; they move here, and the managers' copy stays switched off.
    game::WeaponSmith* first = ctx.gm->weaponSmith.get();
    game::WeaponSmith& smith = building->addComponent<game::WeaponSmith>();
    if (first && first != &smith) {
        smith.weaponsStat = std::move(first->weaponsStat);
        first->weaponsStat.clear();
        first->setEnabled(false);
    }
    for (game::WeaponStats& w : smith.weaponsStat) {
        for (const WeaponData& plan : ctx.data.weapons) {
            if (plan.type != w.type) continue;
            w.incVal = plan.incVal;
            w.costInc = plan.costInc;
        }
    }
    smith.green = palette::kNotBought;
    smith.starPar = "spark";
    ctx.gm->weaponSmith = &smith;

    buildingTrigger(*building);
    // The walker stands in front of the door, on the camera's side.
    smith.Tpoint = &standSpot(s, "SmithSpot", *building, ctx.top(place->at));

    // The menu.
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    eng::Ref<game::WeaponSmith> ref(&smith);
    auto close = [ref] {
        if (game::WeaponSmith* sm = ref.get()) sm->closeMenu();
    };
    GameObject& popup = buildingMenu(s, "WeaponSmithMenu", close);
    const size_t rows = smith.weaponsStat.size();
    const float height = 330.0f + 250.0f * static_cast<float>(rows) + 170.0f;
    GameObject& panel = shopPanel(s, popup, 0.0f, {920.0f, height});
    roundedPlate(panel, sprites, palette::kPanel);
    uiLabel(s, "Title", panel, {0.5f, 1.0f}, {0.0f, -90.0f}, {800.0f, 110.0f}, "Weapon Smith",
            80.0f, palette::kMenuGold);
    uiLabel(s, "Hint", panel, {0.5f, 1.0f}, {0.0f, -175.0f}, {800.0f, 60.0f},
            "Buy once, then upgrade: more per blow", 36.0f, palette::kSoftWhite);
    for (size_t i = 0; i < rows; ++i) {
        buildRow(s, sprites, panel, -350.0f - 250.0f * static_cast<float>(i), static_cast<int>(i),
                 smith.weaponsStat[i], smith);
    }
    menuCloseButton(s, sprites, panel, 100.0f, {360.0f, 120.0f}, 60.0f, palette::kMenuGold,
                    palette::kInkOnGold, close);
    popup.setActive(false);
    smith.UpgradePopUp = &popup;
}

}  // namespace content
