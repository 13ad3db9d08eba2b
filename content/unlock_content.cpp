// The sites that grow the island: a coin site in front of each locked area and
// a resource site on each building that has to be paid for before it opens.

#include <string>

#include "content/island_scene.h"
#include "content/models.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "engine/core/game_object.h"
#include "engine/motion/particle_effect.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "engine/view/layers.h"
#include "engine/view/material.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/canva_look.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/economy/unlock_area.h"
#include "game/economy/unlock_shops.h"

namespace content {

namespace {

// Sets out the places where the player pays to grow the island. `buildUnlocks` registers two
// particle bursts and gives their names to the game manager, then builds the area sites and the
// building sites. An area site carries an UnlockArea, which is listed in the manager's `Areas` and
// holds the tiles it opens; a building site carries an UnlockShops, which holds the hidden
// building and the goods owed. Tiles must exist before the call, and buildings too, since they are
// looked up by name and switched off here.
eng::Text& text(eng::Scene& s, const std::string& name, GameObject& parent, vec2 pos, vec2 size,
                const std::string& value, float fontSize, vec4 color) {
    eng::Text& t = uiElement(s, name, parent, vec2(0.5f), pos, size).addComponent<eng::Text>(value);
    t.fontSize = fontSize;
    t.setColor(color);
    t.alignment = eng::TextAnchor::MiddleCenter;
    t.bold = true;
    // Keeps a value on one line even when it is wider than its box.
    t.wrap = false;
    t.raycastTarget = false;
    return t;
}

// Registers a recipe under `name`; nothing is spawned yet. The lambda copies its arguments because
// it runs after this call has returned. Particle speeds run from 0.4 of `speed` up to `speed`, so
// 9 gives 3.6 to 9.
void effectTemplate(eng::Scene& s, const std::string& name, vec4 color, int count, float speed) {
    s.addTemplate(name, [=](eng::Scene& sc) -> GameObject& {
        GameObject& o = sc.createObject(name);
        eng::ParticleSettings p;
        p.duration = 1.0f;
        p.bursts.push_back({0.0f, count});
        p.speed = {speed * 0.4f, speed};
        p.lifetime = {0.6f, 1.2f};
        p.size = {0.4f, 0.8f};
        p.gravity = 0.6f;
        // Fades the alpha alone; the colour stays the same so that the particles do not darken as
        // they vanish.
        p.colorOverLife = {{0.0f, color}, {1.0f, vec4(color.r, color.g, color.b, 0.0f)}};
        o.addComponent<eng::ParticleEffect>(p);
        // The removal is delayed, so the returned object is still usable. The burst comes at time
        // 0 and a particle lives 1.2 at most, so 2 is enough; a longer lifetime needs a longer
        // delay.
        sc.destroy(o, 2.0f);
        return o;
    });
}

void buildAreaSites(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const IslandData& d = ctx.data;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    // Dusk over land still to be bought: clearly apart from the open grass.
    const eng::MaterialPtr lockedLook =
        eng::makeMaterial("locked-area", vec4(0.46f, 0.5f, 0.6f, 1.0f));
    for (const AreaData& a : d.areas) {
        // An object that already bears the area's name becomes its site; a new one is made only
        // when none is found.
        GameObject* found = s.find(a.name, true);
        GameObject& site = found ? *found : s.createObject(a.name);
        site.transform().setPosition(ctx.top(a.site));
        // For a pitch of 6 the box is 3.6 wide, 1.8 to each side, and so stays clear of the
        // neighbouring tiles. Centred 1 up with a height of 2, it starts at the tile's top.
        triggerBox(site, vec3(d.pitch * 0.6f, 2.0f, d.pitch * 0.6f), {0.0f, 1.0f, 0.0f});
        game::UnlockArea& area = site.addComponent<game::UnlockArea>();
        area.unlockAmount = a.price;
        area.landName = a.landName;

        // The price board over the site: a coin, what is still owed and the
        // share of it as a bar; the hint shows while nobody stands there.
        GameObject& board =
            worldCanvas(s, "PriceBoard", site, {0.0f, 5.0f, 0.0f}, {360.0f, 200.0f});
        uiPicture(s, "Plate", board, {0.0f, 0.0f}, {360.0f, 200.0f}, sprites.roundedRect(),
                  palette::kShade)
            .type = eng::Image::Type::Sliced;
        uiPicture(s, "Coin", board, {-110.0f, 30.0f}, {80.0f, 80.0f},
                  sprites.icon(eng::ResourceIcon::Coin), palette::kWhite);
        area.valTxt = &text(s, "Owed", board, {40.0f, 30.0f}, {220.0f, 90.0f},
                            std::to_string(a.price), 72.0f, palette::kPriceGold);
        uiPicture(s, "BarBack", board, {0.0f, -50.0f}, {300.0f, 34.0f}, sprites.bar(),
                  palette::kGaugeBack);
        // The fill is 8 smaller than its back each way, which leaves a rim of 4 all round.
        eng::Image& fill = uiPicture(s, "BarFill", board, {0.0f, -50.0f}, {292.0f, 26.0f},
                                     sprites.bar(), vec4(1.0f, 0.8f, 0.2f, 1.0f));
        // The picture must be of the Filled type for a share of it to be drawn; horizontal makes
        // that share run along the bar.
        fill.type = eng::Image::Type::Filled;
        fill.fillMethod = eng::Image::FillMethod::Horizontal;
        area.fillImg = &fill;
        GameObject& hint = worldCanvas(s, "Hint", site, {0.0f, 7.4f, 0.0f}, {420.0f, 80.0f});
        text(s, "Text", hint, {0.0f, 0.0f}, {420.0f, 80.0f}, "Stand here to open", 44.0f,
             palette::kWhite);
        // Kept apart from `canvaChild` because the hint comes and goes with the player, while the
        // board does not.
        area.textObj = &hint;
        area.canvaChild.push_back(&board);

        // The locked land itself: its tiles wear the locked look from the board;
        // a sign in the middle of it names the price and goes when it opens.
        for (int r = 0; r < d.rows; ++r) {
            for (int c = 0; c < d.cols; ++c) {
                // Only land squares of this area count, so water and other areas' tiles keep their
                // look.
                if (!d.square({r, c}).land || d.square({r, c}).area != a.area) continue;
                game::Node* n = ctx.tile({r, c});
                // One material is shared by the locked tiles of all areas, so changing its colour
                // would change them all. A tile without a renderer is still listed in `nodes`.
                if (n->meshR) n->meshR->material = lockedLook;
                area.nodes.push_back(n);
            }
        }
        GameObject& sign = s.createObject(a.name + " Sign");
        sign.transform().setPosition(ctx.top(a.spawn));
        GameObject& signCanvas =
            worldCanvas(s, "Label", sign, {0.0f, 4.0f, 0.0f}, {380.0f, 140.0f});
        uiPicture(s, "Plate", signCanvas, {0.0f, 0.0f}, {380.0f, 140.0f}, sprites.roundedRect(),
                  palette::kShade)
            .type = eng::Image::Type::Sliced;
        text(s, "Locked", signCanvas, {0.0f, 28.0f}, {360.0f, 60.0f}, "Locked", 48.0f,
             palette::kWhite);
        text(s, "Price", signCanvas, {0.0f, -32.0f}, {360.0f, 60.0f},
             std::to_string(a.price) + " coins", 40.0f, palette::kPriceGold);
        // The sign is not a child of the site, so hiding the site would leave it standing; the
        // list is how the area reaches it.
        area.canvaChild.push_back(&sign);

        GameObject& spot = s.createObject(a.name + " Return", &site);
        // Set in world space, so the spot lands on `spawn` although its parent stands at `a.site`.
        // The site has to be placed first, as moving it later would carry the spot along.
        spot.transform().setPosition(ctx.top(a.spawn));
        area.playerSpot = &spot;

        ctx.gm->Areas.push_back(&area);
    }
    // Every site stands from the start; the later ones on land that opens first.
    ctx.gm->indexArea = static_cast<int>(ctx.gm->Areas.size());
}

void buildBuildingSites(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const IslandData& d = ctx.data;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    auto white = eng::makeMaterial("sites", vec4(1.0f));
    const eng::MeshPtr marker = siteMarker();
    for (const Placement& p : d.buildings) {
        // A building without a price gets no site and is left as it is, open from the start.
        if (p.price.empty()) continue;
        GameObject& site = s.createObject(p.name + " Site");
        site.setLayer(Layer::Props);
        site.transform().setPosition(ctx.top(p.at));
        GameObject& look = s.createObject("Marker", &site);
        look.setLayer(Layer::Props);
        look.addComponent<eng::MeshFilter>(marker);
        look.addComponent<eng::MeshRenderer>(white);
        triggerBox(site, vec3(d.pitch * 0.6f, 2.0f, d.pitch * 0.6f), {0.0f, 1.0f, 0.0f});

        game::UnlockShops& lock = site.addComponent<game::UnlockShops>();
        lock.keyName = p.name;
        // Set here too: a site restored as open is gone before it meets its tile.
        lock.currNode = ctx.tile(p.at);
        // When no building of that name is found, the site is still made, but without a `StoreObj`
        // or `parentCol`.
        GameObject* building = s.find(p.name, true);
        if (building) {
            lock.unlockShop.StoreObj = building;
            if (auto* col = building->getComponent<eng::BoxCollider>()) {
                // Switched off separately from the object: activating the building again does not
                // by itself bring its trigger back, so the collider is handed over as `parentCol`.
                col->setEnabled(false);
                lock.parentCol = col;
            }
            building->setActive(false);
        }
        GameObject& cam = s.createObject(p.name + " ShopCam", &site);
        // A local offset, so the view point keeps its place relative to the site: 14 up and 18
        // back along z.
        cam.transform().setLocalPosition({0.0f, 14.0f, -18.0f});
        lock.shopCam = &cam;

        // One row per owed kind: its icon and what is still owed.
        const float rowHeight = 90.0f;
        // Each row takes 90, with 15 spare above and below. Two kinds give a height of 210 and
        // rows at y 45 and -45; a single kind gives 120 and one row at 0.
        const float height = rowHeight * static_cast<float>(p.price.size()) + 30.0f;
        GameObject& board =
            worldCanvas(s, "PriceBoard", site, {0.0f, 5.5f, 0.0f}, {300.0f, height});
        uiPicture(s, "Plate", board, {0.0f, 0.0f}, {300.0f, height}, sprites.roundedRect(),
                  palette::kShade)
            .type = eng::Image::Type::Sliced;
        float y = height * 0.5f - 15.0f - rowHeight * 0.5f;
        for (const StockRow& owed : p.price) {
            game::Supplies row;
            row.itemName = owed.item;
            row.TotalItems = owed.count;
            uiPicture(s, "Icon", board, {-80.0f, y}, {72.0f, 72.0f},
                      sprites.icon(iconOf(owed.item)), palette::kWhite);
            row.mainText = &text(s, "Owed", board, {50.0f, y}, {160.0f, 80.0f},
                                 std::to_string(owed.count), 60.0f, palette::kWhite);
            // The row is copied into the list, so its label, kind and count have to be set before
            // this.
            lock.unlockShop.resources.push_back(row);
            y -= rowHeight;
        }
    }
}

}  // namespace

void buildUnlocks(IslandContext& ctx) {
    effectTemplate(ctx.scene, "land-open", vec4(1.0f, 0.85f, 0.3f, 1.0f), 60, 9.0f);
    effectTemplate(ctx.scene, "shop-open", vec4(0.95f, 0.95f, 1.0f, 1.0f), 40, 7.0f);
    // These names must match the ones registered above, as they are the only link to the
    // templates.
    ctx.gm->landVfx = "land-open";
    ctx.gm->shopVfx = "shop-open";
    buildAreaSites(ctx);
    buildBuildingSites(ctx);
}

}  // namespace content
