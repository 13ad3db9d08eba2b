/*
 * Turns an IslandData into a playable scene. islandScene returns a builder that makes the managers
 * and shared materials, then hands one IslandContext through a fixed run of build steps, several
 * of them defined here. The steps talk to each other through that context: the board step fills
 * the tile table that the harvestables step looks up, and the HUD, board and template steps write
 * into the game manager. Things spawned during play are registered as named templates, and the
 * manager, stock rows and chest slots hold those names rather than objects, so the strings on both
 * sides must agree.
 */
#include "content/island_scene.h"

#include <string>

#include "content/models.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "engine/motion/particle_effect.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "engine/view/camera.h"
#include "engine/view/camera_offset.h"
#include "engine/view/camera_rig.h"
#include "engine/view/layers.h"
#include "engine/view/light.h"
#include "engine/view/mesh_builders.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "engine/view/virtual_camera.h"
#include "game/board/camera_movement.h"
#include "game/board/canva_look.h"
#include "game/board/connect.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/grid.h"
#include "game/board/node.h"
#include "game/board/tile_pulse.h"
#include "game/economy/chest.h"
#include "game/economy/ds_jump.h"
#include "game/economy/tree.h"
#include "game/economy/ui_items.h"
#include "game/economy/weapon_smith.h"
#include "game/feedback/game_analytics_manager.h"

namespace content {

namespace {

// Builds the one name a resource's template goes by. Registration, the HUD's stock rows and the
// chest's slots get it from here, so a changed prefix stays consistent among them.
std::string unitTemplate(game::Item item) { return "unit-" + std::string(game::itemName(item)); }

}  // namespace

void buildCamerasAndLight(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    GameObject& sun = s.createObject("Sun");
    sun.transform().setEulerAngles({52.0f, -35.0f, 0.0f});
    eng::Light& light = sun.addComponent<eng::Light>();
    light.color = {1.0f, 0.96f, 0.88f};
    light.ambient = {0.50f, 0.55f, 0.65f};

    GameObject& cam = s.createObject("Main Camera");
    cam.setTag("MainCamera");
    eng::Camera& camera = cam.addComponent<eng::Camera>();
    camera.fieldOfView = 40.0f;
    camera.nearClip = 0.5f;
    camera.farClip = 600.0f;
    // With every bit set, no layer is left out of the picture.
    camera.cullingMask = ~0;
    ctx.mainCamera = &cam;
    s.system<eng::CameraRig>().defaultBlendTime = 0.6f;
}

// Makes one tile object per square, water included, so that both tile tables are full rectangles
// that can be indexed by row and column without gaps. The game manager and the land and locked
// materials must already be in the context.
void buildBoard(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const IslandData& d = ctx.data;
    const float pitch = d.pitch;
    // Bodies are slightly narrower than the spacing, which leaves a thin seam between neighbours:
    // at a pitch of 2 a body is 1.94 wide and the seam is 0.06.
    const float size = pitch * 0.97f;

    // These meshes are built once and shared by the tiles that use them, rather than built again
    // per tile.
    const eng::MeshPtr body = tileBody(size, kColumnHeight);
    const std::vector<eng::MeshPtr> edges = tileEdges(size, kColumnHeight);
    // The corner's rims face +z and +x; each corner tile gets it turned its way.
    std::vector<eng::MeshPtr> cornerTurns;
    // The quarter turns are baked into the vertices, so a corner tile picks a ready-turned mesh
    // and needs no yRot. Turn k is k times 90 degrees: k = 1 carries the +z and +x rims round to
    // +x and -z.
    for (int k = 0; k < 4; ++k) {
        eng::ModelBuilder m("tile-corner-" + std::to_string(k));
        m.add(*tileCorner(size, kColumnHeight), eng::PartPose{.eulerDegrees = {0.0f, 90.0f * static_cast<float>(k), 0.0f}}.matrix());
        cornerTurns.push_back(m.share());
    }

    GameObject& water = meshObject(s, "Water", nullptr,
                                   waterPlane(static_cast<float>(d.cols + 40) * pitch, static_cast<float>(d.rows + 40) * pitch),
                                   eng::makeMaterial("water", vec4(1.0f, 1.0f, 1.0f, 1.0f)), Layer::Water);
    // Integer division picks a real tile near the middle. With 10 rows that is row 5, half a tile
    // off the true centre, which the 40 extra tiles of water make up for.
    const vec3 mid = d.tileCentre({d.rows / 2, d.cols / 2});
    // Tile tops lie at y = 0 and column feet at -7, so this level leaves 2.2 units of shore
    // showing and hides the feet.
    water.transform().setPosition({mid.x, -2.2f, mid.z});
    water.getComponent<eng::MeshRenderer>()->castsShadow = false;

    GameObject& boardRoot = s.createObject("Board");
    // The context's table is sized up front and filled by index, while the manager's rows are only
    // resized on the outside and have their cells pushed on. The inner loop must therefore run
    // through the columns in ascending order, or the two tables would disagree.
    ctx.tiles.assign(static_cast<size_t>(d.rows), std::vector<game::Node*>(static_cast<size_t>(d.cols), nullptr));
    ctx.gm->Row_Col.resize(static_cast<size_t>(d.rows));

    auto isLand = [&](int r, int c) {
        // The bounds are tested before the square is read, and short-circuiting keeps an outside
        // position from reaching the data. Anything off the board counts as water, so land at the
        // map's edge gets a shore too.
        return r >= 0 && c >= 0 && r < d.rows && c < d.cols && d.square({r, c}).land;
    };
    // Neighbour probes, left, right, front, back: -x, +x, +z, -z. Thousands
    // switch on together and overlap each other; only the tiles matter to them.
    s.system<eng::PhysicsWorld>().ignoreLayerCollision(Layer::Probes, Layer::Probes);
    // The position in this array is also the slot in the node's checkers, so changing the order
    // changes which direction each slot stands for.
    const vec3 probeAt[4] = {{-pitch, 0, 0}, {pitch, 0, 0}, {0, 0, pitch}, {0, 0, -pitch}};

    for (int r = 0; r < d.rows; ++r) {
        for (int c = 0; c < d.cols; ++c) {
            const Square& sq = d.square({r, c});
            const vec3 top = d.tileCentre({r, c});
            GameObject& t = s.createObject("Tile " + std::to_string(r) + "," + std::to_string(c), &boardRoot);
            t.setTag("Ground");
            t.setLayer(Layer::Ground);
            // Only x and z come from the tile's centre. The origin sits at the column's foot, so
            // heights of the tile's children are measured from there, and the walking surface is
            // at local y = kColumnHeight.
            t.transform().setPosition({top.x, -kColumnHeight, top.z});
            game::Node& node = t.addComponent<game::Node>();
            node.regenTime = d.regenTime;
            // The trigger is 7.5 high and centred at 3.75, so it runs from the foot to half a unit
            // above the surface and overlaps whatever stands on top. At 0.98 of the pitch it stops
            // short of the neighbouring tiles' triggers.
            auto& trigger = t.addComponent<eng::BoxCollider>(vec3(pitch * 0.98f, kColumnHeight + 0.5f, pitch * 0.98f));
            trigger.setTrigger(true);
            trigger.setCenter({0.0f, (kColumnHeight + 0.5f) * 0.5f, 0.0f});

            GameObject& stand = s.createObject("Stand", &t);
            stand.transform().setLocalPosition({0.0f, kColumnHeight, 0.0f});
            node.Tpoint = &stand;

            for (int k = 0; k < 4; ++k) {
                GameObject& probe = s.createObject("Probe", &t);
                probe.setLayer(Layer::Probes);
                // One pitch sideways and 3.5 up puts the small box well inside the neighbouring
                // tile's trigger, which spans 0 to 7.5, and outside its own tile's.
                probe.transform().setLocalPosition(probeAt[k] + vec3(0.0f, kColumnHeight * 0.5f, 0.0f));
                auto& box = probe.addComponent<eng::BoxCollider>(vec3(0.8f));
                box.setTrigger(true);
                probe.addComponent<game::Connect>().node = &node;
                // Probes start switched off, so building the board sets off no neighbour checks.
                probe.setActive(false);
                node.checkers[static_cast<size_t>(k)] = &probe;
            }

            // Only land gets a visible, solid column. A water square keeps its node, trigger,
            // stand point and probes, but has no body, mesh or renderer hung on the node here, so
            // code reading those must expect water.
            if (sq.land) {
                GameObject& b = meshObject(s, "Body", &t, body, ctx.landMat, Layer::Ground);
                b.setTag("Ground");
                auto& solid = b.addComponent<eng::BoxCollider>(vec3(size, kColumnHeight, size));
                solid.setCenter({0.0f, kColumnHeight * 0.5f, 0.0f});
                solid.setMaterial(eng::PhysicMaterial{0.6f, 0.2f});
                node.child = &b;
                node.meshFilter = b.getComponent<eng::MeshFilter>();
                node.meshR = b.getComponent<eng::MeshRenderer>();
                node.sideMat = ctx.landMat;
                // The plain land material is recorded even for a tile that is shown as locked
                // further down, so the look it should have once open is not lost.
                node.orgMat = ctx.landMat;

                // Edges and corners by the water around the tile.
                const bool wz = !isLand(r + 1, c), wx = !isLand(r, c + 1), wnz = !isLand(r - 1, c), wnx = !isLand(r, c - 1);
                // A higher row lies towards +z and a higher column towards +x. One water side
                // makes an edge tile and two adjoining ones a corner; none, two opposite, three or
                // four sides set neither flag.
                const int waterSides = int(wz) + int(wx) + int(wnz) + int(wnx);
                if (waterSides == 1) {
                    node.isEnode = true;
                    node.corners = edges;
                    // The angle turns the edge from +z to the side with the water: water only at
                    // column c + 1 gives 90 degrees, only at row r - 1 gives 180.
                    node.yRot = wz ? 0.0f : wx ? 90.0f : wnz ? 180.0f : 270.0f;
                } else if (waterSides == 2 && ((wz || wnz) && (wx || wnx))) {
                    node.isCnode = true;
                    // Picks the turned corner whose rims face the water. Water at +x and -z gives
                    // k = 1, the mesh turned by 90 degrees.
                    const int k = (wz && wx) ? 0 : (wx && wnz) ? 1 : (wnz && wnx) ? 2 : 3;
                    node.corners = {cornerTurns[static_cast<size_t>(k)]};
                }
                // Area 0 is open from the start. A square with a higher area number begins both
                // locked and blocked, and only its renderer takes the locked material.
                if (sq.area > 0) {
                    node.isObstacle = true;
                    node.isLocked = true;
                    node.meshR->material = ctx.lockedMat;
                }
            } else {
                // Water blocks the way without being locked, which keeps it apart from land that
                // can be opened later.
                node.isObstacle = true;
            }
            ctx.tiles[static_cast<size_t>(r)][static_cast<size_t>(c)] = &node;
            ctx.gm->Row_Col[static_cast<size_t>(r)].rows.push_back(&node);
        }
    }
}

// Creates the screen canvas, publishes it in the context, and adds one stock record to the manager
// for each row drawn, in the order of the data's stock list.
void buildHud(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    GameObject& hud = s.createObject("PersistentCanvas");
    hud.setLayer(Layer::UI);
    eng::Canvas& canvas = hud.addComponent<eng::Canvas>();
    canvas.sortOrder = 10;
    hud.addComponent<eng::RectTransform>();
    ctx.hud = &hud;
    ctx.gm->persistCanva = hud.getComponent<eng::RectTransform>();

    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    // One row per stock record, down the top-left corner; the coin row first.
    float y = -70.0f;
    for (size_t i = 0; i < ctx.data.stock.size(); ++i) {
        const StockRow& row = ctx.data.stock[i];
        game::Supplies sup;
        sup.itemName = row.item;
        sup.TotalItems = row.count;
        sup.itemObj = unitTemplate(row.item);
        sup.UiImg = sprites.icon(iconOf(row.item));

        GameObject& line = uiElement(s, std::string(game::itemName(row.item)) + "Row", hud, {0.0f, 1.0f}, {170.0f, y}, {300.0f, 96.0f});
        eng::Image& plate = line.addComponent<eng::Image>(sprites.roundedRect());
        plate.type = eng::Image::Type::Sliced;
        plate.setColor(palette::kShadeLight);
        // The plate and its icon are kept out of pointer hits, so they don't swallow taps meant
        // for what lies behind them.
        plate.raycastTarget = false;
        GameObject& icon = uiElement(s, "Icon", line, {0.0f, 0.5f}, {52.0f, 0.0f}, {76.0f, 76.0f});
        icon.addComponent<eng::Image>(sup.UiImg).raycastTarget = false;
        eng::Text& count = uiLabel(s, "Count", line, {0.0f, 0.5f}, {180.0f, 0.0f}, {180.0f, 80.0f},
                                 std::to_string(row.count), 56.0f, vec4(1.0f), eng::TextAnchor::MiddleLeft);
        sup.mainText = &count;
        // The record is copied into the list here, so its text pointer and icon have to be set
        // beforehand; later changes to the local one would not reach the manager.
        ctx.gm->MainResource.push_back(sup);
        // Rows are 96 high and step by 104, leaving a gap of 8: the first sits at -70, the second
        // at -174.
        y -= 104.0f;
    }
}

// Registers factories that run later, when something is spawned. The context and this function's
// locals are gone by then, so the lambdas capture what they need by value and use the scene passed
// to them.
void registerBoardTemplates(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    auto white = eng::makeMaterial("props", vec4(1.0f));

    // Resource units: hop around the board; their jump is switched on by whoever
    // spawns them, once it has set them up.
    for (int i = 0; i <= static_cast<int>(game::Item::Coin); ++i) {
        // Walking the enumeration by number relies on the items being consecutive from zero with
        // Coin last. An item placed after Coin would get no template here.
        const auto item = static_cast<game::Item>(i);
        const eng::MeshPtr mesh = resourceUnit(i);
        s.addTemplate(unitTemplate(item), [mesh, white](eng::Scene& sc) -> GameObject& {
            GameObject& o = meshObject(sc, "unit", nullptr, mesh, white, Layer::Props);
            o.addComponent<game::DSjump>().setEnabled(false);
            return o;
        });
    }

    // The defeat chest, with one content model per kind named after its unit.
    const eng::MeshPtr chestMesh = chestModel();
    // Copied because the chest factory outlives the context that the list is reached through.
    const std::vector<StockRow> stock = ctx.data.stock;
    // The trigger covers most of its tile: a chest dropped beside a tree that
    // has since grown back is still met by the player working that tree.
    const float chestReach = ctx.data.pitch * 0.8f;
    s.addTemplate("chest", [chestMesh, white, stock, chestReach](eng::Scene& sc) -> GameObject& {
        GameObject& o = meshObject(sc, "Chest", nullptr, chestMesh, white, Layer::Props);
        auto& col = o.addComponent<eng::BoxCollider>(vec3(chestReach, 2.0f, chestReach));
        col.setTrigger(true);
        col.setCenter({0.0f, 1.0f, 0.0f});
        // Shut until the defeat sequence is over, or the player standing on
        // the drop would take everything back at once.
        col.setEnabled(false);
        game::Chest& chest = o.addComponent<game::Chest>();
        chest.col = &col;
        for (size_t i = 0; i < stock.size(); ++i) {
            game::Supplies slot;
            slot.itemName = stock[i].item;
            slot.itemObj = unitTemplate(stock[i].item);
            GameObject& model = meshObject(sc, slot.itemObj, &o, resourceUnit(static_cast<int>(stock[i].item)), white, Layer::Props);
            // Contents are laid out five to a row, 0.3 apart, with further rows 0.2 behind: the
            // item at index 7 is column 2 of row 1, so x = 0 and z = 0.2.
            model.transform().setLocalPosition({-0.6f + 0.3f * static_cast<float>(i % 5), 1.8f, 0.2f * static_cast<float>(i / 5)});
            model.transform().setLocalScale(vec3(0.6f));
            model.setActive(false);
            // Slots follow the order of the stock list, as the manager's records do. Only the item
            // and its template name are filled in here.
            chest.chestSupply.push_back(slot);
        }
        return o;
    });

    // Registers a one-shot particle template. The outer lambda runs straight away and may hold the
    // scene by reference; the inner one copies the arguments, name included, because it runs long
    // afterwards.
    auto burst = [&s](const std::string& name, vec4 color, int count, float speed, float gravity, float size) {
        s.addTemplate(name, [=](eng::Scene& sc) -> GameObject& {
            GameObject& o = sc.createObject(name);
            eng::ParticleSettings p;
            p.duration = 0.6f;
            p.bursts.push_back({0.0f, count});
            p.speed = {speed * 0.5f, speed};
            p.lifetime = {0.4f, 0.8f};
            p.size = {size * 0.6f, size};
            p.gravity = gravity;
            p.colorOverLife = {{0.0f, color}, {1.0f, vec4(color.r, color.g, color.b, 0.0f)}};
            o.addComponent<eng::ParticleEffect>(p);
            // Each effect schedules its own removal, so spawners needn't clean up. 1.5 seconds
            // outlasts the 0.6 of emission plus the longest particle life of 0.8; raise it if
            // either grows.
            sc.destroy(o, 1.5f);
            return o;
        });
    };
    burst("ripple", vec4(1.0f, 1.0f, 1.0f, 0.9f), 16, 5.0f, 0.0f, 0.45f);
    burst("spark", vec4(1.0f, 0.9f, 0.3f, 1.0f), 24, 6.0f, 0.4f, 0.35f);
    // The slightly negative gravity makes smoke drift upwards where the other bursts fall or hang.
    burst("smoke", vec4(0.95f, 0.95f, 0.92f, 0.8f), 10, 2.0f, -0.05f, 0.8f);
    burst("leaves", vec4(0.4f, 0.8f, 0.3f, 1.0f), 18, 5.0f, 0.5f, 0.35f);
    // Where a felled tree's crown comes down, and what a broken rock leaves.
    burst("fell-leaves", vec4(0.75f, 0.95f, 0.3f, 1.0f), 40, 7.0f, 0.6f, 0.6f);
    // This effect and the one before it are chosen by name through a tree's fallVfx, not through
    // the game manager's fields.
    burst("chips", vec4(0.55f, 0.55f, 0.58f, 1.0f), 28, 6.0f, 1.0f, 0.3f);

    // A flying HUD icon.
    s.addTemplate("hud-icon", [](eng::Scene& sc) -> GameObject& {
        GameObject& o = sc.createObject("HudIcon");
        o.setLayer(Layer::UI);
        eng::RectTransform& r = o.addComponent<eng::RectTransform>();
        r.sizeDelta = {80.0f, 80.0f};
        // The image is created without a sprite, and UiItems is given direct pointers to the image
        // and its rectangle for use in flight.
        eng::Image& img = o.addComponent<eng::Image>();
        img.raycastTarget = false;
        game::UiItems& ui = o.addComponent<game::UiItems>();
        ui.rect = &r;
        ui.UiImg = &img;
        return o;
    });

    game::GameManager& gm = *ctx.gm;
    // These strings must match the template names registered above; renaming one means renaming
    // the other.
    gm.UiResObj = "hud-icon";
    gm.chestGO = "chest";
    gm.ripplePar = "ripple";
    gm.sparkVfx = "spark";
    gm.smokeVfx = "smoke";
    gm.leafPar = "leaves";
}

// Places the trees, rocks and ores from the data, each with its model, hit counter and regrowth
// bar. The board has to be built first, because the bar is hung on the tile under the plant.
void buildHarvestables(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    auto white = eng::makeMaterial("trees", vec4(1.0f));
    const eng::MeshPtr fruit = appleFruit();
    const eng::MeshPtr leaf = palmLeaf();
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();

    s.addTemplate("palm-leaf", [leaf, white](eng::Scene& sc) -> GameObject& {
        GameObject& o = meshObject(sc, "palm-leaf", nullptr, leaf, white, Layer::IgnoreRaycast);
        o.addComponent<eng::BoxCollider>(vec3(0.6f, 0.1f, 2.0f));
        eng::Rigidbody& rb = o.addComponent<eng::Rigidbody>();
        rb.setMass(1.0f);
        // A kinematic body is not moved by gravity or collisions, so a spawned leaf stays put
        // until something releases it.
        rb.setKinematic(true);
        return o;
    });

    for (const Placement& p : ctx.data.harvestables) {
        const vec3 top = ctx.top(p.at);
        GameObject& root = s.createObject(p.name);
        root.setLayer(Layer::Props);
        root.transform().setPosition(top);
        // The turn is computed from the tile's position, so neighbours look different yet the
        // island looks the same on each run. Row 3, column 4 gives 111 + 364 = 475, which wraps to
        // 115 degrees.
        root.transform().setEulerAngles({0.0f, static_cast<float>((p.at.row * 37 + p.at.col * 91) % 360), 0.0f});
        game::Tree& tree = root.addComponent<game::Tree>();
        tree.itemType = p.item;
        tree.breakWeapon = p.weapon;
        tree.HitCount = p.hits;
        tree.isPalmTree = p.kind == "palm";
        tree.isAppleTree = p.kind == "apple";
        tree.fallVfx = p.kind == "rock" || p.kind == "ore" ? "chips" : "fell-leaves";
        auto& trigger = root.addComponent<eng::BoxCollider>(vec3(1.5f, 3.0f, 1.5f));
        trigger.setTrigger(true);
        // Centred half a unit up with a height of 3, the trigger reaches from 1 below the surface
        // to 2 above it.
        trigger.setCenter({0.0f, 0.5f, 0.0f});

        // The kind selects the model. A kind that matches none of these leaves the list empty, and
        // the object works as a trigger and label without visible parts.
        std::vector<eng::MeshPtr> pieces;
        if (p.kind == "tree") pieces = pineParts();
        if (p.kind == "palm") pieces = palmParts();
        if (p.kind == "apple") pieces = appleTreeParts();
        if (p.kind == "rock") pieces = rockParts(palette::kStoneDark);
        if (p.kind == "ore") pieces = rockParts(palette::kIron);
        for (size_t i = 0; i < pieces.size(); ++i) {
            GameObject& part = meshObject(s, "Part" + std::to_string(i), &root, pieces[i], white, Layer::Props);
            tree.parts.push_back(&part);
        }
        if (tree.isAppleTree) {
            // There are as many apples as hits, so the crop matches the starting count.
            for (int i = 0; i < p.hits; ++i) {
                // 2.4 radians is close to the golden angle, about 137.5 degrees, which spreads any
                // number of apples round the crown without lining them up. Their heights cycle
                // through 3.3, 3.6 and 3.9.
                const float a = static_cast<float>(i) * 2.4f;
                GameObject& apple = meshObject(s, "Apple", &root, fruit, white, Layer::Props);
                apple.transform().setLocalPosition({1.3f * std::cos(a),
                                                    3.3f + 0.3f * static_cast<float>(i % 3),
                                                    1.3f * std::sin(a)});
                tree.apples.push_back(&apple);
            }
        }
        if (tree.isPalmTree) {
            for (int i = 0; i < 6; ++i) {
                GameObject& l = meshObject(s, "palm-leaf", &root, leaf, white, Layer::Props);
                l.transform().setLocalPosition({0.5f, 4.7f, 0.0f});
                l.transform().setLocalEulerAngles({0.0f, 60.0f * static_cast<float>(i), 0.0f});
                tree.orgleafs.push_back(&l);
                // At the start both lists point to the same six leaf objects, spaced 60 degrees
                // apart; a change made to a leaf through one list shows through the other.
                tree.leafs.push_back(&l);
            }
        }
        // The walker works it from the camera's side of the tile.
        tree.tPoint = &standSpot(s, "WorkSpot", root, top);

        GameObject& canvas = worldCanvas(s, "Label", root, {0.0f, 6.5f, 0.0f}, {220.0f, 110.0f});
        tree.CanvasObj = &canvas;
        GameObject& plate = uiElement(s, "Plate", canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 100.0f});
        eng::Image& bg = plate.addComponent<eng::Image>(sprites.roundedRect());
        bg.type = eng::Image::Type::Sliced;
        bg.setColor(palette::kShadeMid);
        GameObject& countObj = uiElement(s, "Count", canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 100.0f});
        // Starts from the same number as HitCount, so the label is right before the first hit.
        eng::Text& count = countObj.addComponent<eng::Text>(std::to_string(p.hits));
        count.fontSize = 70.0f;
        count.alignment = eng::TextAnchor::MiddleCenter;
        count.setColor(vec4(1.0f));
        count.bold = true;
        tree.hitText = &count;
        tree.textObj = &countObj;
        GameObject& cross = uiElement(s, "Cross", canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {90.0f, 90.0f});
        eng::Text& x = cross.addComponent<eng::Text>("X");
        x.fontSize = 90.0f;
        x.alignment = eng::TextAnchor::MiddleCenter;
        x.setColor({0.95f, 0.2f, 0.2f, 1.0f});
        x.bold = true;
        cross.setActive(false);
        tree.crossObj = &cross;

        // The tile's regrowth bar, shown while a used-up tree grows back.
        game::Node* node = ctx.tile(p.at);
        // The placement must lie on the board, since the tile lookup checks no bounds. The bar
        // belongs to the tile, whose origin is the column's foot, hence kColumnHeight is added to
        // float it 2 units above the surface.
        GameObject& barCanvas = worldCanvas(s, "RegrowBar", node->gameObject(), {0.0f, kColumnHeight + 2.0f, 0.0f}, {240.0f, 40.0f});
        GameObject& back = uiElement(s, "Back", barCanvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {240.0f, 40.0f});
        back.addComponent<eng::Image>(sprites.bar()).setColor({0.1f, 0.1f, 0.1f, 0.6f});
        GameObject& fill = uiElement(s, "Fill", barCanvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {232.0f, 32.0f});
        eng::Image& img = fill.addComponent<eng::Image>(sprites.bar());
        img.setColor({0.4f, 0.9f, 0.3f, 1.0f});
        img.type = eng::Image::Type::Filled;
        img.fillMethod = eng::Image::FillMethod::Horizontal;
        // A filled image shows the fraction given here, from 0 to 1, so the bar begins empty. Its
        // 232 by 32 size leaves a border of 4 inside the backing.
        img.fillAmount = 0.0f;
        // A node has room for one bar, so two harvestables on the same tile would leave it
        // pointing at the second one's.
        node->barObj = &barCanvas;
        node->barImg = &img;
        barCanvas.setActive(false);
    }
}

// Sets up only the models of the buildings and the markers of the areas' sites; triggers, menus
// and prices are added by later steps.
void buildBuildings(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    auto white = eng::makeMaterial("buildings", vec4(1.0f));
    for (const Placement& p : ctx.data.buildings) {
        GameObject& b = meshObject(s, p.name, nullptr, building(p.kind), white, Layer::Props);
        b.transform().setPosition(ctx.top(p.at));
        b.transform().setEulerAngles({0.0f, 180.0f, 0.0f});
    }
    for (const AreaData& a : ctx.data.areas) {
        GameObject& site = meshObject(s, a.name, nullptr, siteMarker(), white, Layer::Props);
        site.transform().setPosition(ctx.top(a.site));
    }
}

// The returned builder owns its copy of the data, so the caller's may go away. Each run makes a
// new context that refers to that copy and dies when the run ends, so nothing that lives on in the
// scene may keep a reference to the context.
eng::Scene::Builder islandScene(IslandData data) {
    return [data = std::move(data)](eng::Scene& s) {
        // The values are matched to the struct's fields by position: the scene, the data, then
        // empty ones that leave the pointers null and the tile table empty. A field inserted
        // before these two would shift them.
        IslandContext ctx{s, data, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
        ctx.landMat = eng::makeMaterial("land", vec4(1.0f));
        ctx.lockedMat = eng::makeMaterial("locked", vec4(0.62f, 0.66f, 0.62f, 1.0f));
        // The highlight materials get their colours from the island's palette
        // below; one material per role, so a palette swap recolours the board.
        ctx.greenLight = eng::makeMaterial("reachable", vec4(1.0f));
        ctx.yellow = eng::makeMaterial("reachable-special", vec4(1.0f));
        ctx.red = eng::makeMaterial("own-tile", vec4(1.0f));

        // The event system first, so its pointer state is fresh for every
        // component that reads it in the same frame.
        eng::EventSystem& events = s.createObject("EventSystem").addComponent<eng::EventSystem>();
        // The dice's invisible walls stand along every shore: a tap on the
        // exchange's converter at the water's edge must not stop on them.
        events.sceneTapLayerMask = ~(1 << eng::Layer::Dice);

        ctx.managers = &s.createObject("Managers");
        ctx.gm = &ctx.managers->addComponent<game::GameManager>();
        ctx.gm->greenLight = ctx.greenLight;
        ctx.gm->yellow = ctx.yellow;
        ctx.gm->red = ctx.red;
        ctx.gm->refusedMat = eng::makeMaterial("refused", vec4(1.0f));
        ctx.gm->highlightPalettes = data.palettes;
        ctx.gm->highlightPulse = data.pulse;
        // Runs after the manager has both its materials and its palettes, as it picks the first
        // palette by name. An empty list has no front element, so the call is skipped.
        if (!data.palettes.empty()) ctx.gm->useHighlightPalette(data.palettes.front().name);
        ctx.managers->addComponent<game::TilePulse>();
        game::Grid& grid = ctx.managers->addComponent<game::Grid>();
        // Here width counts rows and height counts columns, the same order as the row-first tile
        // tables.
        grid.width = data.rows;
        grid.height = data.cols;
        ctx.managers->addComponent<game::GameAnalyticsManager>();
        game::WeaponSmith& smith = ctx.managers->addComponent<game::WeaponSmith>();
        for (const WeaponData& w : data.weapons) {
            game::WeaponStats st;
            st.type = w.type;
            st.damage = w.damage;
            st.cost = w.cost;
            st.boughtVal = w.bought;
            st.stepName = w.stepName;
            smith.weaponsStat.push_back(st);
        }
        ctx.gm->weaponSmith = &smith;

        // The order matters. These steps use the manager created above, the harvestables need the
        // tiles from buildBoard, and several later steps attach to buildings, unlock sites or dice
        // made by earlier ones, so move a call only after checking what it reads from the context.
        buildCamerasAndLight(ctx);
        registerBoardTemplates(ctx);
        buildBoard(ctx);
        buildHud(ctx);
        buildShell(ctx);
        buildPlayer(ctx);
        buildHarvestables(ctx);
        buildBuildings(ctx);
        buildMarket(ctx);
        buildWeaponSmith(ctx);
        buildUnlocks(ctx);
        buildWorkshops(ctx);
        buildWarehouse(ctx);
        buildConverter(ctx);
        buildDice(ctx);
        buildDiceShop(ctx);
        buildObjectives(ctx);
        buildEnemies(ctx);
        buildPets(ctx);
    };
}

}  // namespace content
