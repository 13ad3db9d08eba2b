// The workshops on their buildings and the town hall that upgrades them: each
// workshop's component, trigger, stand spot and store board over its roof;
// the site marker that registers it once its building shows; the hall's
// trigger and its pop-up with one row per workshop and the helper row.

#include <string>
#include <type_traits>
#include <vector>

#include "content/island_scene.h"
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
#include "engine/view/mesh_renderer.h"
#include "engine/view/virtual_camera.h"
#include "game/board/canva_look.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/produce_shop.h"
#include "game/economy/shop_invs.h"
#include "game/economy/town_hall.h"
#include "game/economy/unlock_shops.h"

namespace content {

namespace {

// The words are lower case and mostly plural because buildHallMenu puts them straight after "makes
// ": a shop with Item::Plank gets the line "makes planks". A new item needs a case here to be
// named in the menu.
const char* goodsName(game::Item item) {
    switch (item) {
        case game::Item::Wood:
            return "wood";
        case game::Item::Stone:
            return "stone";
        case game::Item::Apple:
            return "apples";
        case game::Item::Iron:
            return "iron";
        case game::Item::Plank:
            return "planks";
        case game::Item::Brick:
            return "bricks";
        case game::Item::IronBar:
            return "iron bars";
        case game::Item::ApplePie:
            return "apple pies";
        case game::Item::Coin:
            return "coins";
    }
    // Reached only by a value that has no case above. The switch has no default label, so a
    // compiler that checks enum switches can still point out an item left unhandled.
    return "goods";
}

// The building's lock, when it has one: its site object made by the unlocks.
game::UnlockShops* lockOf(eng::Scene& s, const std::string& building) {
    // The link between a building and its lock is the object name alone: a building named "Mill"
    // needs a site called "Mill Site". If either name changes on its own, the result is null and
    // callers treat the building as having no lock.
    GameObject* site = s.find(building + " Site", true);
    return site ? site->getComponent<game::UnlockShops>() : nullptr;
}

// The marker that registers the building the first time it shows and makes
// it see-through while the player is inside.
game::ShopInvs& siteMarker(eng::Scene& s, GameObject& building, const std::string& stepName,
                           bool workshop) {
    GameObject& o = s.createObject("SiteMarker", &building);
    o.setLayer(eng::Layer::IgnoreRaycast);
    triggerBox(o, vec3(4.0f), {0.0f, 1.0f, 0.0f});
    game::ShopInvs& marker = o.addComponent<game::ShopInvs>();
    marker.isPshop = workshop;
    marker.stepName = stepName;
    // The marker keeps the material the renderer has at this moment, so the building's own
    // material must be set before the marker is made. A building without a renderer on its own
    // object leaves all three fields unset.
    if (eng::MeshRenderer* r = building.getComponent<eng::MeshRenderer>()) {
        marker.meshR.push_back(r);
        marker.org = r->material;
        // The building's name goes into the material's name, and a new material is made per
        // building, so fading one does not touch another.
        marker.trans =
            eng::makeMaterial(building.name() + "-see-through", vec4(1.0f, 1.0f, 1.0f, 0.45f));
    }
    return marker;
}

// The store board over a workshop: the good it makes, "count/capacity" with a
// small pop at each change, and the fill bar.
void storeBoard(eng::Scene& s, game::ProduceShop& shop, GameObject& building) {
    // The board reads the shop's item, count and capacity while it is built, so those fields must
    // be set first. In return it fills in currText, anim and fillBar, the handles through which
    // the shop can reach the widgets.
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    GameObject& board =
        worldCanvas(s, "StoreBoard", building, {0.0f, 7.5f, 0.0f}, {380.0f, 190.0f});
    uiPicture(s, "Plate", board, {0.0f, 0.0f}, {380.0f, 190.0f}, sprites.roundedRect(),
              palette::kShade)
        .type = eng::Image::Type::Sliced;
    uiPicture(s, "Icon", board, {-120.0f, 25.0f}, {90.0f, 90.0f}, sprites.icon(iconOf(shop.item)),
              palette::kWhite);
    GameObject& countObj =
        uiElement(s, "Count", board, {0.5f, 0.5f}, {45.0f, 25.0f}, {240.0f, 100.0f});
    eng::Text& count = countObj.addComponent<eng::Text>("");
    count.fontSize = 72.0f;
    count.bold = true;
    count.alignment = eng::TextAnchor::MiddleCenter;
    count.setColor(palette::kWhite);
    count.raycastTarget = false;
    shop.currText = &count;
    // The clip's empty path means the count object itself, which carries the animation. The scale
    // starts at 1.35 and ends at exactly 1, so a finished pop leaves the text at its normal size.
    countObj.addComponent<eng::Animation>().addClip(
        eng::ClipBuilder("pop", 0.25f)
            .scale("", {{0.0f, vec3(1.35f)}, {0.25f, vec3(1.0f)}})
            .build());
    shop.anim = countObj.getComponent<eng::Animation>();
    uiPicture(s, "BarBack", board, {0.0f, -55.0f}, {320.0f, 36.0f}, sprites.bar(),
              palette::kGaugeBack);
    // The bar is 8 units smaller than its back in both directions, 312 by 28 against 320 by 36,
    // which leaves a rim of 4 units all round.
    eng::Image& fill = uiPicture(s, "BarFill", board, {0.0f, -55.0f}, {312.0f, 28.0f},
                                 sprites.bar(), vec4(0.45f, 0.9f, 0.35f, 1.0f));
    fill.type = eng::Image::Type::Filled;
    fill.fillMethod = eng::Image::FillMethod::Horizontal;
    // Both counts are cast before dividing, since whole-number division would give 0 for any store
    // that is not full: 5 of 20 must give 0.25.
    fill.fillAmount = static_cast<float>(shop.currCount) / static_cast<float>(shop.TotalCapacity);
    shop.fillBar = &fill;
}

// A view of a building from the front, shown for a moment after an upgrade.
GameObject& buildingView(eng::Scene& s, const std::string& name, GameObject& building) {
    GameObject& o = s.createObject(name + " View");
    eng::VirtualCamera& cam = o.addComponent<eng::VirtualCamera>();
    cam.priority = 40;
    cam.follow = &building;
    cam.lookAt = &building;
    // The camera sits 16 up and 20 toward -z, the side the fronts face, so it looks down at the
    // building at about 39 degrees.
    cam.followOffset = {0.0f, 16.0f, -20.0f};
    cam.fieldOfView = 40.0f;
    o.setActive(false);
    return o;
}

// Callers fill this by position in braces, so the order of the fields matters: three of them are
// strings and a swap would still compile. The title also names the row's object.
struct RowLabels {
    std::string title, line, what;
    game::Item icon;
};

// One row of the hall's menu: the picture, the name and what it does, the
// amount now and after a purchase, and the button with the price.
game::PshopUpgrades& buildRow(eng::Scene& s, const eng::SpriteFactory& sprites, GameObject& panel,
                              float y, const RowLabels& labels, game::PshopUpgrades& row) {
    GameObject& bg =
        uiElement(s, labels.title + "Row", panel, {0.5f, 1.0f}, {0.0f, y}, {880.0f, 210.0f});
    roundedPlate(bg, sprites, palette::kRow).raycastTarget = false;
    // The row is filled in place and must be the element stored in hall.Pshops. Given a copy, the
    // hall would never receive these widgets.
    row.shopBg = &bg;

    GameObject& pic = uiElement(s, "Picture", bg, {0.0f, 0.5f}, {105.0f, 0.0f}, {150.0f, 150.0f});
    pic.addComponent<eng::Image>(sprites.circle()).raycastTarget = false;
    GameObject& icon = uiElement(s, "Icon", pic, {0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 110.0f});
    icon.addComponent<eng::Image>(sprites.icon(iconOf(labels.icon))).raycastTarget = false;

    uiLabel(s, "Name", bg, {0.0f, 1.0f}, {370.0f, -45.0f}, {340.0f, 64.0f}, labels.title, 54.0f,
            palette::kWhite, eng::TextAnchor::MiddleLeft);
    uiLabel(s, "Line", bg, {0.0f, 1.0f}, {370.0f, -95.0f}, {340.0f, 46.0f}, labels.line, 32.0f,
            palette::kFaintWhite, eng::TextAnchor::MiddleLeft);
    uiLabel(s, "What", bg, {0.0f, 0.0f}, {300.0f, 48.0f}, {200.0f, 56.0f}, labels.what, 38.0f,
            palette::kMenuGold, eng::TextAnchor::MiddleLeft);
    row.currCap = &uiLabel(s, "Now", bg, {0.0f, 0.0f}, {430.0f, 48.0f}, {90.0f, 56.0f}, "", 46.0f,
                           palette::kWhite);
    uiLabel(s, "Arrow", bg, {0.0f, 0.0f}, {495.0f, 48.0f}, {50.0f, 56.0f}, ">", 42.0f,
            palette::kMenuGold);
    row.tobeCap = &uiLabel(s, "Next", bg, {0.0f, 0.0f}, {560.0f, 48.0f}, {90.0f, 56.0f}, "", 46.0f,
                           palette::kNextLevel);

    GameObject& buy = uiElement(s, "Button", bg, {1.0f, 0.5f}, {-125.0f, 0.0f}, {210.0f, 160.0f});
    roundedPlate(buy, sprites, palette::kMenuGold);
    // The button gets no label here, because a workshop row needs one and the helper row needs
    // two. The caller adds them to this button's object, so it can do so only after this function
    // has run.
    row.button = &buy.addComponent<eng::Button>();
    GameObject& coin = uiElement(s, "Coin", buy, {0.5f, 0.0f}, {-55.0f, 50.0f}, {54.0f, 54.0f});
    coin.addComponent<eng::Image>(sprites.icon(eng::ResourceIcon::Coin)).raycastTarget = false;
    row.costTxt = &uiLabel(s, "Cost", buy, {0.5f, 0.0f}, {25.0f, 50.0f}, {130.0f, 60.0f}, "", 44.0f,
                           {0.0f, 0.0f, 0.0f, 1.0f});
    return row;
}

void buildHallMenu(IslandContext& ctx, game::TownHall& hall,
                   const std::vector<std::string>& workshopNames) {
    eng::Scene& s = ctx.scene;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    // The handlers hold a Ref and test it on each call, so a click that comes after the hall is
    // gone does nothing.
    eng::Ref<game::TownHall> ref(&hall);
    auto close = [ref] {
        if (game::TownHall* h = ref.get()) h->closeMenu();
    };
    GameObject& popup = buildingMenu(s, "TownHallMenu", close);
    const size_t rows = hall.Pshops.size();
    const float step = 225.0f;
    // The height grows with the rows: three workshops and the helper row give 300 + 4 * 225 + 160
    // = 1360. Rows are 210 high, so a step of 225 leaves 15 between them.
    const float height = 300.0f + step * static_cast<float>(rows) + 160.0f;
    GameObject& panel = shopPanel(s, popup, 0.0f, {940.0f, height});
    roundedPlate(panel, sprites, palette::kPanel);
    uiLabel(s, "Title", panel, {0.5f, 1.0f}, {0.0f, -85.0f}, {800.0f, 110.0f}, "Town Hall", 80.0f,
            palette::kMenuGold);
    uiLabel(s, "Hint", panel, {0.5f, 1.0f}, {0.0f, -165.0f}, {860.0f, 56.0f},
            "Upgrades make more per roll and hold more", 34.0f, palette::kSoftWhite);

    for (size_t i = 0; i < rows; ++i) {
        game::PshopUpgrades& row = hall.Pshops[i];
        const float y = -310.0f - step * static_cast<float>(i);
        // A row with a shop is a workshop, and one without is the helper row. The names list runs
        // parallel to hall.Pshops, so index i must mean the same workshop in both.
        if (game::ProduceShop* shop = row.shop.get()) {
            const std::string per = "makes " + std::string(goodsName(shop->item));
            buildRow(s, sprites, panel, y, {workshopNames[i], per, "Room", shop->item}, row);
            uiLabel(s, "Label", row.button->gameObject(), {0.5f, 1.0f}, {0.0f, -42.0f},
                    {200.0f, 56.0f}, "UPGRADE", 38.0f, palette::kInkOnGold);
            row.shopBg->setActive(false);  // until its building shows
        } else {
            buildRow(s, sprites, panel, y,
                     {"Helpers", "work for the warehouse", "Helpers", game::Item::Wood}, row);
            // The button's label: hire before the first purchase, more after.
            GameObject& buy = row.button->gameObject();
            hall.unlockHelperObj = &uiLabel(s, "Hire", buy, {0.5f, 1.0f}, {0.0f, -42.0f},
                                            {200.0f, 56.0f}, "HIRE", 44.0f, palette::kInkOnGold)
                                        .gameObject();
            hall.upgradeHelperObj = &uiLabel(s, "More", buy, {0.5f, 1.0f}, {0.0f, -42.0f},
                                             {200.0f, 56.0f}, "MORE", 44.0f, palette::kInkOnGold)
                                         .gameObject();
            // HIRE and MORE lie on the same spot of the button, so one must be hidden whenever the
            // other shows.
            hall.upgradeHelperObj->setActive(false);
        }
        // The index is captured by value, so each button keeps its own number. It refers to a
        // place in hall.Pshops, and reordering that list after the menu is built would make
        // buttons upgrade the wrong row.
        const int index = static_cast<int>(i);
        row.button->onClick.add([ref, index] {
            if (game::TownHall* h = ref.get()) h->UpgradeButton(index);
        });
    }
    menuCloseButton(s, sprites, panel, 95.0f, {360.0f, 115.0f}, 58.0f, palette::kMenuGold,
                    palette::kInkOnGold, close);
    popup.setActive(false);
    hall.UpgradePopUp = &popup;
}

// Connects a building to its lock's tile once the lock opens, now or at a
// later start.
template <class B>
void connectToLock(game::UnlockShops& lock, B& building) {
    eng::Ref<B> ref(&building);
    // The tile is read from the site when the callback runs, not when it is registered, so
    // currNode need not be known yet while the island is being built.
    lock.connectBuilding.push_back([ref](game::UnlockShops& site, bool restored) {
        B* b = ref.get();
        if (!b) return;
        b->takeTile(site.currNode);
        // The branch is chosen at compile time, so a building type other than the hall need not
        // have a checkCoins method. For the hall, the check follows takeTile and is left out when
        // the opening is a restored one.
        if constexpr (std::is_same_v<B, game::TownHall>) {
            if (!restored) b->checkCoins();
        } else {
            (void)restored;
        }
    });
}

}  // namespace

void buildWorkshops(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const IslandData& d = ctx.data;
    const eng::MaterialPtr workshopTile =
        eng::makeMaterial("workshop-yard", vec4(0.95f, 0.88f, 0.72f, 1.0f));

    // Rows are gathered here first because the hall that will own them is built after the
    // workshops. Each pass adds to both lists or to neither, which keeps their indices equal.
    std::vector<game::PshopUpgrades> rows;
    std::vector<std::string> rowNames;
    for (const WorkshopData& w : d.workshops) {
        const Placement* place = nullptr;
        for (const Placement& p : d.buildings) {
            // The search does not stop at a match, so if two buildings share a name, the last one
            // is used.
            if (p.name == w.building) place = &p;
        }
        GameObject* building = place ? s.find(place->name, true) : nullptr;
        // A workshop without a building is skipped whole, so it leaves no gap in the menu.
        if (!building) continue;
        const vec3 top = ctx.top(place->at);

        game::ProduceShop& shop = building->addComponent<game::ProduceShop>();
        shop.item = w.item;
        shop.incCount = w.perRoll;
        shop.TotalCapacity = w.capacity;
        shop.currCount = w.store;
        shop.spawnTime = w.spawnTime;
        shop.stepName_upgrade = place->upgradeStepName;
        buildingTrigger(*building);
        shop.Tpoint = &standSpot(s, place->name + "Spot", *building, top);
        storeBoard(s, shop, *building);
        if (game::UnlockShops* lock = lockOf(s, place->name)) {
            shop.lockCanvas = lock;
            connectToLock(*lock, shop);
        }
        // One yard material is shared by all the workshops. The hall's marker below is given none.
        siteMarker(s, *building, place->stepName, true).nodeMat = workshopTile;

        game::PshopUpgrades row;
        row.shop = &shop;
        row.upgradeCost = w.upgradeCost;
        row.incVal = w.costStep;
        row.incCap = w.capacityStep;
        row.shopCam = &buildingView(s, place->name, *building);
        // This copy is made before any widget exists; buildRow fills in those fields later, on the
        // hall's own element.
        rows.push_back(row);
        rowNames.push_back(place->name);
    }

    const Placement* hallPlace = buildingOf(d, "townHall");
    GameObject* hallObj = hallPlace ? s.find(hallPlace->name, true) : nullptr;
    // Without a hall the workshops still stand complete, but their rows are dropped and the game
    // manager's townHall is left as it was.
    if (!hallObj) return;
    game::TownHall& hall = hallObj->addComponent<game::TownHall>();
    hall.totalHelperUnlocked = d.townHall.helpers;
    buildingTrigger(*hallObj);
    hall.Tpoint = &standSpot(s, "TownHallSpot", *hallObj, ctx.top(hallPlace->at));
    if (game::UnlockShops* lock = lockOf(s, hallPlace->name)) {
        hall.lockCanvas = lock;
        connectToLock(*lock, hall);
    }
    siteMarker(s, *hallObj, hallPlace->stepName, false);

    // Leaving shop empty is what marks this as the helper row. It is pushed last, so with two
    // workshops it has index 2 and stands at the bottom of the menu.
    game::PshopUpgrades helpers;
    helpers.upgradeCost = d.townHall.helperCost;
    helpers.incVal = d.townHall.helperCostStep;
    helpers.incCap = d.townHall.helperStep;
    rows.push_back(helpers);
    rowNames.emplace_back("Helpers");
    // The rows must be in the hall before the menu is built, since the menu takes its row count
    // from them and writes its widgets into them.
    hall.Pshops = std::move(rows);
    buildHallMenu(ctx, hall, rowNames);
    // This runs after the menu is built, so the rows already have their buttons and labels.
    hall.checkCoins();
    // buildWarehouse copies this reference when it runs, so the workshops must be built before the
    // warehouse for its store to hold this hall.
    ctx.gm->townHall = &hall;
}

}  // namespace content
