// The warehouse on its building: its own store with the count on a sign, the
// door its workers come out of and jump back into, and the worker template, a
// small farmhand in a straw hat and apron with an axe.

#include <string>

#include "content/island_scene.h"
#include "content/models.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "engine/motion/animation_clip.h"
#include "engine/motion/animator.h"
#include "engine/motion/animator_controller.h"
#include "engine/physics/capsule_collider.h"
#include "engine/ui/text_mesh.h"
#include "engine/view/layers.h"
#include "engine/view/mesh_builders.h"
#include "engine/view/mesh_filter.h"
#include "game/board/game_manager.h"
#include "game/board/node.h"
#include "game/combat/hit.h"
#include "game/economy/town_hall.h"
#include "game/economy/tree.h"
#include "game/economy/unlock_area.h"
#include "game/economy/warehouse.h"
#include "game/economy/worker.h"

namespace content {

using eng::makeBevelBox;
using eng::makeBox;
using eng::makeCylinder;
using eng::makeFrustum;
using eng::makeSphere;
using eng::ModelBuilder;

namespace {

constexpr const char* kWorkerTemplate = "worker";

FigureParts workerFigure() {
    using namespace palette;
    FigureParts f;
    ModelBuilder body("worker-body");
    body.add(makeBevelBox({1.0f, 1.2f, 0.66f}, 0.2f, 2), {.position = {0, 0.62f, 0}},
             palette::kWorkerShirt)
        .add(makeBox({1.02f, 0.18f, 0.68f}), {.position = {0, 0.1f, 0}}, palette::kWorkerTrousers)
        // The apron hangs over the front of the shirt, with its bib and strap.
        .add(makeBox({0.8f, 0.95f, 0.06f}), {.position = {0, 0.42f, 0.35f}}, palette::kApron)
        .add(makeBox({0.5f, 0.4f, 0.06f}), {.position = {0, 1.0f, 0.35f}}, palette::kApron)
        .add(makeBox({1.04f, 0.1f, 0.7f}), {.position = {0, 0.75f, 0}}, palette::kApron);
    f.body = body.share();
    ModelBuilder head("worker-head");
    head.add(makeBevelBox({0.85f, 0.8f, 0.8f}, 0.25f, 2), {.position = {0, 0.4f, 0}}, kSkin)
        .add(makeBox({0.12f, 0.12f, 0.05f}), {.position = {-0.19f, 0.46f, 0.41f}}, kPip)
        .add(makeBox({0.12f, 0.12f, 0.05f}), {.position = {0.19f, 0.46f, 0.41f}}, kPip)
        // A wide straw hat: brim, crown and band.
        .add(makeCylinder(0.85f, 0.08f, 12), {.position = {0, 0.84f, 0}}, palette::kStraw)
        .add(makeFrustum(0.48f, 0.38f, 0.42f, 10), {.position = {0, 1.08f, 0}}, palette::kStraw)
        .add(makeCylinder(0.49f, 0.1f, 10), {.position = {0, 0.93f, 0}}, palette::kHatBand);
    f.head = head.share();
    ModelBuilder arm("worker-arm");
    arm.add(makeBevelBox({0.3f, 0.95f, 0.3f}, 0.1f, 1), {.position = {0, -0.43f, 0}},
            palette::kWorkerShirt)
        .add(makeSphere(0.19f, 5, 3), {.position = {0, -0.95f, 0}}, kSkin);
    f.armLeft = arm.share();
    f.armRight = f.armLeft;
    ModelBuilder leg("worker-leg");
    leg.add(makeBevelBox({0.38f, 0.9f, 0.4f}, 0.1f, 1), {.position = {0, -0.45f, 0}},
            palette::kWorkerTrousers)
        .add(makeBevelBox({0.42f, 0.22f, 0.58f}, 0.08f, 1), {.position = {0, -0.9f, 0.08f}}, kBark);
    f.legLeft = leg.share();
    f.legRight = f.legLeft;
    return f;
}

// A worker only walks and chops: its rest state is the walk, so it needs no
// idle. The chop carries a "hit" event like the player's, which the worker's
// strike component lets pass without taking anything off the tree.
eng::ControllerPtr workerController() {
    using eng::ClipBuilder;
    const std::string armL = "Model/ArmL", armR = "Model/ArmR", legL = "Model/LegL",
                      legR = "Model/LegR";
    auto walk =
        ClipBuilder("worker-walk", 0.45f)
            .loop()
            .position("Model", {{0.0f, vec3(0)},
                                {0.11f, vec3(0, 0.1f, 0)},
                                {0.22f, vec3(0)},
                                {0.34f, vec3(0, 0.1f, 0)},
                                {0.45f, vec3(0)}})
            .rotationEuler(
                legL, {{0.0f, vec3(30, 0, 0)}, {0.22f, vec3(-30, 0, 0)}, {0.45f, vec3(30, 0, 0)}})
            .rotationEuler(
                legR, {{0.0f, vec3(-30, 0, 0)}, {0.22f, vec3(30, 0, 0)}, {0.45f, vec3(-30, 0, 0)}})
            .rotationEuler(
                armL, {{0.0f, vec3(-30, 0, 0)}, {0.22f, vec3(30, 0, 0)}, {0.45f, vec3(-30, 0, 0)}})
            // The axe rides on the shoulder.
            .rotationEuler(armR, {{0.0f, vec3(-120, 0, 0)}})
            .build();
    auto chop = ClipBuilder("worker-chop", 0.8f)
                    .loop()
                    .position("Model", {{0.0f, vec3(0)}})
                    .rotationEuler(armR, {{0.0f, vec3(-150, 0, 0)},
                                          {0.4f, vec3(-165, 0, 0)},
                                          {0.55f, vec3(15, 0, 0)},
                                          {0.8f, vec3(-150, 0, 0)}})
                    .rotationEuler(armL, {{0.0f, vec3(-25, 0, 10)}})
                    .rotationEuler(legL, {{0.0f, vec3(12, 0, 0)}})
                    .rotationEuler(legR, {{0.0f, vec3(-12, 0, 0)}})
                    .event(0.55f, "hit")
                    .build();
    return eng::ControllerBuilder("worker")
        .parameter("Player")
        .state("Walk", walk)
        .when("Player", game::Worker::kWalkState)
        .state("Chop", chop)
        .when("Player", game::Worker::kCutState)
        .build();
}

GameObject& buildWorker(eng::Scene& s, const eng::ControllerPtr& controller,
                        const FigureParts& figure, const eng::MaterialPtr& mat, int load) {
    GameObject& root = s.createObject("Worker");
    // Not "Player" nor "Enemy": buildings, tiles and fights leave it alone.
    root.setTag("Worker");
    root.setLayer(Layer::Characters);
    // Meets the tiles' "Ground" triggers, so the worker knows its tile.
    auto& col = root.addComponent<eng::CapsuleCollider>(0.6f, 2.6f);
    col.setTrigger(true);
    col.setCenter({0.0f, 1.3f, 0.0f});

    GameObject& model = s.createObject("Model", &root);
    GameObject& armR = assembleFigure(s, model, figure, mat);
    figurePart(s, "Axe", armR, weaponModel(static_cast<int>(game::WeaponName::Axe)), mat,
               {0.0f, -1.0f, 0.15f})
        .transform()
        .setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    // Smaller than the player, so a helper never reads as the player from afar.
    model.transform().setLocalScale(vec3(0.8f));

    game::Worker& w = root.addComponent<game::Worker>();
    w.totalCount = load;
    w.anim = &root.addComponent<eng::Animator>(controller);
    root.addComponent<game::Hit>().isWorker = true;
    return root;
}

// The count stands on a sign above the roof, leaning back toward the board
// camera: from the camera's height the roof's front corner would hide anything
// on the wall.
eng::TextMesh& countSign(eng::Scene& s, GameObject& building, vec3 top,
                         const eng::MaterialPtr& mat) {
    ModelBuilder post("warehouse-sign-post");
    post.add(makeCylinder(0.09f, 1.4f, 6), eng::PartPose{}, palette::kWood);
    GameObject& pole = meshObject(s, "SignPost", nullptr, post.share(), mat, Layer::Props);
    pole.transform().setPosition(top + vec3(0.0f, 6.1f, 0.0f));
    pole.transform().setParent(&building.transform());

    ModelBuilder board("warehouse-sign");
    board.add(makeBevelBox({2.6f, 1.4f, 0.16f}, 0.06f, 1), eng::PartPose{}, palette::kSign)
        .add(makeBox({2.8f, 0.12f, 0.2f}), {.position = {0, 0.72f, 0}}, palette::kWood);
    GameObject& sign = meshObject(s, "CountSign", nullptr, board.share(), mat, Layer::Props);
    sign.transform().setPosition(top + vec3(0.0f, 7.3f, 0.0f));
    // Facing the camera's side (-z), tilted back by about the camera's pitch.
    sign.transform().setEulerAngles({-40.0f, 180.0f, 0.0f});
    sign.transform().setParent(&building.transform());
    GameObject& label = s.createObject("Count", &sign);
    label.setLayer(Layer::UI);
    // Text reads from the side its forward axis points to: the sign's front.
    label.transform().setLocalPosition({0.0f, 0.0f, 0.1f});
    eng::TextMesh& text = label.addComponent<eng::TextMesh>("0");
    text.characterSize = 1.2f;
    text.bold = true;
    text.setColor(palette::kGold);
    return text;
}

}  // namespace

void buildWarehouse(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const IslandData& d = ctx.data;
    const WarehouseData& plan = d.warehouse;

    const eng::ControllerPtr controller = workerController();
    const FigureParts figure = workerFigure();
    const eng::MaterialPtr mat = eng::makeMaterial("workers", vec4(1.0f));
    const int load = plan.load;
    s.addTemplate(kWorkerTemplate, [controller, figure, mat, load](eng::Scene& sc) -> GameObject& {
        return buildWorker(sc, controller, figure, mat, load);
    });

    const Placement* place = buildingOf(d, "warehouse");
    if (!place) return;
    GameObject* building = s.find(place->name);
    if (!building) return;
    const vec3 top = ctx.top(place->at);

    // The store is an object of its own inside the building, so that it can
    // wait for its island to open while the building stands.
    GameObject& storeObj = s.createObject("Store");
    storeObj.transform().setPosition(top);
    storeObj.transform().setParent(&building->transform());
    game::Warehouse& store = storeObj.addComponent<game::Warehouse>();
    store.HelperGo = kWorkerTemplate;
    store.spawnTime = plan.spawnTime;
    store.TotalCapacity = plan.capacity;
    for (const StockRow& row : d.stock) {
        if (row.item == game::Item::Coin) continue;
        game::Supplies record;
        record.itemName = row.item;
        store.wareSupply.push_back(record);
    }
    for (const GridPos& at : plan.trees) {
        for (const Placement& h : d.harvestables) {
            if (h.at.row != at.row || h.at.col != at.col) continue;
            GameObject* o = s.find(h.name, true);
            if (game::Tree* t = o ? o->getComponent<game::Tree>() : nullptr)
                store.CutTarget.push_back(t);
        }
    }
    store.hall = ctx.gm ? ctx.gm->townHall : eng::Ref<game::TownHall>();

    // Workers come out of the door on the camera's side, and walkers stand
    // there too rather than inside the walls; close enough to the middle that
    // a walker there touches no neighbouring tile.
    game::Node* tile = ctx.tile(place->at);
    GameObject& door = s.createObject("WarehouseDoor");
    door.transform().setPosition(top + vec3(0.0f, 0.0f, -kFrontSpot));
    store.Tpoint = &door;
    store.node = tile;
    if (eng::MeshFilter* body = tile->meshFilter.get()) {
        // The building rides on its tile's body, as the other buildings do.
        building->transform().setParent(&body->transform());
    }
    door.transform().setParent(&building->transform());
    tile->Tpoint = &door;

    store.countText = &countSign(s, *building, top, mat);

    // On locked land no tile leads anywhere yet: the store starts, and sends
    // its worker, once its island opens with the area's other props.
    const int area = d.square(place->at).area;
    for (const AreaData& a : d.areas) {
        if (a.area != area) continue;
        GameObject* site = s.find(a.name, true);
        if (game::UnlockArea* opener = site ? site->getComponent<game::UnlockArea>() : nullptr) {
            opener->propsToUnlock.push_back(&storeObj);
            storeObj.setActive(false);
        }
    }
}

}  // namespace content
