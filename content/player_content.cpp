// The player character, its animations and the cameras around the board.

#include <string>

#include "content/island_scene.h"
#include "content/models.h"
#include "content/palette.h"
#include "content/scene_kit.h"
#include "engine/motion/animation_clip.h"
#include "engine/motion/animator.h"
#include "engine/motion/animator_controller.h"
#include "engine/motion/particle_effect.h"
#include "engine/physics/capsule_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_assets.h"
#include "engine/view/camera_offset.h"
#include "engine/view/layers.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "engine/view/virtual_camera.h"
#include "game/board/camera_movement.h"
#include "game/board/follower.h"
#include "game/board/game_manager.h"
#include "game/combat/hit.h"
#include "game/economy/weapon_smith.h"
#include "game/util/presentation/character_pose.h"

namespace content {

using eng::Key;

namespace {

// The character's clips: parts are found by name under "Model".
eng::ControllerPtr playerController() {
    using eng::ClipBuilder;
    const std::string armL = "Model/ArmL", armR = "Model/ArmR", legL = "Model/LegL",
                      legR = "Model/LegR";
    auto idle =
        ClipBuilder("idle", 1.6f)
            .loop()
            .position("Model",
                      {{0.0f, vec3(0, 0, 0)}, {0.8f, vec3(0, 0.06f, 0)}, {1.6f, vec3(0, 0, 0)}})
            .rotationEuler(armL,
                           {{0.0f, vec3(0, 0, 4)}, {0.8f, vec3(0, 0, 8)}, {1.6f, vec3(0, 0, 4)}})
            .rotationEuler(armR,
                           {{0.0f, vec3(0, 0, -4)}, {0.8f, vec3(0, 0, -8)}, {1.6f, vec3(0, 0, -4)}})
            .rotationEuler(legL, {{0.0f, vec3(0)}})
            .rotationEuler(legR, {{0.0f, vec3(0)}})
            .build();
    auto walk =
        ClipBuilder("walk", 0.5f)
            .loop()
            .position("Model", {{0.0f, vec3(0)},
                                {0.125f, vec3(0, 0.12f, 0)},
                                {0.25f, vec3(0)},
                                {0.375f, vec3(0, 0.12f, 0)},
                                {0.5f, vec3(0)}})
            .rotationEuler(
                legL, {{0.0f, vec3(30, 0, 0)}, {0.25f, vec3(-30, 0, 0)}, {0.5f, vec3(30, 0, 0)}})
            .rotationEuler(
                legR, {{0.0f, vec3(-30, 0, 0)}, {0.25f, vec3(30, 0, 0)}, {0.5f, vec3(-30, 0, 0)}})
            .rotationEuler(
                armL, {{0.0f, vec3(-35, 0, 0)}, {0.25f, vec3(35, 0, 0)}, {0.5f, vec3(-35, 0, 0)}})
            .rotationEuler(
                armR, {{0.0f, vec3(35, 0, 0)}, {0.25f, vec3(-35, 0, 0)}, {0.5f, vec3(35, 0, 0)}})
            .build();
    // One blow a cycle: the arm swings down and the blow lands on the event,
    // "hit" for work and fights, "SavePet" on a pet's site.
    auto swing = [&](const char* name, const char* blow) {
        return ClipBuilder(name, 0.7f)
            .loop()
            .position("Model", {{0.0f, vec3(0)}})
            .rotationEuler(armR, {{0.0f, vec3(-150, 0, 0)},
                                  {0.35f, vec3(-160, 0, 0)},
                                  {0.5f, vec3(10, 0, 0)},
                                  {0.7f, vec3(-150, 0, 0)}})
            .rotationEuler(armL, {{0.0f, vec3(-20, 0, 10)}})
            .rotationEuler(legL, {{0.0f, vec3(10, 0, 0)}})
            .rotationEuler(legR, {{0.0f, vec3(-10, 0, 0)}})
            .event(0.5f, blow)
            .build();
    };
    auto strike = swing("strike", "hit");
    auto freePet = swing("free-pet", "SavePet");
    auto shake = ClipBuilder("shake", 0.8f)
                     .loop()
                     .position("Model", {{0.0f, vec3(0)},
                                         {0.2f, vec3(0, 0.15f, 0)},
                                         {0.4f, vec3(0)},
                                         {0.6f, vec3(0, 0.15f, 0)},
                                         {0.8f, vec3(0)}})
                     .rotationEuler(armR, {{0.0f, vec3(-160, 0, 0)},
                                           {0.2f, vec3(-140, 0, 15)},
                                           {0.4f, vec3(-160, 0, 0)},
                                           {0.8f, vec3(-160, 0, 0)}})
                     .rotationEuler(armL, {{0.0f, vec3(-160, 0, 0)},
                                           {0.2f, vec3(-140, 0, -15)},
                                           {0.4f, vec3(-160, 0, 0)},
                                           {0.8f, vec3(-160, 0, 0)}})
                     .event(0.4f, "ShakeTree")
                     .build();
    auto defeated = ClipBuilder("defeated", 0.5f)
                        .position("Model", {{0.0f, vec3(0)}, {0.5f, vec3(0, 0.3f, 0)}})
                        .rotationEuler("Model", {{0.0f, vec3(0)}, {0.5f, vec3(-85, 0, 0)}})
                        .build();
    auto jump =
        ClipBuilder("jump", 0.8f)
            .rotationEuler(legL, {{0.0f, vec3(0)},
                                  {0.2f, vec3(-60, 0, 0)},
                                  {0.7f, vec3(-60, 0, 0)},
                                  {0.8f, vec3(0)}})
            .rotationEuler(legR, {{0.0f, vec3(0)},
                                  {0.2f, vec3(-60, 0, 0)},
                                  {0.7f, vec3(-60, 0, 0)},
                                  {0.8f, vec3(0)}})
            .rotationEuler(armL, {{0.0f, vec3(0)}, {0.2f, vec3(-170, 0, 0)}, {0.8f, vec3(0)}})
            .rotationEuler(armR, {{0.0f, vec3(0)}, {0.2f, vec3(-170, 0, 0)}, {0.8f, vec3(0)}})
            .build();
    auto rest = [](std::string n) {
        return ClipBuilder(std::move(n), 0.1f).rotationEuler("Model", {{0.0f, vec3(0)}}).build();
    };
    return eng::ControllerBuilder("player")
        .parameter(game::kPoseParameter)
        .state("Idle", idle)
        .when(game::kPoseParameter, game::poseValue(game::CharacterPose::Idle))
        .state("Walk", walk)
        .when(game::kPoseParameter, game::poseValue(game::CharacterPose::Walk))
        .state("Strike", strike)
        .when(game::kPoseParameter, game::poseValue(game::CharacterPose::Strike))
        .state("FreePet", freePet)
        .when(game::kPoseParameter, game::poseValue(game::CharacterPose::FreePet))
        .state("Shake", shake)
        .when(game::kPoseParameter, game::poseValue(game::CharacterPose::Shake))
        .state("Defeated", defeated)
        .when(game::kPoseParameter, game::poseValue(game::CharacterPose::Defeated))
        .state("Jump", jump)
        .when(game::kPoseParameter, game::poseValue(game::CharacterPose::JumpOver))
        .state("Rest", rest("rest"))
        .build();
}

}  // namespace

void buildPlayer(IslandContext& ctx) {
    eng::Scene& s = ctx.scene;
    const IslandData& d = ctx.data;
    auto white = eng::makeMaterial("characters", vec4(1.0f));
    const vec3 start = ctx.top(d.playerStart);

    GameObject& walkers = s.createObject("Walkers");
    GameObject& player = s.createObject("Player", &walkers);
    player.setTag("Player");
    player.setLayer(Layer::Characters);
    player.transform().setPosition(start);
    auto& col = player.addComponent<eng::CapsuleCollider>(0.7f, 3.0f);
    col.setTrigger(true);
    col.setCenter({0.0f, 1.5f, 0.0f});

    GameObject& model = s.createObject("Model", &player);
    GameObject& armR = assembleFigure(s, model, playerFigure(), white);

    game::Follower& walker = player.addComponent<game::Follower>();
    walker.playerSpeed = d.playerSpeed;
    walker.xPos = start.x;
    walker.zPos = start.z;
    walker.bgParent = &walkers;
    game::Hit& hit = player.addComponent<game::Hit>();
    walker.animScript = &hit;
    walker.anim = &player.addComponent<eng::Animator>(playerController());

    // Weapons in the right hand; the walker shows the one in use.
    if (game::WeaponSmith* smith = ctx.gm->weaponSmith.get()) {
        for (game::WeaponStats& w : smith->weaponsStat) {
            GameObject& model3d =
                figurePart(s, std::string("Weapon") + std::string(game::weaponNameOf(w.type)), armR,
                           weaponModel(static_cast<int>(w.type)), white, {0.0f, -1.0f, 0.15f});
            model3d.transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
            model3d.setActive(false);
            w.weaponObj = &model3d;
        }
    }

    // The shaker's dust.
    GameObject& dust = s.createObject("ShakeDust", &player);
    dust.transform().setLocalPosition({0.0f, 3.0f, 1.2f});
    eng::ParticleSettings p;
    p.loop = true;
    p.rate = 30.0f;
    p.speed = {1.0f, 2.5f};
    p.size = {0.2f, 0.35f};
    p.colorOverLife = {{0.0f, vec4(0.5f, 0.85f, 0.35f, 1.0f)},
                       {1.0f, vec4(0.5f, 0.85f, 0.35f, 0.0f)}};
    dust.addComponent<eng::ParticleEffect>(p);
    dust.setActive(false);
    walker.vacuumVfx = &dust;

    const eng::SpriteFactory& sprites = s.system<eng::UiAssets>().sprites();
    // Health bar over the head.
    const HealthBar bar = healthBar(s, player, 4.0f, palette::kPlayerHealth);
    walker.healthBarGO = bar.bar;
    walker.Fillbar = bar.fill;

    // The weapon-needed panel on the screen.
    if (ctx.hud) {
        GameObject& panel =
            uiElement(s, "WeaponNeeded", *ctx.hud, {0.5f, 0.5f}, {0.0f, 260.0f}, {760.0f, 200.0f});
        eng::Image& bg = panel.addComponent<eng::Image>(sprites.roundedRect());
        bg.type = eng::Image::Type::Sliced;
        bg.setColor({0.15f, 0.12f, 0.2f, 0.85f});
        bg.raycastTarget = false;
        auto text = [&](const std::string& name, const std::string& words) -> GameObject& {
            GameObject& o = uiElement(s, name, panel, {0.5f, 0.5f}, {0, 0}, {720.0f, 160.0f});
            eng::Text& t = o.addComponent<eng::Text>(words);
            t.fontSize = 58.0f;
            t.alignment = eng::TextAnchor::MiddleCenter;
            t.setColor(vec4(1.0f));
            t.bold = true;
            t.raycastTarget = false;
            return o;
        };
        walker.pickXc = &text("NeedPickaxe", "Buy a pickaxe to break rocks");
        walker.appleC = &text("NeedShaker", "Buy a shaker to pick fruit");
        panel.setActive(false);
        walker.weapCanva = &panel;
    }
    ctx.player = &player;
    ctx.follower = &walker;
    ctx.gm->playerScript = &walker;

    // Cameras: the normal view follows the player; the overview follows the pan
    // focus and is pulled back by the throw; the menu view is a close-up.
    const vec3 viewOffset{0.0f, 38.0f, -30.0f};
    GameObject& normal = s.createObject("NormalCam");
    auto& normalCam = normal.addComponent<eng::VirtualCamera>();
    normalCam.priority = 10;
    normalCam.follow = &player;
    normalCam.lookAt = &player;
    normalCam.followOffset = viewOffset;
    normalCam.fieldOfView = 45.0f;

    GameObject& focus = s.createObject("CameraFocus");
    focus.transform().setPosition(start);
    GameObject& overview = s.createObject("OverviewCam");
    auto& overCam = overview.addComponent<eng::VirtualCamera>();
    overCam.priority = 20;
    overCam.follow = &focus;
    overCam.lookAt = &focus;
    // The throw pulls the overview far back; a narrow view keeps the tiles a
    // fingertip apart after the pull of the biggest throw, and looking down
    // more steeply than the normal view keeps the rows from squeezing together
    // toward the top of the screen. What the pull leaves out, the pan reaches.
    // It aims a little short of the player, so that they and their reach sit
    // in the middle of the screen above the bottom band, where the dice button
    // and the moves panel are. Seen this steeply, a reach lying all on one
    // side of the player stays in that band too, so the camera mover's lean
    // toward it is held at the same aim.
    overCam.followOffset = {0.0f, 120.0f, -44.0f};
    overCam.fieldOfView = 17.5f;
    overCam.lookAtOffset = {0.0f, 0.0f, -2.0f};
    ctx.gm->zoomOutCam = &overview.addComponent<eng::CameraOffset>();
    overview.setActive(false);

    GameObject& menu = s.createObject("MenuCam");
    auto& menuCam = menu.addComponent<eng::VirtualCamera>();
    menuCam.priority = 30;
    menuCam.follow = &player;
    menuCam.lookAt = &player;
    // From outside the building the player stands in front of, never the
    // inside of its walls, and steep enough to look over a tree or rock on
    // the tile in front of it. Far enough back, and aimed short of the
    // building, that the building stands in the band between a shop's menu
    // panel along the bottom of the screen (kShopPanelTop) and the objective
    // panel near the top, which stays up at the market.
    menuCam.followOffset = {0.0f, 50.0f, -34.0f};
    menuCam.lookAtOffset = {0.0f, 0.0f, -6.0f};
    menuCam.fieldOfView = 42.0f;
    menu.setActive(false);
    ctx.gm->menuCam = &menuCam;

    GameObject& mover = s.createObject("CameraMover");
    game::CameraMovement& cm = mover.addComponent<game::CameraMovement>();
    cm.showCam = &focus;
    cm.sensitivity = 2.0f;
    cm.aimMin = overCam.lookAtOffset.z;
    cm.aimMax = overCam.lookAtOffset.z;
    cm.setEnabled(false);
    ctx.cameraMover = &cm;
    ctx.gm->camMoveScript = &cm;
    if (ctx.hud) {
        // Above the play screen's corner buttons (auto play, x2), never on them.
        GameObject& recentre =
            uiElement(s, "Recentre", *ctx.hud, {1.0f, 0.0f}, {-110.0f, 410.0f}, {150.0f, 150.0f});
        eng::Image& img = recentre.addComponent<eng::Image>(sprites.circle());
        img.setColor({1.0f, 1.0f, 1.0f, 0.9f});
        GameObject& mark = uiElement(s, "Mark", recentre, {0.5f, 0.5f}, {0, 0}, {90.0f, 90.0f});
        mark.addComponent<eng::Image>(sprites.ring()).setColor({0.2f, 0.45f, 0.9f, 1.0f});
        mark.getComponent<eng::Image>()->raycastTarget = false;
        eng::Button& b = recentre.addComponent<eng::Button>();
        eng::Ref<game::CameraMovement> cmRef(&cm);
        b.onClick.add([cmRef] {
            if (game::CameraMovement* c = cmRef.get()) c->resetButtonClick();
        });
        recentre.setActive(false);
        cm.resetButton = &recentre;
    }
}

}  // namespace content
