/*
 * Builds a working board into a scene in one call and keeps pointers to its parts, so that a test
 * can drive the game and read the results. A BoardPlan says how large the board is and what stock,
 * weapons and obstacles it has; BoardScene copies it and creates the managers first, because the
 * tiles, stock, player and camera mover are then hung on them. Tiles, player, trees and taps get
 * their positions from the same formula, so they agree for whatever origin and pitch the plan
 * gives. After the build, simulated time has to pass through settle before a test lights tiles
 * with throwDice and taps them. Trees are added separately, once the tiles exist.
 */
#pragma once

// A small board for the board's tests, wired the way the island scene wires
// the real one but with nothing else around it: a rectangle of tiles (a
// "Ground" trigger on the tile, a "Ground" body, a stand spot and four
// neighbour probes each), the shared managers, a player that walks, a fixed
// camera looking down on the board, the stock on a HUD, the dice button, and
// the templates the board spawns (resource units, the defeat chest, the flying
// HUD icon).
//
//   testing_support::Headless h;
//   testing_support::BoardScene board;
//   h.load([&](eng::Scene& s) { board.build(s, plan); });
//   board.settle(h);  // neighbours found, tables built

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/motion/animator.h"
#include "engine/motion/animator_controller.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/view/camera.h"
#include "engine/view/camera_offset.h"
#include "engine/view/layers.h"
#include "engine/view/material.h"
#include "engine/view/mesh_builders.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/camera_movement.h"
#include "game/board/connect.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/board/grid.h"
#include "game/board/node.h"
#include "game/dice/dice_manager.h"
#include "game/economy/chest.h"
#include "game/economy/ds_jump.h"
#include "game/combat/hit.h"
#include "game/economy/tree.h"
#include "game/economy/ui_items.h"
#include "game/economy/weapon_smith.h"
#include "tests/testing/headless.h"

namespace testing_support {

// A tile's place, counted from zero, row before column. Rows step along z and columns along x, so
// {1, 2} is one pitch along z and two along x.
struct Square {
    int row = 0;
    int col = 0;
    bool operator==(const Square&) const = default;
};

// What to build. The defaults give 24 tiles, 4 rows of 6, with the player on the corner tile at
// the origin. Change a copy before calling build, which takes its own copy, so later edits to the
// caller's plan have no effect.
struct BoardPlan {
    int rows = 4;
    int cols = 6;
    // Distance between the centres of neighbouring tiles. Tile bodies, triggers, probe offsets and
    // the camera height are all derived from it.
    float pitch = 6.0f;
    // Foot of tile (0, 0). Columns run along +x, rows along +z. The default
    // puts the board inside the camera's pan bounds of the first island.
    eng::vec3 origin{-10.0f, 0.0f, 44.0f};
    // Compared with each tile as it is built: a square off the board matches nothing, and a
    // repeated one changes nothing.
    std::vector<Square> obstacles;
    // Turned straight into a position with no range check, so keep it on the board.
    Square player{0, 0};
    // The stock, in order; the coin record first as the game expects.
    std::vector<std::pair<game::Item, int>> stock{
        {game::Item::Coin, 0}, {game::Item::Wood, 0}, {game::Item::Stone, 0}};
    // Weapon records of the smith: kind and whether it is owned.
    std::vector<std::pair<game::WeaponName, int>> weapons{{game::WeaponName::Axe, 1},
                                                          {game::WeaponName::PickAxe, 0},
                                                          {game::WeaponName::Sword, 1},
                                                          {game::WeaponName::Vacuum, 0}};
};

// A harvestable standing on a tile, with its labels and work spot.
struct TreeParts {
    game::Tree* tree = nullptr;
    eng::GameObject* workSpot = nullptr;
};

// Holds the plan and raw pointers to what build created. The objects are created through the
// scene, not owned here, so the pointers are of use only while the scene keeps those objects.
class BoardScene {
  public:
    // Height of a tile's body: walkers stand this far above the tile's foot.
    static constexpr float kBodyHeight = 1.0f;

    // This and the pointers below are null until build has run; helpers such as throwDice, stock
    // and screenPoint dereference them without a check.
    game::GameManager* gm = nullptr;
    game::Grid* grid = nullptr;
    game::DiceManager* dice = nullptr;
    game::WeaponSmith* smith = nullptr;
    game::Follower* walker = nullptr;
    eng::GameObject* player = nullptr;
    eng::GameObject* walkers = nullptr;  // the player's parent while walking
    eng::Animator* animator = nullptr;
    game::CameraMovement* mover = nullptr;
    eng::GameObject* focus = nullptr;
    eng::GameObject* resetButton = nullptr;
    eng::CameraOffset* overview = nullptr;
    eng::Camera* camera = nullptr;
    eng::GameObject* diceButton = nullptr;
    eng::Text* movesText = nullptr;
    eng::GameObject* hud = nullptr;
    std::vector<std::vector<game::Node*>> tiles;  // [row][col]
    // The same material pointers are handed to the manager and the tiles, so a test can tell which
    // material a tile wears by comparing pointers.
    eng::MaterialPtr land, side, green, yellow, red;
    BoardPlan plan;

    // Both lookups use at(), so a square off the board throws instead of reading past the end. A
    // negative index becomes a huge size_t and throws too, as does any lookup before build.
    game::Node& tile(int row, int col) const {
        return *tiles.at(static_cast<size_t>(row)).at(static_cast<size_t>(col));
    }
    game::Node& tile(Square s) const { return tile(s.row, s.col); }
    // Where walkers stand on a tile.
    eng::vec3 top(int row, int col) const {
        // With the default plan, tile (1, 2) gives (-10 + 2 * 6, 0 + 1, 44 + 1 * 6) = (2, 1, 50).
        // This is arithmetic only: it needs the plan but no tile, and it does not check the range.
        return plan.origin + eng::vec3(static_cast<float>(col) * plan.pitch, kBodyHeight,
                                       static_cast<float>(row) * plan.pitch);
    }
    eng::vec2 screenPoint(int row, int col) const {
        // Projected through the camera as it stands at the time of the call, so take a new point
        // after the camera has moved. The conversion to vec2 drops the depth.
        return eng::vec2(camera->worldToScreenPoint(top(row, col)));
    }
    // The lookup's result is dereferenced unchecked, so ask only for kinds that are listed in
    // plan.stock.
    game::Supplies& stock(game::Item item) const { return *gm->AssginResource(item); }
    // The chest the defeat drop makes, or null.
    game::Chest* chest(eng::Scene& s) const { return s.findObjectOfType<game::Chest>(); }

    // The one place where the name of a unit's template is formed. Registration, the HUD stock and
    // the chest slots must all use it, or a spawn would ask for a name that was never registered.
    static std::string unitTemplate(game::Item item) {
        return "unit-" + std::string(game::itemName(item));
    }

    // Call once per scene, while it loads. The order of the steps matters: each one writes into
    // objects that an earlier one made.
    void build(eng::Scene& s, const BoardPlan& boardPlan) {
        plan = boardPlan;
        land = eng::makeMaterial("land", eng::vec4(1.0f));
        side = eng::makeMaterial("side", eng::vec4(0.9f));
        green = eng::makeMaterial("green", eng::vec4(0.5f, 1.0f, 0.5f, 1.0f));
        yellow = eng::makeMaterial("yellow", eng::vec4(1.0f, 1.0f, 0.3f, 1.0f));
        red = eng::makeMaterial("red", eng::vec4(1.0f, 0.4f, 0.4f, 1.0f));

        eng::GameObject& managers = s.createObject("Managers");
        gm = &managers.addComponent<game::GameManager>();
        gm->greenLight = green;
        gm->yellow = yellow;
        gm->red = red;
        grid = &managers.addComponent<game::Grid>();
        // The grid's width takes the row count and its height the column count, which is easy to
        // swap by mistake on a board that is not square.
        grid->width = plan.rows;
        grid->height = plan.cols;
        smith = &managers.addComponent<game::WeaponSmith>();
        gm->weaponSmith = smith;

        // The templates and tiles need gm, the player needs gm and smith, and the mover comes last
        // because its recentre button is a child of the HUD.
        buildCamera(s);
        registerTemplates(s);
        buildTiles(s);
        buildHud(s);
        buildPlayer(s);
        buildMover(s);
    }

    // Runs past the start-up: neighbour discovery (0.8 s after the first
    // physics step) and the position tables (1 s).
    void settle(Headless& h) const { h.advance(1.2); }

    // Lights the tiles for a throw of `steps`, as the last settled die does.
    void throwDice(int steps) const {
        // Both counters are set before checkAvability runs, so that it works from this throw and
        // not from what was left of the one before. Settle the board first, so that the tiles know
        // their neighbours.
        gm->stepsTomove = steps;
        walker->RemainMoves = steps;
        walker->checkAvability();
    }

    // A press and a release on a tile's spot on the screen, a frame each.
    void tapTile(Headless& h, Square s) const { h.tap(screenPoint(s.row, s.col)); }

    // A harvestable on a tile, built like the island's: a trigger that finds
    // its tile, a label canvas with the blow count and the missing-weapon cross,
    // a work spot, and the tile's regrowth bar.
    TreeParts addTree(eng::Scene& s, Square at, int hits, game::WeaponName weapon) {
        // The square must be on the board: tile(at) further down throws for any other, and by then
        // the tree's objects already exist in the scene. Use one tree per tile, since a second
        // would replace the tile's pointers to its regrowth bar.
        eng::GameObject& root =
            s.createObject("Tree " + std::to_string(at.row) + "," + std::to_string(at.col));
        root.setLayer(eng::Layer::Props);
        root.transform().setPosition(top(at.row, at.col));
        game::Tree& tree = root.addComponent<game::Tree>();
        tree.HitCount = hits;
        tree.breakWeapon = weapon;
        auto& trigger = root.addComponent<eng::BoxCollider>(eng::vec3(1.5f, 3.0f, 1.5f));
        trigger.setTrigger(true);
        // The root stands at body height, so a box 3 high centred at 0.5 reaches from 1 below it
        // to 2 above, that is from the tile's foot upwards. It therefore overlaps the tile's own
        // trigger, which spans 0 to 1.5 above the foot.
        trigger.setCenter({0.0f, 0.5f, 0.0f});
        for (int i = 0; i < 3; ++i) {
            tree.parts.push_back(&s.createObject("Part" + std::to_string(i), &root));
        }
        eng::GameObject& spot = s.createObject("WorkSpot", &root);
        // Two units towards -z from the tile's centre. With the default pitch of 6 the tile's edge
        // is about 3 away, so the spot is still on the same tile.
        spot.transform().setLocalPosition({0.0f, 0.0f, -2.0f});
        tree.tPoint = &spot;
        eng::GameObject& canvas = s.createObject("Label", &root);
        tree.CanvasObj = &canvas;
        eng::GameObject& count = s.createObject("Count", &canvas);
        tree.hitText = &count.addComponent<eng::Text>(std::to_string(hits));
        tree.textObj = &count;
        eng::GameObject& cross = s.createObject("Cross", &canvas);
        cross.setActive(false);
        tree.crossObj = &cross;

        game::Node& node = tile(at);
        // The bar belongs to the tile and not to the tree, so hiding or removing the tree's object
        // leaves it in place. It starts empty and hidden.
        eng::GameObject& bar = s.createObject("RegrowBar", &node.gameObject());
        node.barImg = &s.createObject("Fill", &bar).addComponent<eng::Image>();
        node.barImg->fillAmount = 0.0f;
        node.barObj = &bar;
        bar.setActive(false);
        return {&tree, &spot};
    }

  private:
    void buildCamera(eng::Scene& s) {
        eng::GameObject& cam = s.createObject("Main Camera");
        cam.setTag("MainCamera");
        camera = &cam.addComponent<eng::Camera>();
        camera->fieldOfView = 40.0f;
        camera->farClip = 1000.0f;
        // Far enough above the board for the whole of it to be on the portrait
        // screen, tilted a little so that the aim is not straight down.
        const float across = static_cast<float>(std::max(plan.rows, plan.cols)) * plan.pitch;
        const eng::vec3 centre =
            plan.origin + eng::vec3(static_cast<float>(plan.cols - 1) * 0.5f * plan.pitch,
                                    kBodyHeight,
                                    static_cast<float>(plan.rows - 1) * 0.5f * plan.pitch);
        // The default board has across = 6 * 6 = 36, so the height is 36 * 2.6 + 20 = 113.6 and
        // the camera sits 22.72 back along -z. The fixed 20 keeps the camera well clear of very
        // small boards. The longer side is used for both directions, so the board's shape does not
        // matter.
        const float height = across * 2.6f + 20.0f;
        cam.transform().setPosition(centre + eng::vec3(0.0f, height, -height * 0.2f));
        // Must follow setPosition, since the direction is worked out from where the camera stands.
        cam.transform().lookAt(centre);
    }

    void registerTemplates(eng::Scene& s) {
        for (const auto& [item, count] : plan.stock) {
            (void)count;
            // One template per stock kind. The builder captures nothing, so it does not depend on
            // this fixture or the plan.
            s.addTemplate(unitTemplate(item), [](eng::Scene& sc) -> eng::GameObject& {
                eng::GameObject& o = sc.createObject("unit");
                o.setLayer(eng::Layer::Props);
                // Added switched off, so a fresh unit does not start its jump until something
                // enables the component.
                o.addComponent<game::DSjump>().setEnabled(false);
                return o;
            });
        }
        // The chest builder captures this copy by value and not the fixture, because it runs
        // whenever a chest is spawned, long after this function has returned.
        const std::vector<std::pair<game::Item, int>> stockKinds = plan.stock;
        s.addTemplate("chest", [stockKinds](eng::Scene& sc) -> eng::GameObject& {
            eng::GameObject& o = sc.createObject("Chest");
            o.setLayer(eng::Layer::Props);
            auto& col = o.addComponent<eng::BoxCollider>(eng::vec3(2.0f));
            col.setTrigger(true);
            col.setCenter({0.0f, 1.0f, 0.0f});
            // Opened for walking into once the defeat sequence is over.
            col.setEnabled(false);
            game::Chest& chest = o.addComponent<game::Chest>();
            chest.col = &col;
            for (const auto& [item, count] : stockKinds) {
                (void)count;
                game::Supplies slot;
                slot.itemName = item;
                slot.itemObj = unitTemplate(item);
                // The model showing that the chest holds this kind.
                sc.createObject(slot.itemObj, &o).setActive(false);
                chest.chestSupply.push_back(slot);
            }
            return o;
        });
        s.addTemplate("hud-icon", [](eng::Scene& sc) -> eng::GameObject& {
            eng::GameObject& o = sc.createObject("HudIcon");
            o.setLayer(eng::Layer::UI);
            eng::RectTransform& r = o.addComponent<eng::RectTransform>();
            r.sizeDelta = {80.0f, 80.0f};
            eng::Image& img = o.addComponent<eng::Image>();
            game::UiItems& ui = o.addComponent<game::UiItems>();
            ui.rect = &r;
            ui.UiImg = &img;
            return o;
        });
        gm->UiResObj = "hud-icon";
        gm->chestGO = "chest";
    }

    void buildTiles(eng::Scene& s) {
        const float pitch = plan.pitch;
        // Slightly less than the pitch, so neighbouring bodies do not touch: at pitch 6 a body is
        // 5.82 wide and leaves a gap of 0.18.
        const float size = pitch * 0.97f;
        const eng::MeshPtr body = eng::shareMesh(eng::makeBox({size, kBodyHeight, size}));
        // The order here, -x, +x, +z, -z, is also the order of node.checkers, so index 0 is the
        // neighbour one column back and index 2 the one a row further on.
        const eng::vec3 probeAt[4] = {{-pitch, 0, 0}, {pitch, 0, 0}, {0, 0, pitch}, {0, 0, -pitch}};
        eng::GameObject& root = s.createObject("Board");
        tiles.assign(static_cast<size_t>(plan.rows),
                     std::vector<game::Node*>(static_cast<size_t>(plan.cols)));
        gm->Row_Col.resize(static_cast<size_t>(plan.rows));
        for (int r = 0; r < plan.rows; ++r) {
            for (int c = 0; c < plan.cols; ++c) {
                eng::GameObject& t =
                    s.createObject("Tile " + std::to_string(r) + "," + std::to_string(c), &root);
                t.setTag("Ground");
                t.setLayer(eng::Layer::Ground);
                // Taking the body height off again puts the tile's own origin at its foot; the
                // stand spot, trigger and body are then all raised from there.
                t.transform().setPosition(top(r, c) - eng::vec3(0.0f, kBodyHeight, 0.0f));
                game::Node& node = t.addComponent<game::Node>();
                auto& trigger = t.addComponent<eng::BoxCollider>(
                    eng::vec3(pitch * 0.98f, kBodyHeight + 0.5f, pitch * 0.98f));
                trigger.setTrigger(true);
                trigger.setCenter({0.0f, (kBodyHeight + 0.5f) * 0.5f, 0.0f});

                eng::GameObject& stand = s.createObject("Stand", &t);
                stand.transform().setLocalPosition({0.0f, kBodyHeight, 0.0f});
                node.Tpoint = &stand;

                for (size_t k = 0; k < 4; ++k) {
                    eng::GameObject& probe = s.createObject("Probe", &t);
                    probe.setLayer(eng::Layer::IgnoreRaycast);
                    // The probe sits at the centre of the neighbouring tile, at half the body's
                    // height. Its 0.8 box spans 0.1 to 0.9 above the foot, wholly inside that
                    // neighbour's trigger and no other. On the rim of the board a probe lies over
                    // empty space and meets no tile.
                    probe.transform().setLocalPosition(probeAt[k] +
                                                       eng::vec3(0.0f, kBodyHeight * 0.5f, 0.0f));
                    probe.addComponent<eng::BoxCollider>(eng::vec3(0.8f)).setTrigger(true);
                    // Points back to the tile that owns the probe, not to the neighbour it reaches
                    // into.
                    probe.addComponent<game::Connect>().node = &node;
                    // Probes start inactive and are kept in node.checkers, through which they can
                    // be switched on later.
                    probe.setActive(false);
                    node.checkers[k] = &probe;
                }

                eng::GameObject& b = s.createObject("Body", &t);
                b.setTag("Ground");
                b.setLayer(eng::Layer::Ground);
                node.meshFilter = &b.addComponent<eng::MeshFilter>(body);
                node.meshR = &b.addComponent<eng::MeshRenderer>(land);
                b.addComponent<eng::BoxCollider>(eng::vec3(size, kBodyHeight, size))
                    .setCenter({0.0f, kBodyHeight * 0.5f, 0.0f});
                node.child = &b;
                node.sideMat = land;
                // The same material the renderer starts with, so going back to orgMat gives the
                // tile its unlit look again.
                node.orgMat = land;
                for (const Square& o : plan.obstacles) {
                    if (o.row == r && o.col == c) node.isObstacle = true;
                }
                tiles[static_cast<size_t>(r)][static_cast<size_t>(c)] = &node;
                // Appended in column order, so Row_Col[r].rows[c] is the same node as tiles[r][c].
                // Code that finds a tile by row and column through the manager relies on this.
                gm->Row_Col[static_cast<size_t>(r)].rows.push_back(&node);
            }
        }
    }

    void buildHud(eng::Scene& s) {
        hud = &s.createObject("HUD");
        hud->setLayer(eng::Layer::UI);
        hud->addComponent<eng::Canvas>();
        // The canvas object's own rect is what the manager keeps.
        gm->persistCanva = &hud->addComponent<eng::RectTransform>();
        float y = 1800.0f;
        for (const auto& [item, count] : plan.stock) {
            game::Supplies sup;
            sup.itemName = item;
            sup.TotalItems = count;
            sup.itemObj = unitTemplate(item);
            auto icon = std::make_shared<eng::Sprite>();
            icon->name = std::string(game::itemName(item));
            sup.UiImg = icon;
            eng::GameObject& row = s.createObject(std::string(game::itemName(item)) + "Row", hud);
            eng::RectTransform& rowRect = row.addComponent<eng::RectTransform>();
            rowRect.setAnchors({0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f});
            // Rows are stacked downwards in stock order: 1800, 1700 and 1600 for the three default
            // kinds.
            rowRect.anchoredPosition = {200.0f, y};
            eng::GameObject& label = s.createObject("Count", &row);
            label.addComponent<eng::RectTransform>().sizeDelta = {180.0f, 80.0f};
            sup.mainText = &label.addComponent<eng::Text>("scene text");
            // The record is copied in, so every field has to be filled before this point; later
            // changes to sup would not reach the manager.
            gm->MainResource.push_back(sup);
            y -= 100.0f;
        }

        eng::GameObject& diceObj = s.createObject("Dice", nullptr);
        dice = &diceObj.addComponent<game::DiceManager>();
        diceButton = &s.createObject("DiceButton", hud);
        diceButton->addComponent<eng::RectTransform>();
        dice->diceCanvaObj = diceButton;
        eng::GameObject& moves = s.createObject("MovesText", hud);
        moves.addComponent<eng::RectTransform>();
        movesText = &moves.addComponent<eng::Text>("");
        dice->ShowMovesText = movesText;
        // The button starts visible and the move count hidden, the state before a throw.
        moves.setActive(false);
    }

    void buildPlayer(eng::Scene& s) {
        walkers = &s.createObject("Walkers");
        player = &s.createObject("Player", walkers);
        player->setTag("Player");
        player->setLayer(eng::Layer::Characters);
        const eng::vec3 start = top(plan.player.row, plan.player.col);
        player->transform().setPosition(start);
        auto& col = player->addComponent<eng::CapsuleCollider>(0.7f, 3.0f);
        col.setTrigger(true);
        // A capsule 3 high centred at 1.5 stands on the player's origin, which is at his feet.
        col.setCenter({0.0f, 1.5f, 0.0f});
        walker = &player->addComponent<game::Follower>();
        // The walker's own coordinates must start out equal to the transform's position set above.
        walker->xPos = start.x;
        walker->zPos = start.z;
        walker->bgParent = walkers;
        walker->animScript = &player->addComponent<game::Hit>();
        // Still poses: the tests read the "Player" value, not the motion.
        eng::ControllerBuilder controller("player");
        controller.parameter("Player");
        // There is no state for 3, so setting "Player" to 3 matches none of these conditions.
        for (int v : {0, 1, 2, 4, 5, 6, 7})
            controller.state("S" + std::to_string(v), nullptr).when("Player", v);
        animator = &player->addComponent<eng::Animator>(controller.build());
        walker->anim = animator;
        eng::GameObject& panel = s.createObject("WeaponNeeded");
        walker->pickXc = &s.createObject("NeedPickaxe", &panel);
        walker->appleC = &s.createObject("NeedShaker", &panel);
        // Only the panel is switched off. The two icons under it keep their own active flags, so
        // showing the panel shows both unless one is turned off first.
        panel.setActive(false);
        walker->weapCanva = &panel;
        eng::GameObject& bar = s.createObject("HealthBar", player);
        walker->Fillbar = &s.createObject("Fill", &bar).addComponent<eng::Image>();
        bar.setActive(false);
        walker->healthBarGO = &bar;
        for (const auto& [type, owned] : plan.weapons) {
            game::WeaponStats w;
            w.type = type;
            w.boughtVal = owned;
            eng::GameObject& model =
                s.createObject("Weapon" + std::to_string(static_cast<int>(type)), player);
            model.setActive(false);
            w.weaponObj = &model;
            smith->weaponsStat.push_back(w);
        }
        gm->playerScript = walker;
    }

    void buildMover(eng::Scene& s) {
        focus = &s.createObject("CameraFocus");
        // Starts over the player's tile, at the height where he stands.
        focus->transform().setPosition(top(plan.player.row, plan.player.col));
        eng::GameObject& over = s.createObject("OverviewCam");
        overview = &over.addComponent<eng::CameraOffset>();
        over.setActive(false);
        gm->zoomOutCam = overview;
        eng::GameObject& moverObj = s.createObject("CameraMover");
        moverObj.transform().setPosition({0.0f, 3.0f, 0.0f});
        mover = &moverObj.addComponent<game::CameraMovement>();
        mover->showCam = focus;
        mover->sensitivity = 2.0f;
        // Panning is off at the start and the recentre button hidden, so a drag does not move the
        // view until the mover is enabled.
        mover->setEnabled(false);
        resetButton = &s.createObject("Recentre", hud);
        resetButton->setActive(false);
        mover->resetButton = resetButton;
        gm->camMoveScript = mover;
    }
};

}  // namespace testing_support
