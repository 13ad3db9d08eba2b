// The enemy template, its pointer, and the spawner that places the first enemy
// of the objectives and later keeps the board populated.

#include <string>

#include "content/island_scene.h"
#include "content/models.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "engine/motion/animation_clip.h"
#include "engine/motion/animator.h"
#include "engine/motion/animator_controller.h"
#include "engine/physics/capsule_collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "engine/view/layers.h"
#include "engine/view/mesh_builders.h"
#include "engine/view/virtual_camera.h"
#include "game/board/game_manager.h"
#include "game/combat/enemy_behaviour.h"
#include "game/combat/enemy_tutorial.h"
#include "game/combat/fight_feedback.h"
#include "game/combat/hit.h"
#include "game/objectives/tutorial_manager.h"
#include "game/util/presentation/character_pose.h"

namespace content {

namespace {

// Sets up the board's enemies by registering three scene templates (enemy, arrow and hit number)
// and giving their names to the components that use them. The enemy and arrow factories capture
// resources made once in buildEnemies, so all copies share one controller, one material and one
// arrow mesh. Strike feedback is built whether or not the island has a spawner; the spawner and
// its camera link follow only if the island data gives it a place. The clips, the child names in
// buildEnemy and the pose values form one contract and must change together.
constexpr const char* kEnemyTemplate = "enemy";
constexpr const char* kArrowTemplate = "enemy-arrow";
constexpr const char* kHitNumberTemplate = "hit-number";

// Tuning of the island's enemies.
constexpr float kTurnRadius = 30.0f;  // five tiles
constexpr float kStrikeDamage = 8.0f;
constexpr float kStartHealth = 100.0f;
constexpr int kReward = 10;
constexpr float kSpawnGap = 35.0f;

// The objective's close view keeps this offset from the enemy it follows.
const vec3 kShowOffset{0.0f, 30.0f, -27.0f};

// Idle, walk, fight (a strike lands on each "fight" event), defeated, and
// ducking while the player jumps over.
eng::ControllerPtr enemyController() {
    using eng::ClipBuilder;
    // Paths start at the object that holds the Animator, which is the enemy's root, so "Model"
    // must stay the name of the child made in buildEnemy.
    const std::string armL = "Model/ArmL", armR = "Model/ArmR", legL = "Model/LegL",
                      legR = "Model/LegR";
    // Idle, walk and fight key the same seven channels, with a single key for a part that holds
    // still. Without the lone scale key, for instance, an enemy leaving the duck would have
    // nothing in the new clip to undo its squashed shape.
    auto idle =
        ClipBuilder("enemy-idle", 1.2f)
            .loop()
            .position("Model", {{0.0f, vec3(0)}, {0.6f, vec3(0, 0.08f, 0)}, {1.2f, vec3(0)}})
            .rotationEuler("Model", {{0.0f, vec3(0)}})
            .scale("Model", {{0.0f, vec3(1)}})
            .rotationEuler(
                armL,
                {{0.0f, vec3(-20, 0, 10)}, {0.6f, vec3(-28, 0, 14)}, {1.2f, vec3(-20, 0, 10)}})
            .rotationEuler(
                armR,
                {{0.0f, vec3(-40, 0, -10)}, {0.6f, vec3(-48, 0, -14)}, {1.2f, vec3(-40, 0, -10)}})
            .rotationEuler(legL, {{0.0f, vec3(0)}})
            .rotationEuler(legR, {{0.0f, vec3(0)}})
            .build();
    // The body rises at 0.11 and 0.34, once for each leg swing of the 0.45 second cycle. The left
    // arm swings against the left leg, while the right arm, which carries the club, is held at
    // -60. First and last keys match, so the loop has no jump.
    auto walk =
        ClipBuilder("enemy-walk", 0.45f)
            .loop()
            .position("Model", {{0.0f, vec3(0)},
                                {0.11f, vec3(0, 0.14f, 0)},
                                {0.22f, vec3(0)},
                                {0.34f, vec3(0, 0.14f, 0)},
                                {0.45f, vec3(0)}})
            .rotationEuler("Model", {{0.0f, vec3(0)}})
            .scale("Model", {{0.0f, vec3(1)}})
            .rotationEuler(
                legL, {{0.0f, vec3(35, 0, 0)}, {0.22f, vec3(-35, 0, 0)}, {0.45f, vec3(35, 0, 0)}})
            .rotationEuler(
                legR, {{0.0f, vec3(-35, 0, 0)}, {0.22f, vec3(35, 0, 0)}, {0.45f, vec3(-35, 0, 0)}})
            .rotationEuler(
                armL, {{0.0f, vec3(-30, 0, 0)}, {0.22f, vec3(30, 0, 0)}, {0.45f, vec3(-30, 0, 0)}})
            .rotationEuler(armR, {{0.0f, vec3(-60, 0, 0)}})
            .build();
    // The club arm winds up to -165 by 0.4, then sweeps 175 degrees to 10 by 0.55. The event sits
    // on that last key so the blow counts when the club is down; move both together. At normal
    // speed the loop gives one strike per 0.8 seconds, so 8 damage a strike comes to 10 a second.
    auto fight =
        ClipBuilder("enemy-fight", 0.8f)
            .loop()
            .position("Model", {{0.0f, vec3(0)}})
            .rotationEuler("Model", {{0.0f, vec3(0)}, {0.5f, vec3(8, 0, 0)}, {0.8f, vec3(0)}})
            .scale("Model", {{0.0f, vec3(1)}})
            .rotationEuler(armR, {{0.0f, vec3(-150, 0, 0)},
                                  {0.4f, vec3(-165, 0, 0)},
                                  {0.55f, vec3(10, 0, 0)},
                                  {0.8f, vec3(-150, 0, 0)}})
            .rotationEuler(armL, {{0.0f, vec3(-30, 0, 15)}})
            .rotationEuler(legL, {{0.0f, vec3(15, 0, 0)}})
            .rotationEuler(legR, {{0.0f, vec3(-15, 0, 0)}})
            .event(0.55f, "fight")
            .build();
    // Not looped, because the last keys differ from the first: a loop would snap the fallen body
    // upright again every 0.6 seconds.
    auto defeated = ClipBuilder("enemy-defeated", 0.6f)
                        .position("Model", {{0.0f, vec3(0)}, {0.6f, vec3(0, 0.3f, -0.4f)}})
                        .rotationEuler("Model", {{0.0f, vec3(0)}, {0.6f, vec3(-88, 0, 0)}})
                        .scale("Model", {{0.0f, vec3(1)}})
                        .rotationEuler(armL, {{0.0f, vec3(0)}, {0.6f, vec3(-170, 0, 0)}})
                        .rotationEuler(armR, {{0.0f, vec3(0)}, {0.6f, vec3(-170, 0, 0)}})
                        .build();
    // Also a one-way move: the body leans 25 degrees and flattens to 0.7 of its height while
    // widening to 1.1, with both arms thrown up over the head.
    auto duck = ClipBuilder("enemy-duck", 0.3f)
                    .position("Model", {{0.0f, vec3(0)}})
                    .rotationEuler("Model", {{0.0f, vec3(0)}, {0.3f, vec3(25, 0, 0)}})
                    .scale("Model", {{0.0f, vec3(1)}, {0.3f, vec3(1.1f, 0.7f, 1.1f)}})
                    .rotationEuler(armL, {{0.0f, vec3(0)}, {0.3f, vec3(-150, 0, 20)}})
                    .rotationEuler(armR, {{0.0f, vec3(0)}, {0.3f, vec3(-150, 0, -20)}})
                    .build();
    // One parameter selects among all five states, and each condition belongs to the state named
    // just before it. A new pose needs a clip, a state and its own pose value here.
    return eng::ControllerBuilder("enemy")
        .parameter(game::kPoseParameter)
        .state("Idle", idle)
        .when(game::kPoseParameter, game::poseValue(game::CharacterPose::Idle))
        .state("Walk", walk)
        .when(game::kPoseParameter, game::poseValue(game::CharacterPose::Walk))
        .state("Fight", fight)
        .when(game::kPoseParameter, game::poseValue(game::CharacterPose::Strike))
        .state("Defeated", defeated)
        .when(game::kPoseParameter, game::poseValue(game::CharacterPose::Defeated))
        .state("Duck", duck)
        .when(game::kPoseParameter, game::poseValue(game::CharacterPose::JumpedOver))
        .build();
}

GameObject& buildEnemy(eng::Scene& s, const eng::ControllerPtr& controller,
                       const eng::MaterialPtr& mat) {
    GameObject& root = s.createObject("Enemy");
    root.setTag("Enemy");
    root.setLayer(Layer::Characters);
    // Meets the tiles' "Ground" triggers, so the enemy knows its tile and the
    // tile knows its enemy.
    // As round as the player's: at a tile's front stand spot it stays within
    // the tile, or it would be taken to stand on the next one.
    auto& col = root.addComponent<eng::CapsuleCollider>(0.7f, 3.2f);
    // A trigger reports overlaps without pushing anything, so enemies are not shoved about by the
    // tiles they touch.
    col.setTrigger(true);
    // Half of the 3.2 height, which puts the capsule's foot at the root's origin instead of
    // sinking half of it below the ground.
    col.setCenter({0.0f, 1.6f, 0.0f});

    // The clips move this child and never the root, so bobbing, leaning and falling leave the
    // root's position and its collider where the game put them.
    GameObject& model = s.createObject("Model", &root);
    GameObject& armR = assembleFigure(s, model, enemyFigure(), mat);
    // Hung on the right arm rather than on the model, so the arm's keys in the fight clip swing
    // the club with no keys of its own.
    figurePart(s, "Club", armR, weaponModel(0), mat, {0.0f, -1.0f, 0.15f})
        .transform()
        .setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    // A little bigger than the player, so it reads as a threat from afar.
    model.transform().setLocalScale(vec3(1.15f));

    game::EnemyBehaviour& e = root.addComponent<game::EnemyBehaviour>();
    e.radius = kTurnRadius;
    e.damage = kStrikeDamage;
    e.health = kStartHealth;
    e.RewardCoin = kReward;
    e.standHeight = kColumnHeight;
    e.anim = &root.addComponent<eng::Animator>(controller);
    // Links the hit component to the behaviour on the same object, so code that finds the one can
    // reach the other.
    game::Hit& hit = root.addComponent<game::Hit>();
    hit.isEnemy = true;
    hit.enemyScript = &e;

    // Built on the root, not the model, so the bar does not tip over or flatten with the body in
    // the defeated and duck clips.
    const HealthBar bar = healthBar(s, root, 4.6f, palette::kEnemyHealth);
    e.healthBarGo = bar.bar;
    e.fillbAR = bar.fill;
    return root;
}

// A gold arrow pointing down at the objective's enemy.
eng::MeshPtr arrowModel() {
    eng::ModelBuilder m("enemy-arrow");
    // Half a turn about x points the cone's tip downwards.
    m.add(eng::makeCone(1.0f, 1.8f, 10),
          eng::PartPose{.position = {0.0f, 1.8f, 0.0f}, .eulerDegrees = {180.0f, 0.0f, 0.0f}},
          palette::kGold);
    // The cylinder is centred on its position, so a length of 2.0 at height 2.8 spans 1.8 to 3.8
    // and its lower end meets the height at which the cone is placed.
    m.add(eng::makeCylinder(0.4f, 2.0f, 10), eng::PartPose{.position = {0.0f, 2.8f, 0.0f}},
          palette::kGold);
    return m.share();
}

// The damage of a strike, rising over whoever took it.
GameObject& hitNumber(eng::Scene& s) {
    GameObject& root = s.createObject("HitNumber");
    GameObject& sign = worldCanvas(s, "Sign", root, vec3(0.0f), {260.0f, 120.0f});
    // Starts empty, since the amount is not known when the template is built. The label has the
    // same size as its canvas.
    uiLabel(s, "Amount", sign, {0.5f, 0.5f}, {0.0f, 0.0f}, {260.0f, 120.0f}, "", 96.0f, vec4(1.0f));
    return root;
}

// The strikes' numbers, and the notice of a knock-out: what happened and that
// nothing is lost for good, on its own canvas above the play screen.
void buildFightFeedback(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    game::FightFeedback& f = ctx.managers->addComponent<game::FightFeedback>();
    s.addTemplate(kHitNumberTemplate, [](eng::Scene& sc) -> GameObject& { return hitNumber(sc); });
    // Only the name is handed over, so it must be the key registered just above.
    f.hitNumber = kHitNumberTemplate;

    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    GameObject& canvasObj = s.createObject("KnockOutCanvas");
    canvasObj.setLayer(Layer::UI);
    canvasObj.addComponent<eng::Canvas>().sortOrder = 40;
    canvasObj.addComponent<eng::RectTransform>();
    GameObject& panel =
        uiElement(s, "KnockOut", canvasObj, {0.5f, 0.5f}, {0.0f, 260.0f}, {900.0f, 330.0f});
    // The plate takes no presses, so the notice does not block what lies beneath it.
    roundedPlate(panel, sprites, palette::kNotice).raycastTarget = false;
    // Measured from the panel's top, while the two lines below are measured from its bottom. With
    // a height of 330, the title sits at 330 - 85 = 245 above the bottom edge, over the lines at
    // 150 and 75.
    uiLabel(s, "Title", panel, {0.5f, 1.0f}, {0.0f, -85.0f}, {820.0f, 110.0f}, "Knocked out!",
            84.0f, palette::kNoticeTitle);
    uiLabel(s, "Why", panel, {0.5f, 0.0f}, {0.0f, 150.0f}, {840.0f, 70.0f},
            "The enemy's blows were too many", 40.0f, vec4(1.0f));
    uiLabel(s, "Goods", panel, {0.5f, 0.0f}, {0.0f, 75.0f}, {840.0f, 70.0f},
            "Your goods wait in a chest where you fell", 38.0f, palette::kHintGold);
    // Only the panel is hidden; its canvas stays active, so switching the panel on is enough to
    // show the notice.
    panel.setActive(false);
    f.knockOutPanel = &panel;
}

}  // namespace

// Needs the managers object to exist already, as the feedback component is added to it unchecked.
// The tutorial steps and their cameras must also be in place, because they are looked up once,
// here.
void buildEnemies(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const eng::ControllerPtr controller = enemyController();
    const eng::MaterialPtr mat = eng::makeMaterial("enemies", vec4(1.0f));
    // The captured pointers share ownership, keeping the controller and material alive for as long
    // as the template may be used. The scene comes in as an argument, so each enemy is built in
    // the scene that asks for it.
    s.addTemplate(kEnemyTemplate, [controller, mat](eng::Scene& sc) -> GameObject& {
        return buildEnemy(sc, controller, mat);
    });
    const eng::MeshPtr arrow = arrowModel();
    s.addTemplate(kArrowTemplate, [arrow, mat](eng::Scene& sc) -> GameObject& {
        GameObject& o = meshObject(sc, "EnemyArrow", nullptr, arrow, mat, Layer::Props);
        // Copies start hidden, so whoever creates an arrow must activate it.
        o.setActive(false);
        return o;
    });

    buildFightFeedback(ctx);

    // An island without a spawner place still has its templates and fight feedback by this point,
    // but gets no spawner object.
    if (!ctx.data.enemySpawner) return;
    GameObject& spawnerObj = s.createObject("EnemySpawner");
    spawnerObj.transform().setPosition(ctx.top(*ctx.data.enemySpawner));
    game::EnemyTutorial& spawner = spawnerObj.addComponent<game::EnemyTutorial>();
    spawner.enemy = kEnemyTemplate;
    spawner.arrow = kArrowTemplate;
    spawner.tGap = kSpawnGap;
    // The objective's place view turns into the view that follows its enemy.
    if (game::TutorialManager* t = ctx.gm ? ctx.gm->tutManager.get() : nullptr) {
        // A missing game manager, tutorial manager, view or camera just leaves the spawner's
        // camera unset. The loop does not stop at the first match: with several "Enemy" steps,
        // each camera gets the offset and the spawner keeps the last.
        for (const game::Tutorial& step : t->tutorial) {
            if (step.stepName != "Enemy") continue;
            GameObject* view = step.showCam.get();
            if (eng::VirtualCamera* cam =
                    view ? view->getComponent<eng::VirtualCamera>() : nullptr) {
                // 30 up and 27 back puts the camera about 40 units from the enemy, on a line
                // sloping down at roughly 48 degrees.
                cam->followOffset = kShowOffset;
                spawner.showCam = cam;
            }
        }
    }
}

}  // namespace content
