/*
 * Builds the scene objects that the content code shares: trigger boxes, mesh parts and figures,
 * screen and world canvases, labels, plates, health bars and shop menus. The helpers stack up:
 * uiElement makes a placed rectangle, uiLabel and uiPicture put a graphic on it, and the menu
 * helpers combine those with buttons. The helpers that build hand back references or pointers to
 * what they made in the given scene, so callers can go on to adjust the result. Nothing is kept
 * here between calls; two lookups, for a building's placement and an item's icon, complete the
 * set.
 */
#include "content/scene_kit.h"

#include "content/island_data.h"
#include "content/models.h"
#include "content/palette.h"

#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_assets.h"
#include "engine/view/layers.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/canva_look.h"

namespace content {

const Placement* buildingOf(const IslandData& data, std::string_view kind) {
    const Placement* found = nullptr;
    for (const Placement& p : data.buildings) {
        // The loop runs on after a match, so with two placements of one kind the later one wins.
        if (p.kind == kind) found = &p;
    }
    // Null when no building has that kind. Otherwise the pointer leads into data.buildings, so it
    // lasts only as long as that container is left unchanged.
    return found;
}

eng::BoxCollider& triggerBox(eng::GameObject& o, eng::vec3 size, eng::vec3 centre) {
    auto& trigger = o.addComponent<eng::BoxCollider>(size);
    trigger.setTrigger(true);
    trigger.setCenter(centre);
    return trigger;
}

eng::BoxCollider& buildingTrigger(eng::GameObject& building) {
    return triggerBox(building, {5.0f, 4.0f, 5.4f}, {0.0f, 1.0f, 0.0f});
}

eng::GameObject& standSpot(eng::Scene& s, const std::string& name, eng::GameObject& owner,
                           eng::vec3 top) {
    eng::GameObject& spot = s.createObject(name);
    // The spot is placed before it gets a parent, so top is taken as a point in the world and not
    // as an offset from the owner. It lies kFrontSpot toward negative z from there.
    spot.transform().setPosition(top + eng::vec3(0.0f, 0.0f, -kFrontSpot));
    spot.transform().setParent(&owner.transform());
    return spot;
}

eng::GameObject& meshObject(eng::Scene& s, const std::string& name, eng::GameObject* parent,
                            eng::MeshPtr mesh, eng::MaterialPtr material, int layer) {
    eng::GameObject& o = s.createObject(name, parent);
    o.setLayer(layer);
    o.addComponent<eng::MeshFilter>(std::move(mesh));
    o.addComponent<eng::MeshRenderer>(std::move(material));
    return o;
}

eng::GameObject& uiElement(eng::Scene& s, const std::string& name, eng::GameObject& parent,
                           eng::vec2 anchor, eng::vec2 pos, eng::vec2 size) {
    eng::GameObject& o = s.createObject(name, &parent);
    o.setLayer(eng::Layer::UI);
    eng::RectTransform& r = o.addComponent<eng::RectTransform>();
    // Both anchors are the same point and the pivot is the centre, so pos runs from that point of
    // the parent to the middle of the element. The play screen's AUTO button, anchored bottom
    // right at (-110, 110) with size 170 by 110, spans 25 to 195 units from the right edge and 55
    // to 165 from the bottom.
    r.setAnchors(anchor, anchor, eng::vec2(0.5f));
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return o;
}

eng::GameObject& fullScreen(eng::Scene& s, const std::string& name, eng::GameObject& parent) {
    eng::GameObject& o = s.createObject(name, &parent);
    o.setLayer(eng::Layer::UI);
    eng::RectTransform& r = o.addComponent<eng::RectTransform>();
    r.setAnchors(eng::vec2(0.0f), eng::vec2(1.0f), eng::vec2(0.5f));
    // With the anchors on opposite corners, the size is an addition to the parent's size, so zero
    // means an exact fit that follows the parent.
    r.sizeDelta = eng::vec2(0.0f);
    return o;
}

eng::GameObject& screenCanvas(eng::Scene& s, const std::string& name, int sortOrder) {
    eng::GameObject& o = s.createObject(name);
    o.setLayer(eng::Layer::UI);
    o.addComponent<eng::RectTransform>();
    o.addComponent<eng::Canvas>().sortOrder = sortOrder;
    return o;
}

eng::Text& uiLabel(eng::Scene& s, const std::string& name, eng::GameObject& parent,
                   eng::vec2 anchor, eng::vec2 pos, eng::vec2 size, const std::string& text,
                   float fontSize, eng::vec4 color, eng::TextAnchor align) {
    eng::GameObject& o = uiElement(s, name, parent, anchor, pos, size);
    eng::Text& t = o.addComponent<eng::Text>(text);
    t.fontSize = fontSize;
    t.setColor(color);
    t.alignment = align;
    t.bold = true;
    t.wrap = false;
    // Labels often sit on top of a button's plate; they must let presses through to it.
    t.raycastTarget = false;
    return t;
}

eng::GameObject& figurePart(eng::Scene& s, const std::string& name, eng::GameObject& parent,
                            eng::MeshPtr mesh, const eng::MaterialPtr& material, eng::vec3 at) {
    eng::GameObject& o =
        meshObject(s, name, &parent, std::move(mesh), material, eng::Layer::Characters);
    o.transform().setLocalPosition(at);
    return o;
}

// The part names are a contract with the animation clips, which find limbs by paths such as
// "Model/ArmL"; a renamed limb would no longer be moved. The right arm is returned because the
// player's weapons are hung on it.
eng::GameObject& assembleFigure(eng::Scene& s, eng::GameObject& model, const FigureParts& f,
                                const eng::MaterialPtr& material) {
    figurePart(s, "LegL", model, f.legLeft, material, {-0.28f, 0.95f, 0.0f});
    figurePart(s, "LegR", model, f.legRight, material, {0.28f, 0.95f, 0.0f});
    figurePart(s, "Body", model, f.body, material, {0.0f, 0.9f, 0.0f});
    figurePart(s, "Head", model, f.head, material, {0.0f, 2.2f, 0.0f});
    figurePart(s, "ArmL", model, f.armLeft, material, {-0.72f, 2.05f, 0.0f});
    return figurePart(s, "ArmR", model, f.armRight, material, {0.72f, 2.05f, 0.0f});
}

// The plate still takes presses, as a button needs. Callers that use it as mere decoration turn
// raycastTarget off themselves.
eng::Image& roundedPlate(eng::GameObject& o, const eng::SpriteFactory& sprites, eng::vec4 color) {
    eng::Image& img = o.addComponent<eng::Image>(sprites.roundedRect());
    img.type = eng::Image::Type::Sliced;
    img.setColor(color);
    return img;
}

eng::Image& uiPicture(eng::Scene& s, const std::string& name, eng::GameObject& parent,
                      eng::vec2 pos, eng::vec2 size, const eng::SpritePtr& sprite,
                      eng::vec4 color) {
    eng::GameObject& o = uiElement(s, name, parent, eng::vec2(0.5f), pos, size);
    eng::Image& img = o.addComponent<eng::Image>(sprite);
    img.setColor(color);
    img.raycastTarget = false;
    return img;
}

eng::GameObject& worldCanvas(eng::Scene& s, const std::string& name, eng::GameObject& parent,
                             eng::vec3 localPos, eng::vec2 size) {
    eng::GameObject& o = s.createObject(name, &parent);
    o.setLayer(eng::Layer::UI);
    o.transform().setLocalPosition(localPos);
    eng::Canvas& c = o.addComponent<eng::Canvas>();
    c.renderMode = eng::CanvasRenderMode::WorldSpace;
    // One canvas unit is a hundredth of a world unit, so the 200 by 34 health bar measures 2 by
    // 0.34 in the world.
    c.worldUnitsPerUnit = 0.01f;
    o.addComponent<eng::RectTransform>().sizeDelta = size;
    o.addComponent<game::CanvaLook>();
    return o;
}

HealthBar healthBar(eng::Scene& s, eng::GameObject& character, float height, eng::vec4 fillColour) {
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    eng::GameObject& bar =
        worldCanvas(s, "HealthBar", character, {0.0f, height, 0.0f}, {200.0f, 34.0f});
    uiElement(s, "Back", bar, {0.5f, 0.5f}, {0, 0}, {200.0f, 34.0f})
        .addComponent<eng::Image>(sprites.bar())
        .setColor(palette::kGaugeBack);
    // The fill is 8 units smaller than the back both ways, which leaves an even rim of 4 units
    // around it.
    eng::Image& fill = uiElement(s, "Fill", bar, {0.5f, 0.5f}, {0, 0}, {192.0f, 26.0f})
                           .addComponent<eng::Image>(sprites.bar());
    fill.setColor(fillColour);
    fill.type = eng::Image::Type::Filled;
    // The bar starts hidden; whoever holds the returned pointers has to switch it on.
    bar.setActive(false);
    return {&bar, &fill};
}

eng::GameObject& closingBackdrop(eng::Scene& s, eng::GameObject& menu,
                                 std::function<void()> close) {
    eng::GameObject& o = s.createObject("Backdrop", &menu);
    o.setLayer(eng::Layer::UI);
    auto& r = o.addComponent<eng::RectTransform>();
    r.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f});
    r.sizeDelta = {0.0f, 0.0f};
    // The tint also gives the button a surface to be pressed on, so it has to remain a raycast
    // target.
    o.addComponent<eng::Image>().setColor({0.02f, 0.03f, 0.08f, 0.45f});
    o.addComponent<eng::Button>().onClick.add(std::move(close));
    return o;
}

eng::GameObject& buildingMenu(eng::Scene& s, const std::string& name, std::function<void()> close) {
    eng::GameObject& menu = s.createObject(name);
    menu.setLayer(eng::Layer::UI);
    menu.addComponent<eng::RectTransform>();
    menu.addComponent<eng::Canvas>().sortOrder = 30;
    // The backdrop is made before any panel, so panels added to the returned menu come after it
    // among the children.
    closingBackdrop(s, menu, std::move(close));
    return menu;
}

eng::GameObject& shopPanel(eng::Scene& s, eng::GameObject& menu, float x, eng::vec2 size) {
    constexpr float kBottom = 24.0f;
    eng::GameObject& panel = uiElement(s, "Panel", menu, {0.5f, 0.0f}, {x, kBottom}, size);
    eng::RectTransform& r = *panel.getComponent<eng::RectTransform>();
    // Moving the pivot to the bottom edge makes kBottom the gap under the panel, and makes the
    // scaling below shrink it toward that edge instead of its middle.
    r.pivot = {0.5f, 0.0f};
    r.anchoredPosition = {x, kBottom};
    // A panel taller than the room up to kShopPanelTop is shrunk evenly to fit; one twice that
    // height gets a scale of 0.5. Smaller panels stay at 1 and are never enlarged.
    const float scale = std::min(1.0f, (kShopPanelTop - kBottom) / size.y);
    panel.transform().setLocalScale({scale, scale, 1.0f});
    return panel;
}

eng::GameObject& menuCloseButton(eng::Scene& s, const eng::SpriteFactory& sprites,
                                 eng::GameObject& panel, float y, eng::vec2 size, float fontSize,
                                 eng::vec4 plateColor, eng::vec4 ink, std::function<void()> close) {
    // Here y is the height of the button's centre above the panel's bottom edge.
    eng::GameObject& button = uiElement(s, "Close", panel, {0.5f, 0.0f}, {0.0f, y}, size);
    roundedPlate(button, sprites, plateColor);
    uiLabel(s, "Label", button, {0.5f, 0.5f}, {0, 0}, size, "Close", fontSize, ink);
    button.addComponent<eng::Button>().onClick.add(std::move(close));
    return button;
}

eng::ResourceIcon iconOf(game::Item item) {
    switch (item) {
        case game::Item::Wood:
            return eng::ResourceIcon::Log;
        case game::Item::Stone:
            return eng::ResourceIcon::Stone;
        case game::Item::Apple:
            return eng::ResourceIcon::Apple;
        case game::Item::Iron:
            return eng::ResourceIcon::IronOre;
        case game::Item::Plank:
            return eng::ResourceIcon::Plank;
        case game::Item::Brick:
            return eng::ResourceIcon::Brick;
        case game::Item::IronBar:
            return eng::ResourceIcon::IronBar;
        case game::Item::ApplePie:
            return eng::ResourceIcon::Pie;
        case game::Item::Coin:
            return eng::ResourceIcon::Coin;
    }
    // The switch has no default, so compilers can warn when a new item lacks a case; a value
    // outside the listed ones shows as a coin.
    return eng::ResourceIcon::Coin;
}

}  // namespace content
