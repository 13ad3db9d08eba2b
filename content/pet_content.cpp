// The pets: the cat up a dry tree and the dog in its cage, the followers they
// become once freed, their own dice, the panel that presents a won die, the
// follow spots beside the player and the ground the followers run on.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/dice_content.h"
#include "content/island_scene.h"
#include "content/models.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "engine/motion/animation.h"
#include "engine/motion/animation_clip.h"
#include "engine/motion/animator.h"
#include "engine/motion/animator_controller.h"
#include "engine/motion/particle_effect.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/navigation_mesh_agent.h"
#include "engine/services/navigation_mesh_obstacle.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "engine/view/camera.h"
#include "engine/view/layers.h"
#include "engine/view/mesh_builders.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/combat/pet_behaviour.h"
#include "game/combat/pet_ground.h"
#include "game/combat/saving_pet.h"
#include "game/dice/dice_drop.h"
#include "game/dice/dice_manager.h"
#include "game/dice/dice_unlock.h"

namespace content {

using eng::PartPose;

namespace {

// The four pet and die names are lookup keys: each is registered as a template and handed on
// elsewhere as a plain string (the pets in `TotalPet`, the dice in `spawnDice`). Both sides have
// to use the same constant, or the lookup finds nothing.
constexpr const char* kCatTemplate = "pet-cat";
constexpr const char* kDogTemplate = "pet-dog";
constexpr const char* kCatDie = "die-cat";
constexpr const char* kDogDie = "die-dog";
constexpr const char* kChips = "tree-chips";

// A cat comes down its tree in five blows: one jump point per blow, the last
// on the ground.
constexpr int kCatBlows = 5;
// Pieces of the dog's cage per blow. The first group of five is the roof and four rails, so a cage
// of `hits` blows gets (hits - 1) * 5 bars: 3 hits make 15 pieces, 10 of them bars.
constexpr int kPiecesPerBlow = 5;

// Followers: they rest within `kRestDistance` of the player and run nearly
// as fast as he walks, so they are never far behind.
constexpr float kRestDistance = 3.6f;
// Given to both the navigation agent and the `PetBehaviour`, so the two agree on one speed.
constexpr float kPetSpeed = 12.0f;
constexpr float kPetAcceleration = 40.0f;
// Goes on the "Model" child, not the animal's root, so a scale set on the root multiplies with it.
constexpr float kAnimalScale = 1.3f;
// Their spots, local to the player: behind him, one on each side.
const vec3 kCatSpot{-1.9f, 0.0f, -1.2f};
const vec3 kDogSpot{1.9f, 0.0f, -1.2f};

// The pets' dice come down beside the player's: each has its own push along
// the board, clear of the four kinds the player owns.
constexpr float kCatDiePush = 260.0f;
// Opposite in sign to the cat's push, so the two pets' dice are driven to opposite sides.
constexpr float kDogDiePush = -190.0f;

// ---- The animals ----

// An animal's parts, named as its clips find them under "Model".
struct AnimalParts {
    // One leg mesh serves all four legs; the hip points below tell them apart.
    eng::MeshPtr body, head, tail, leg;
    vec3 bodyAt, headAt, tailAt;
    vec3 legs[4];  // front left, front right, back left, back right: hip points
};

// The index order is shared by `AnimalParts::legs`, `Pose::legs` and the clip paths. Reordering
// one without the others would make the wrong legs move.
const char* const kLegNames[4] = {"LegFL", "LegFR", "LegBL", "LegBR"};

// The mesh hangs down from its origin, which is the hip, so turning the part swings the leg from
// its top. The paw's underside ends exactly at -length: for the cat, 0.42 long and 0.15 wide, the
// paw is centred at -0.375 and is 0.045 deep either way, which gives -0.42.
eng::MeshPtr legMesh(float length, float width, const vec4& fur, const vec4& paw) {
    eng::ModelBuilder m("leg");
    m.add(eng::makeBox({width, length, width}), PartPose{.position = {0, -length * 0.5f, 0}}, fur)
        .add(eng::makeBox({width * 1.1f, width * 0.6f, width * 1.3f}),
             PartPose{.position = {0, -length + width * 0.3f, width * 0.1f}}, paw);
    return m.share();
}

AnimalParts catParts() {
    AnimalParts a;
    // Each mesh is built round its own origin and placed later by `bodyAt`, `headAt` and `tailAt`.
    // The stripes are 0.02 wider than the body and rise 0.01 above its back, so their faces do not
    // coincide with the fur and flicker.
    eng::ModelBuilder body("cat-body");
    body.add(eng::makeBevelBox({0.62f, 0.52f, 1.15f}, 0.14f, 1), PartPose{}, palette::kCatFur)
        .add(eng::makeBevelBox({0.5f, 0.2f, 0.8f}, 0.06f, 1),
             PartPose{.position = {0, -0.2f, 0.05f}}, palette::kCatPale)
        // Tabby stripes across the back.
        .add(eng::makeBox({0.64f, 0.06f, 0.1f}), PartPose{.position = {0, 0.24f, -0.25f}},
             palette::kDryWoodDark)
        .add(eng::makeBox({0.64f, 0.06f, 0.1f}), PartPose{.position = {0, 0.24f, 0.05f}},
             palette::kDryWoodDark);
    a.body = body.share();
    eng::ModelBuilder head("cat-head");
    // The face looks along +z, which makes +z the front of the whole model; the sites turn the
    // animals on that basis.
    head.add(eng::makeBevelBox({0.58f, 0.5f, 0.5f}, 0.14f, 1), PartPose{}, palette::kCatFur)
        .add(eng::makeBevelBox({0.34f, 0.2f, 0.14f}, 0.05f, 1),
             PartPose{.position = {0, -0.1f, 0.24f}}, palette::kCatPale)
        .add(eng::makeCone(0.13f, 0.26f, 4), PartPose{.position = {-0.18f, 0.3f, 0.0f}},
             palette::kCatFur)
        .add(eng::makeCone(0.13f, 0.26f, 4), PartPose{.position = {0.18f, 0.3f, 0.0f}},
             palette::kCatFur)
        .add(eng::makeBox({0.09f, 0.11f, 0.04f}), PartPose{.position = {-0.13f, 0.05f, 0.26f}},
             palette::kPip)
        .add(eng::makeBox({0.09f, 0.11f, 0.04f}), PartPose{.position = {0.13f, 0.05f, 0.26f}},
             palette::kPip)
        .add(eng::makeBox({0.08f, 0.06f, 0.04f}), PartPose{.position = {0, -0.05f, 0.32f}},
             palette::kNose);
    a.head = head.share();
    eng::ModelBuilder tail("cat-tail");
    // The tilted cylinder is centred so that its lower end falls close to the origin and its upper
    // end close to the pale tip at (0.66, -0.42). The origin is the pivot, so the tail sways from
    // its root.
    tail.add(eng::makeCylinder(0.07f, 0.8f, 6),
             PartPose{.position = {0, 0.3f, -0.2f}, .eulerDegrees = {-30, 0, 0}}, palette::kCatFur)
        .add(eng::makeSphere(0.09f, 6, 4), PartPose{.position = {0, 0.66f, -0.42f}},
             palette::kCatPale);
    a.tail = tail.share();
    a.leg = legMesh(0.42f, 0.15f, palette::kCatFur, palette::kCatPale);
    a.bodyAt = {0, 0.62f, 0};
    a.headAt = {0, 1.02f, 0.62f};
    a.tailAt = {0, 0.75f, -0.55f};
    a.legs[0] = {-0.2f, 0.44f, 0.38f};
    a.legs[1] = {0.2f, 0.44f, 0.38f};
    a.legs[2] = {-0.2f, 0.44f, -0.38f};
    a.legs[3] = {0.2f, 0.44f, -0.38f};
    return a;
}

AnimalParts dogParts() {
    AnimalParts a;
    eng::ModelBuilder body("dog-body");
    // The dark saddle is slightly larger than the body it wraps, 0.84 against 0.8 wide and 0.01
    // higher at the top, so it shows as a patch and not as two faces fighting in one plane.
    body.add(eng::makeBevelBox({0.8f, 0.72f, 1.5f}, 0.18f, 1), PartPose{}, palette::kDogFur)
        .add(eng::makeBevelBox({0.84f, 0.5f, 0.6f}, 0.12f, 1),
             PartPose{.position = {0, 0.12f, -0.25f}}, palette::kDogDark)
        .add(eng::makeBox({0.84f, 0.12f, 0.16f}), PartPose{.position = {0, 0.3f, 0.66f}},
             palette::kCollar);
    a.body = body.share();
    eng::ModelBuilder head("dog-head");
    head.add(eng::makeBevelBox({0.66f, 0.62f, 0.62f}, 0.16f, 1), PartPose{}, palette::kDogFur)
        .add(eng::makeBevelBox({0.4f, 0.3f, 0.36f}, 0.08f, 1),
             PartPose{.position = {0, -0.12f, 0.42f}}, palette::kDogFur)
        .add(eng::makeBox({0.16f, 0.12f, 0.08f}), PartPose{.position = {0, -0.02f, 0.62f}},
             palette::kNose)
        // Floppy ears.
        .add(eng::makeBevelBox({0.14f, 0.46f, 0.3f}, 0.05f, 1),
             PartPose{.position = {-0.38f, 0.0f, -0.02f}, .eulerDegrees = {0, 0, -12}},
             palette::kDogDark)
        .add(eng::makeBevelBox({0.14f, 0.46f, 0.3f}, 0.05f, 1),
             PartPose{.position = {0.38f, 0.0f, -0.02f}, .eulerDegrees = {0, 0, 12}},
             palette::kDogDark)
        .add(eng::makeBox({0.1f, 0.12f, 0.04f}), PartPose{.position = {-0.16f, 0.1f, 0.31f}},
             palette::kPip)
        .add(eng::makeBox({0.1f, 0.12f, 0.04f}), PartPose{.position = {0.16f, 0.1f, 0.31f}},
             palette::kPip);
    a.head = head.share();
    eng::ModelBuilder tail("dog-tail");
    tail.add(eng::makeCylinder(0.08f, 0.6f, 6),
             PartPose{.position = {0, 0.22f, -0.16f}, .eulerDegrees = {-40, 0, 0}},
             palette::kDogFur);
    a.tail = tail.share();
    a.leg = legMesh(0.55f, 0.2f, palette::kDogFur, palette::kDogDark);
    a.bodyAt = {0, 0.86f, 0};
    a.headAt = {0, 1.42f, 0.82f};
    a.tailAt = {0, 1.1f, -0.72f};
    // The hips sit 0.58 up and the legs are 0.55 long, so the paws clear the ground by 0.03 before
    // scaling. A change of leg length needs the hip heights changed with it.
    a.legs[0] = {-0.26f, 0.58f, 0.5f};
    a.legs[1] = {0.26f, 0.58f, 0.5f};
    a.legs[2] = {-0.26f, 0.58f, -0.5f};
    a.legs[3] = {0.26f, 0.58f, -0.5f};
    return a;
}

// The part names become the clip paths "Model/Head", "Model/Tail" and so on, so they must match
// those in `clipOf`. The body has no track of its own and moves with "Model".
void assembleAnimal(eng::Scene& s, GameObject& model, const AnimalParts& a,
                    const eng::MaterialPtr& mat) {
    figurePart(s, "Body", model, a.body, mat, a.bodyAt);
    figurePart(s, "Head", model, a.head, mat, a.headAt);
    figurePart(s, "Tail", model, a.tail, mat, a.tailAt);
    for (int i = 0; i < 4; ++i) figurePart(s, kLegNames[i], model, a.leg, mat, a.legs[i]);
}

// One pose of an animal, as a clip: every animated part is keyed in every
// clip, so no pose keeps what the one before it left.
struct Pose {
    // The defaults are single zero keys, so a pose states just what differs from standing.
    // `wagPose`, for instance, leaves the legs and `modelTurn` alone, and those zero keys undo the
    // tilt of the sitting pose.
    std::vector<eng::Key<vec3>> model{{0.0f, vec3(0)}};      // position of "Model"
    std::vector<eng::Key<vec3>> modelTurn{{0.0f, vec3(0)}};  // rotation of "Model"
    std::vector<eng::Key<vec3>> head{{0.0f, vec3(0)}};
    std::vector<eng::Key<vec3>> tail{{0.0f, vec3(0)}};
    std::vector<eng::Key<vec3>> legs[4] = {
        {{0.0f, vec3(0)}}, {{0.0f, vec3(0)}}, {{0.0f, vec3(0)}}, {{0.0f, vec3(0)}}};
};

// Writes a track for the model, its turn, the head, the tail and each leg, whatever the pose
// changed. Parts get rotation keys but no position keys, so they keep the places given in
// `assembleAnimal`; the model's scale is not keyed either and survives.
eng::AnimationClipPtr clipOf(const std::string& name, float length, bool loop, const Pose& p) {
    eng::ClipBuilder c(name, length);
    c.loop(loop)
        .position("Model", p.model)
        .rotationEuler("Model", p.modelTurn)
        .rotationEuler("Model/Head", p.head)
        .rotationEuler("Model/Tail", p.tail);
    for (int i = 0; i < 4; ++i) c.rotationEuler(std::string("Model/") + kLegNames[i], p.legs[i]);
    return c.build();
}

// Tilts the whole model 22 degrees nose up about the ground point and lowers it by `drop`. The
// front legs turn back by the same 22 to stay upright, while the hind legs' -60 adds to the tilt,
// making -82, so they lie almost flat and point forward.
Pose sitPose(float drop) {
    Pose p;
    p.model = {{0.0f, vec3(0, -drop, 0)}};
    p.modelTurn = {{0.0f, vec3(-22, 0, 0)}};
    p.legs[0] = {{0.0f, vec3(22, 0, 0)}};
    p.legs[1] = {{0.0f, vec3(22, 0, 0)}};
    p.legs[2] = {{0.0f, vec3(-60, 0, 0)}};
    p.legs[3] = {{0.0f, vec3(-60, 0, 0)}};
    // The head and tail keys end at 2.4 on the value they began with, so they fit the 2.4 second
    // sitting clips and loop without a jump.
    p.head = {{0.0f, vec3(10, 0, 0)}, {1.2f, vec3(10, 18, 0)}, {2.4f, vec3(10, 0, 0)}};
    p.tail = {{0.0f, vec3(0, 0, -20)}, {1.2f, vec3(0, 0, 20)}, {2.4f, vec3(0, 0, -20)}};
    return p;
}

// Front legs stretch forward and hind legs backward, 80 degrees each, with the body lowered by
// `drop`. The 0.03 rise halfway through is the breathing, timed for a clip of 2 seconds.
Pose liePose(float drop) {
    Pose p;
    p.model = {
        {0.0f, vec3(0, -drop, 0)}, {1.0f, vec3(0, -drop + 0.03f, 0)}, {2.0f, vec3(0, -drop, 0)}};
    p.legs[0] = {{0.0f, vec3(-80, 0, 0)}};
    p.legs[1] = {{0.0f, vec3(-80, 0, 0)}};
    p.legs[2] = {{0.0f, vec3(80, 0, 0)}};
    p.legs[3] = {{0.0f, vec3(80, 0, 0)}};
    p.head = {{0.0f, vec3(0, -20, 0)}, {1.0f, vec3(-8, -24, 0)}, {2.0f, vec3(0, -20, 0)}};
    p.tail = {{0.0f, vec3(0, 0, -35)}};
    return p;
}

Pose wagPose() {
    Pose p;
    p.head = {{0.0f, vec3(-10, 0, 0)}, {0.6f, vec3(-14, 0, 6)}, {1.2f, vec3(-10, 0, 0)}};
    p.tail = {{0.0f, vec3(0, 0, -35)}, {0.15f, vec3(0, 0, 35)}, {0.3f, vec3(0, 0, -35)}};
    return p;
}

// A trot: the diagonal pairs, legs 0 and 3 against 1 and 2, swing in opposite phase. The body
// rises twice a cycle, midway between the swing's extremes: with a cycle of 0.36 the peaks are at
// 0.09 and 0.27. `cycle` must equal the length passed to `clipOf`, or the loop would cut or hold
// the stride.
Pose runPose(float bob, float swing, float cycle) {
    Pose p;
    const float h = cycle * 0.5f;
    p.model = {{0.0f, vec3(0)},
               {cycle * 0.25f, vec3(0, bob, 0)},
               {h, vec3(0)},
               {cycle * 0.75f, vec3(0, bob, 0)},
               {cycle, vec3(0)}};
    const vec3 fore{swing, 0, 0}, back{-swing, 0, 0};
    p.legs[0] = {{0.0f, fore}, {h, back}, {cycle, fore}};
    p.legs[3] = {{0.0f, fore}, {h, back}, {cycle, fore}};
    p.legs[1] = {{0.0f, back}, {h, fore}, {cycle, back}};
    p.legs[2] = {{0.0f, back}, {h, fore}, {cycle, back}};
    p.tail = {{0.0f, vec3(30, 0, 0)}};
    return p;
}

// The cat: "cat" 0 sitting, 1 lying, 2 clinging to a branch, 3 leaping, 4 running.
eng::ControllerPtr catController() {
    Pose cling;
    cling.model = {{0.0f, vec3(0, -0.12f, 0)}};
    cling.legs[0] = {{0.0f, vec3(-25, 0, 10)}};
    cling.legs[1] = {{0.0f, vec3(-25, 0, -10)}};
    cling.legs[2] = {{0.0f, vec3(25, 0, 10)}};
    cling.legs[3] = {{0.0f, vec3(25, 0, -10)}};
    cling.head = {{0.0f, vec3(-20, -25, 0)}, {0.7f, vec3(-20, 25, 0)}, {1.4f, vec3(-20, -25, 0)}};
    cling.tail = {{0.0f, vec3(60, 0, -15)}, {0.35f, vec3(60, 0, 15)}, {0.7f, vec3(60, 0, -15)}};
    Pose leap;
    leap.legs[0] = {{0.0f, vec3(-70, 0, 0)}};
    leap.legs[1] = {{0.0f, vec3(-70, 0, 0)}};
    leap.legs[2] = {{0.0f, vec3(70, 0, 0)}};
    leap.legs[3] = {{0.0f, vec3(70, 0, 0)}};
    leap.tail = {{0.0f, vec3(50, 0, 0)}};
    // Each `when` belongs to the state named just before it, so the pairs must stay together. The
    // numbers are the contract with whatever sets the "cat" parameter. Leaping is the one clip
    // here that does not loop.
    return eng::ControllerBuilder("cat")
        .parameter("cat")
        .state("Sit", clipOf("cat-sit", 2.4f, true, sitPose(0.1f)))
        .when("cat", 0)
        .state("Lie", clipOf("cat-lie", 2.0f, true, liePose(0.3f)))
        .when("cat", 1)
        .state("Cling", clipOf("cat-cling", 1.4f, true, cling))
        .when("cat", 2)
        .state("Leap", clipOf("cat-leap", 0.3f, false, leap))
        .when("cat", 3)
        .state("Run", clipOf("cat-run", 0.36f, true, runPose(0.12f, 50.0f, 0.36f)))
        .when("cat", 4)
        .build();
}

// The dog: "dog" 0 sitting, 1 standing with a wagging tail, 3 running.
eng::ControllerPtr dogController() {
    // The numbering is not the cat's: running is 3 here and 4 there, and 2 has no state. Code that
    // drives both animals has to pick the number by kind.
    return eng::ControllerBuilder("dog")
        .parameter("dog")
        .state("Sit", clipOf("dog-sit", 2.4f, true, sitPose(0.16f)))
        .when("dog", 0)
        .state("Wag", clipOf("dog-wag", 1.2f, true, wagPose()))
        .when("dog", 1)
        .state("Run", clipOf("dog-run", 0.42f, true, runPose(0.16f, 45.0f, 0.42f)))
        .when("dog", 3)
        .build();
}

// Holds shared pointers to meshes and controller, so a copy is cheap and the animal on its site
// and the follower use the same assets.
struct Animal {
    AnimalParts parts;
    eng::ControllerPtr controller;
};

// The model of an animal with its state machine, as it stands on its site or
// runs after the player.
GameObject& animalObject(eng::Scene& s, const std::string& name, const Animal& a,
                         const eng::MaterialPtr& mat, GameObject* parent) {
    // The animator sits on the root because the clip paths start at "Model". This splits the work:
    // callers and the navigation agent place the root, the clips move "Model" beneath it, and
    // neither overwrites the other.
    GameObject& root = s.createObject(name, parent);
    root.setLayer(Layer::Characters);
    GameObject& model = s.createObject("Model", &root);
    assembleAnimal(s, model, a.parts, mat);
    // A little larger than life beside the player, so they read from the
    // board camera's height.
    model.transform().setLocalScale(vec3(kAnimalScale));
    root.addComponent<eng::Animator>(a.controller);
    return root;
}

void registerFollower(IslandContext& ctx, const std::string& name, const Animal& a,
                      const std::string& die, bool cat, const eng::MaterialPtr& mat) {
    // The lambda runs later, once per follower created, so it captures copies: the references
    // passed to this function need not outlive the call.
    ctx.scene.addTemplate(name, [=](eng::Scene& s) -> GameObject& {
        GameObject& root = animalObject(s, name, a, mat, nullptr);
        eng::NavMeshAgent& agent = root.addComponent<eng::NavMeshAgent>();
        agent.speed = kPetSpeed;
        agent.acceleration = kPetAcceleration;
        agent.angularSpeed = 540.0f;
        agent.radius = 0.5f;
        agent.height = 1.5f;
        eng::NavMeshObstacle& obstacle = root.addComponent<eng::NavMeshObstacle>();
        obstacle.shape = eng::NavMeshObstacle::Shape::Cylinder;
        obstacle.radius = cat ? 0.5f : 0.7f;
        obstacle.height = 1.5f;
        // Half the obstacle's height, so that the cylinder stands on the ground instead of being
        // sunk halfway into it.
        obstacle.center = {0.0f, 0.75f, 0.0f};
        // Starts switched off, since the agent on the same object is what moves the follower at
        // first. Both are handed to `PetBehaviour` below.
        obstacle.setEnabled(false);
        game::PetBehaviour& pet = root.addComponent<game::PetBehaviour>();
        pet.agent = &agent;
        pet.agentObs = &obstacle;
        pet.spawnDice = die;
        pet.anim = root.getComponent<eng::Animator>();
        pet.distance = kRestDistance;
        pet.speed = kPetSpeed;
        pet.isCat = cat;
        pet.isDog = !cat;
        return root;
    });
}

// ---- The pets' dice ----

// A pet's die is the player's first die in the pet's colour, flagged as the
// pet's so that it adds no steps.
void registerPetDie(IslandContext& ctx, const std::string& name, const vec4& tint, bool cat,
                    float push) {
    // Without any player's die there is no base to copy, so no template is registered for the
    // pet's die.
    if (ctx.data.dice.empty()) return;
    const std::string base = dieTemplateName(ctx.data.dice.front().type);
    // Built once at registration and shared by every die the template makes, rather than rebuilt
    // per throw.
    const eng::MeshPtr body = dieBody(kDieSize, tint);
    ctx.scene.addTemplate(name, [=](eng::Scene& s) -> GameObject& {
        // The base template is looked up when a pet's die is made, not when this one is
        // registered, so it has to exist by then. The copy keeps everything of the base die except
        // its name, its body mesh and the three `DiceDrop` fields set below.
        GameObject& die = s.instantiate(base);
        die.setName(name);
        if (eng::MeshFilter* mf = die.getComponent<eng::MeshFilter>()) mf->mesh = body;
        if (game::DiceDrop* drop = die.getComponent<game::DiceDrop>()) {
            drop->isCat = cat;
            drop->isDog = !cat;
            drop->zForce = push;
        }
        return die;
    });
}

// ---- The sites ----

// The "HELP!" bubble that bobs over a waiting pet.
GameObject& helpMarker(eng::Scene& s, GameObject& site, float height) {
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    GameObject& bubble = worldCanvas(s, "SaveMe", site, {0.0f, height, 0.0f}, {260.0f, 120.0f});
    GameObject& plate = uiElement(s, "Plate", bubble, {0.5f, 0.5f}, {0, 0}, {250.0f, 110.0f});
    eng::Image& bg = plate.addComponent<eng::Image>(sprites.roundedRect());
    bg.type = eng::Image::Type::Sliced;
    bg.setColor({1.0f, 1.0f, 1.0f, 0.95f});
    bg.raycastTarget = false;
    uiLabel(s, "Text", bubble, {0.5f, 0.5f}, {0, 0}, {250.0f, 110.0f}, "HELP!", 72.0f,
            {0.90f, 0.20f, 0.22f, 1.0f});
    eng::Animation& bob = bubble.addComponent<eng::Animation>();
    bob.addClip(eng::ClipBuilder("bob", 1.2f)
                    .loop()
                    .position("", {{0.0f, vec3(0, height, 0)},
                                   {0.6f, vec3(0, height + 0.5f, 0)},
                                   {1.2f, vec3(0, height, 0)}})
                    .build());
    bob.playAutomatically = true;
    return bubble;
}

// The blow counter, hidden until the first blow.
eng::Text& blowCounter(eng::Scene& s, game::SavingPet& pet, GameObject& site, float height,
                       int hits) {
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    GameObject& canvas = worldCanvas(s, "Counter", site, {0.0f, height, 0.0f}, {220.0f, 110.0f});
    GameObject& plate = uiElement(s, "Plate", canvas, {0.5f, 0.5f}, {0, 0}, {200.0f, 100.0f});
    eng::Image& bg = plate.addComponent<eng::Image>(sprites.roundedRect());
    bg.type = eng::Image::Type::Sliced;
    bg.setColor(palette::kShadeMid);
    bg.raycastTarget = false;
    eng::Text& count = uiLabel(s, "Count", canvas, {0.5f, 0.5f}, {0, 0}, {200.0f, 100.0f},
                               std::to_string(hits), 70.0f, vec4(1.0f));
    canvas.setActive(false);
    pet.canvaObj = &canvas;
    pet.countTxt = &count;
    return count;
}

// Sets up what both kinds of site share: the root on its tile, the trigger, the work spot and the
// `SavingPet` filled from the placement. The trigger is 3 high and centred at 1.4, so it reaches
// 0.1 below the tile's top and meets the ground there. The caller gets the component returned and
// the root through `out`.
game::SavingPet& siteRoot(IslandContext& ctx, const Placement& p, GameObject*& out) {
    eng::Scene& s = ctx.scene;
    GameObject& root = s.createObject(p.name);
    root.setLayer(Layer::Props);
    root.transform().setPosition(ctx.top(p.at));
    // Meets the tile's "Ground" colliders below and the player walking in;
    // well inside the tile, so a neighbour's ground never reaches it, and
    // wide enough that the player standing at the work spot is in it.
    triggerBox(root, vec3(3.8f, 3.0f, 3.8f), {0.0f, 1.4f, 0.0f});
    // The player works the site from the camera's side, clear of the cage's
    // roof and the tree's branches.
    GameObject& spot = standSpot(s, "WorkSpot", root, ctx.top(p.at));
    game::SavingPet& pet = root.addComponent<game::SavingPet>();
    pet.animalName = p.name;
    pet.weapon = p.weapon;
    pet.hitCount = p.hits;
    pet.tPoint = &spot;
    out = &root;
    return pet;
}

// Relies on `buildPets` having checked that `hits` equals `kCatBlows`, since the jump points and
// falling pieces are fixed at five. Branches, jump points and cat are all children of the tree, so
// they turn and shake with it.
void buildCatSite(IslandContext& ctx, const Placement& p, const Animal& cat,
                  const eng::MaterialPtr& mat) {
    eng::Scene& s = ctx.scene;
    GameObject* rootPtr = nullptr;
    game::SavingPet& pet = siteRoot(ctx, p, rootPtr);
    GameObject& root = *rootPtr;
    pet.isCat = true;
    pet.cutPar = kChips;

    // A dry tree: the lower trunk stays; the pieces go one per blow, each the
    // branch the cat just left.
    GameObject& tree = s.createObject("Tree", &root);
    tree.setLayer(Layer::Props);
    tree.transform().setLocalEulerAngles({0.0f, 20.0f, 0.0f});
    // The trunk's origin is at its foot. The top piece starts at 4.1 on a lower trunk 4.2 high, so
    // they overlap by 0.1 and leave no gap; its end at 6.5 is the height of the perch.
    auto trunk = [&](float radius, float height) {
        eng::ModelBuilder m("dry-trunk");
        m.add(eng::makeFrustum(radius, radius * 0.75f, height, 7),
              PartPose{.position = {0, height * 0.5f, 0}}, palette::kDryWood);
        return m.share();
    };
    // The branch runs along +x from its thick end near the trunk, and a positive `tilt` raises the
    // far end. The thin twig leaves it at three quarters of its length.
    auto branch = [&](float length, float tilt) {
        eng::ModelBuilder m("dry-branch");
        m.add(eng::makeFrustum(0.18f, 0.1f, length, 6),
              PartPose{.position = {length * 0.5f, 0, 0}, .eulerDegrees = {0, 0, -90 + tilt}},
              palette::kDryWoodDark)
            .add(eng::makeFrustum(0.08f, 0.03f, length * 0.45f, 5),
                 PartPose{.position = {length * 0.75f, length * 0.18f, 0},
                          .eulerDegrees = {0, 0, -40}},
                 palette::kDryWoodDark);
        return m.share();
    };
    meshObject(s, "Trunk", &tree, trunk(0.55f, 4.2f), mat, Layer::Props);
    GameObject& top = meshObject(s, "TopTrunk", &tree, trunk(0.4f, 2.4f), mat, Layer::Props);
    top.transform().setLocalPosition({0.0f, 4.1f, 0.0f});

    // Jump points, local to the tree, from the top perch down to the ground in
    // front of the trunk; the third blow keeps the cat where it is.
    const vec3 perch{0.2f, 6.5f, 0.0f};
    // Entry i is where blow i sends the cat. Entries 1 and 2 are equal, which is the blow where
    // the cat stays put, and why there is no "Branch2".
    const vec3 points[kCatBlows] = {
        {1.5f, 5.2f, 0.0f}, {-1.5f, 3.7f, 0.0f}, {-1.5f, 3.7f, 0.0f},
        {1.4f, 2.1f, 0.0f}, {0.0f, 0.0f, -2.0f},
    };
    GameObject& topBranch =
        meshObject(s, "TopBranch", &tree, branch(0.9f, 30.0f), mat, Layer::Props);
    topBranch.transform().setLocalPosition({0.0f, 6.3f, 0.0f});
    // Makes the branch 0.3 longer than the point is far from the trunk, so it reaches past the
    // cat, and sets it 0.25 lower, so the cat stands on it. A point at x = 1.5 gets a branch 1.8
    // long. The mesh grows along +x, so a left branch is turned half round.
    auto branchUnder = [&](const std::string& name, vec3 at, bool left) -> GameObject& {
        GameObject& b =
            meshObject(s, name, &tree, branch(std::abs(at.x) + 0.3f, 15.0f), mat, Layer::Props);
        b.transform().setLocalPosition({0.0f, at.y - 0.25f, 0.0f});
        if (left) b.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
        return b;
    };
    GameObject& b0 = branchUnder("Branch0", points[0], false);
    GameObject& b1 = branchUnder("Branch1", points[1], true);
    GameObject& b3 = branchUnder("Branch3", points[3], false);
    // The order follows the jump points. Blow 0 takes the top branch as the cat leaves the perch,
    // blow 1 takes `b0`, blow 2 takes the bare top trunk while the cat waits on `b1`, and blows 3
    // and 4 take `b1` and `b3` behind it.
    pet.parts = {&topBranch, &b0, &top, &b1, &b3};

    for (int i = 0; i < kCatBlows; ++i) {
        GameObject& point = s.createObject("Jump" + std::to_string(i), &tree);
        point.transform().setLocalPosition(points[i]);
        pet.Tpoints.push_back(&point);
    }
    eng::Animation& shake = tree.addComponent<eng::Animation>();
    // The keys are absolute, so each repeats the tree's own yaw of 20 degrees. Without it the tree
    // would snap round at the first blow, and the jump points with it.
    shake.addClip(eng::ClipBuilder("tree-shake", 0.4f)
                      .rotationEuler("", {{0.0f, vec3(0, 20, 0)},
                                          {0.1f, vec3(4, 20, -4)},
                                          {0.2f, vec3(-4, 20, 4)},
                                          {0.3f, vec3(2, 20, -2)},
                                          {0.4f, vec3(0, 20, 0)}})
                      .build());
    pet.anim = &shake;

    GameObject& model = animalObject(s, "Cat", cat, mat, &tree);
    model.transform().setLocalPosition(perch);
    // Added to the tree's 20 degrees this makes 180, so the cat faces -z, the camera's side.
    model.transform().setLocalEulerAngles({0.0f, 160.0f, 0.0f});
    pet.animalT = &model;
    pet.petAnim = model.getComponent<eng::Animator>();

    pet.saveMeObj = &helpMarker(s, root, 9.4f);
    blowCounter(s, pet, root, 9.4f, p.hits);
}

void buildDogSite(IslandContext& ctx, const Placement& p, const Animal& dog,
                  const eng::MaterialPtr& mat) {
    eng::Scene& s = ctx.scene;
    GameObject* rootPtr = nullptr;
    game::SavingPet& pet = siteRoot(ctx, p, rootPtr);
    GameObject& root = *rootPtr;
    pet.isDog = true;

    GameObject& model = animalObject(s, "Dog", dog, mat, &root);
    model.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
    pet.animalT = &model;
    pet.petAnim = model.getComponent<eng::Animator>();

    // The cage: the roof and its four rails go first, then the bars, five
    // pieces a blow. Every piece lies still on a kinematic body until it is
    // knocked away.
    const float half = 1.25f, height = 2.3f, bar = 0.14f;
    GameObject& floor = meshObject(
        s, "CageFloor", &root,
        eng::shareMesh(eng::makeBox({half * 2.2f, 0.16f, half * 2.2f}, palette::kDryWoodDark)), mat,
        Layer::Props);
    // The floor is 0.16 thick and rests on the ground; the dog's root is raised by the same 0.16
    // to stand on it. It is not added to `pet.parts`, so it is not among the pieces knocked away.
    floor.transform().setLocalPosition({0.0f, 0.08f, 0.0f});
    model.transform().setLocalPosition({0.0f, 0.16f, 0.0f});
    // Multiplies with the model's 1.3 to 0.975, so the caged dog is smaller than the follower it
    // becomes.
    model.transform().setLocalScale(vec3(0.75f));
    // Appends to `pet.parts` as it builds, so the order of the calls below is the order in which
    // pieces fall. The collider has the size of the box drawn.
    auto piece = [&](const std::string& name, vec3 size, vec3 at) {
        GameObject& o =
            meshObject(s, name, &root, eng::shareMesh(eng::makeBox(size, palette::kCageWood)), mat,
                       Layer::Props);
        o.transform().setLocalPosition(at);
        o.addComponent<eng::BoxCollider>(size);
        eng::Rigidbody& rb = o.addComponent<eng::Rigidbody>();
        rb.setMass(1.0f);
        rb.setKinematic(true);
        pet.parts.push_back(&o);
    };
    const int total = p.hits * kPiecesPerBlow;
    // The roof's underside, 2.4 - 0.08 = 2.32, meets the rails' top, 2.25 + 0.07, so it rests on
    // them exactly.
    piece("Roof", {half * 2.3f, 0.16f, half * 2.3f}, {0.0f, height + 0.1f, 0.0f});
    const float railY = height - 0.05f;
    piece("RailFront", {half * 2.0f, bar, bar}, {0.0f, railY, -half});
    piece("RailBack", {half * 2.0f, bar, bar}, {0.0f, railY, half});
    piece("RailLeft", {bar, bar, half * 2.0f}, {-half, railY, 0.0f});
    piece("RailRight", {bar, bar, half * 2.0f}, {half, railY, 0.0f});
    // The bars, spread evenly round the four sides, the camera's side first.
    const int bars = total - kPiecesPerBlow;
    for (int i = 0; i < bars; ++i) {
        // `t` goes round the cage from 0 to 4: its whole part picks the side, its fraction the
        // place along it. With 10 bars, bar 0 gives t = 0.2, side 0, u = -0.6 and along = -0.69;
        // bar 2 gives t = 1.0 and begins side 1. The half step keeps t below 4, and the `min`
        // guards the index against rounding.
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(bars) * 4.0f;
        const int side = std::min(static_cast<int>(t), 3);
        const float u = (t - static_cast<float>(side)) * 2.0f - 1.0f;  // -1..1 along the side
        const float along = u * (half - 0.1f);
        // Bars are 2.2 high and centred at 1.23, so they run from 0.13 to 2.33: sunk a little into
        // the floor and up through the rails, with no gaps at the ends.
        vec3 at{0.0f, height * 0.5f + 0.08f, 0.0f};
        switch (side) {
            case 0:
                at.x = along;
                at.z = -half;
                break;
            case 1:
                at.x = half;
                at.z = along;
                break;
            case 2:
                // The sign flips on the last two sides so that the bars carry on round the cage in
                // one direction, back along the rear and forward along the left.
                at.x = -along;
                at.z = half;
                break;
            default:
                at.x = -half;
                at.z = -along;
                break;
        }
        piece("Bar" + std::to_string(i), {bar, height - 0.1f, bar}, at);
    }
    pet.saveMeObj = &helpMarker(s, root, 4.4f);
    blowCounter(s, pet, root, 4.4f, p.hits);
}

// ---- The new-die panel ----

// The panel over the screen and, far above the island, the stage where its
// interface camera shows the won die in the panel's open middle: the screen's
// widgets are drawn after every camera, so nothing of the panel covers the die.
void buildNewDiePanel(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    // The managers publish themselves only once the scene is built.
    game::DiceManager* dm = s.findObjectOfType<game::DiceManager>(true);
    GameObject* screen = ctx.hud ? ctx.hud : ctx.playScreen;
    // Does nothing without a dice manager or a screen to hang the panel on, or when the manager
    // already has a panel, so a second call adds no duplicate.
    if (!dm || !screen || dm->UiDiceUnlock) return;
    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();

    GameObject& stage = s.createObject("NewDieStage");
    stage.transform().setPosition({0.0f, 1500.0f, 0.0f});
    GameObject& spot = s.createObject("DieSpot", &stage);
    // The die sits 20 units in front of the camera, well between its clip planes at 1 and 40.
    spot.transform().setLocalPosition({0.0f, 0.0f, 20.0f});
    spot.transform().setLocalEulerAngles({-25.0f, 35.0f, 0.0f});
    GameObject& view = s.createObject("NewDieCamera", &stage);
    eng::Camera& cam = view.addComponent<eng::Camera>();
    cam.fieldOfView = 30.0f;
    cam.nearClip = 1.0f;
    cam.farClip = 40.0f;
    cam.depth = 10.0f;
    // Clears depth but keeps the colours already drawn, so the die appears over the island's
    // picture. A die placed here must be on the UI layer, or the culling mask leaves it out.
    cam.clear = eng::CameraClear::DepthOnly;
    cam.cullingMask = eng::layerMask(Layer::UI);

    GameObject& panel =
        uiElement(s, "NewDiePanel", *screen, {0.5f, 0.5f}, {0, 0}, {900.0f, 1100.0f});
    GameObject& title =
        uiElement(s, "Title", panel, {0.5f, 1.0f}, {0.0f, -110.0f}, {820.0f, 190.0f});
    eng::Image& titleBg = title.addComponent<eng::Image>(sprites.roundedRect());
    titleBg.type = eng::Image::Type::Sliced;
    titleBg.setColor({0.98f, 0.55f, 0.70f, 0.96f});
    titleBg.raycastTarget = false;
    uiLabel(s, "Text", title, {0.5f, 0.5f}, {0.0f, 25.0f}, {800.0f, 100.0f}, "NEW DIE!", 88.0f,
            vec4(1.0f));
    uiLabel(s, "Sub", title, {0.5f, 0.5f}, {0.0f, -50.0f}, {800.0f, 60.0f},
            "Your pet rolls with you", 44.0f, vec4(1.0f));
    GameObject& ring = uiElement(s, "Ring", panel, {0.5f, 0.5f}, {0.0f, 40.0f}, {560.0f, 560.0f});
    eng::Image& ringImg = ring.addComponent<eng::Image>(sprites.ring());
    ringImg.setColor({1.0f, 0.86f, 0.30f, 0.95f});
    ringImg.raycastTarget = false;

    GameObject& button =
        uiElement(s, "Collect", panel, {0.5f, 0.0f}, {0.0f, 150.0f}, {520.0f, 170.0f});
    // Unlike the title and the ring, this image keeps its `raycastTarget` setting, because the
    // button needs the clicks.
    eng::Image& plate = button.addComponent<eng::Image>(sprites.roundedRect());
    plate.type = eng::Image::Type::Sliced;
    plate.setColor({0.30f, 0.78f, 0.36f, 1.0f});
    uiLabel(s, "Label", button, {0.5f, 0.5f}, {0, 0}, {500.0f, 120.0f}, "COLLECT", 70.0f,
            vec4(1.0f));
    eng::Button& close = button.addComponent<eng::Button>();
    // The handler holds a `Ref` and tests it, so a click that arrives after the panel is destroyed
    // does nothing. Closing hides the panel rather than destroying it, so it can be shown for the
    // next die.
    eng::Ref<GameObject> panelRef(&panel);
    close.onClick.add([panelRef] {
        if (GameObject* p = panelRef.get()) p->setActive(false);
    });

    game::DiceUnlock& unlock = panel.addComponent<game::DiceUnlock>();
    unlock.diceSpawn = &spot;
    panel.setActive(false);
    dm->UiDiceUnlock = &unlock;
}

}  // namespace

// Needs `ctx.gm` and `ctx.managers` to be set; the player and follower may be missing, in which
// case the resting spots are skipped.
void buildPets(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const IslandData& d = ctx.data;
    game::GameManager& gm = *ctx.gm;
    // One white material for everything here: the colours are in the meshes, and white leaves them
    // unchanged.
    const eng::MaterialPtr mat = eng::makeMaterial("pets", vec4(1.0f));

    // Runs before anything is added to the scene, so bad data is reported with its index, such as
    // "pets[1].hits", and leaves nothing half built. The check is for cats alone, as the cage
    // adapts to its number of hits.
    for (size_t i = 0; i < d.pets.size(); ++i) {
        if (d.pets[i].kind == "cat" && d.pets[i].hits != kCatBlows) {
            throw ContentError(
                d.source, "pets[" + std::to_string(i) + "].hits",
                "a cat comes down its tree in exactly " + std::to_string(kCatBlows) + " blows");
        }
    }

    // The ground the followers run on, rebuilt as areas open.
    game::PetGround& ground = ctx.managers->addComponent<game::PetGround>();
    ground.tileSize = d.pitch;
    ground.surfaceHeight = 0.0f;

    // Where the followers rest, beside the player.
    if (ctx.player && ctx.follower) {
        // Children of the player, so the spots move and turn with him and stay behind him.
        GameObject& catSpot = s.createObject("CatPos", ctx.player);
        catSpot.transform().setLocalPosition(kCatSpot);
        GameObject& dogSpot = s.createObject("DogPos", ctx.player);
        dogSpot.transform().setLocalPosition(kDogSpot);
        ctx.follower->catPos = &catSpot;
        ctx.follower->dogPos = &dogSpot;
    }

    const Animal cat{catParts(), catController()};
    const Animal dog{dogParts(), dogController()};
    registerFollower(ctx, kCatTemplate, cat, kCatDie, true, mat);
    registerFollower(ctx, kDogTemplate, dog, kDogDie, false, mat);
    gm.TotalPet = {kCatTemplate, kDogTemplate};
    registerPetDie(ctx, kCatDie, palette::kCatDie, true, kCatDiePush);
    registerPetDie(ctx, kDogDie, palette::kDogDie, false, kDogDiePush);

    // Chips of dry wood at each blow on the cat's tree.
    s.addTemplate(kChips, [](eng::Scene& sc) -> GameObject& {
        // Runs for each burst, so each one schedules its own removal. All 14 chips start at time 0
        // and live at most 0.8 seconds, so they are gone before the object is destroyed at 1.2.
        GameObject& o = sc.createObject(kChips);
        eng::ParticleSettings p;
        p.duration = 0.5f;
        p.bursts.push_back({0.0f, 14});
        p.speed = {2.0f, 5.0f};
        p.lifetime = {0.4f, 0.8f};
        p.size = {0.2f, 0.4f};
        p.gravity = 0.6f;
        p.colorOverLife = {
            {0.0f, palette::kDryWood},
            {1.0f, vec4(palette::kDryWood.r, palette::kDryWood.g, palette::kDryWood.b, 0.0f)}};
        o.addComponent<eng::ParticleEffect>(p);
        sc.destroy(o, 1.2f);
        return o;
    });

    // A placement of another kind matches neither test and builds no site.
    for (const Placement& p : d.pets) {
        if (p.kind == "cat") buildCatSite(ctx, p, cat, mat);
        if (p.kind == "dog") buildDogSite(ctx, p, dog, mat);
    }
    buildNewDiePanel(ctx);
}

}  // namespace content
