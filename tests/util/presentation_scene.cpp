/*
 * Builds the stage on which the character presentation components are shown, and sets them going.
 * buildPresentationStage creates the light, lawn, three figures and cameras, and stores pointers
 * to them in the PresentationStage; startShow later uses those pointers to start the win pose, the
 * emoji, the run and the ragdoll, so it must come second. The winner and the runner share one
 * animator controller, while the ragdoll is made of physics bodies. The order of stage.figures
 * matters: the ragdoll's trunk is last, and code that wants it takes figures.back().
 */
#include "tests/util/presentation_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/models.h"
#include "content/scene_kit.h"
#include "engine/motion/animation_clip.h"
#include "engine/motion/animator.h"
#include "engine/motion/animator_controller.h"
#include "engine/motion/particle_effect.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/sprite.h"
#include "engine/view/camera.h"
#include "engine/view/layers.h"
#include "engine/view/light.h"
#include "engine/view/mesh_builders.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "game/shell/ui_manager.h"
#include "game/util/presentation/animation_states_holder.h"
#include "game/util/presentation/character_mesh_properties.h"
#include "game/util/presentation/emoji_selector.h"
#include "game/util/presentation/look_to_camera.h"
#include "game/util/presentation/mt_camera_sys.h"
#include "game/util/presentation/ragdoll_container.h"

namespace util_test {

using eng::GameObject;
using eng::vec3;
using eng::vec4;

namespace {

// "State": 0 idle, 1 run, 2 happy (arms up, hopping), 3 sad (head down).
eng::ControllerPtr poses() {
    using eng::ClipBuilder;
    // Paths start at the figure's root, which holds the Animator, and go through the "Model" child
    // that figure() creates. The clips move Model and its parts but not the root, so a figure
    // stays where it was placed. A renamed part would no longer match its path.
    const std::string armL = "Model/ArmL", armR = "Model/ArmR", legL = "Model/LegL",
                      legR = "Model/LegR", head = "Model/Head";
    auto idle =
        ClipBuilder("idle", 1.6f)
            .loop()
            .position("Model", {{0.0f, vec3(0)}, {0.8f, vec3(0, 0.06f, 0)}, {1.6f, vec3(0)}})
            .build();
    // A stride of 0.4 seconds. The legs swing against each other and each arm against the leg on
    // its own side, while the body rises twice, at 0.1 and 0.3, between the ends of the swing.
    // First and last keys are equal, so the loop has no jump.
    auto run =
        ClipBuilder("run", 0.4f)
            .loop()
            .position("Model", {{0.0f, vec3(0)},
                                {0.1f, vec3(0, 0.18f, 0)},
                                {0.2f, vec3(0)},
                                {0.3f, vec3(0, 0.18f, 0)},
                                {0.4f, vec3(0)}})
            .rotationEuler(
                legL, {{0.0f, vec3(45, 0, 0)}, {0.2f, vec3(-45, 0, 0)}, {0.4f, vec3(45, 0, 0)}})
            .rotationEuler(
                legR, {{0.0f, vec3(-45, 0, 0)}, {0.2f, vec3(45, 0, 0)}, {0.4f, vec3(-45, 0, 0)}})
            .rotationEuler(
                armL, {{0.0f, vec3(-50, 0, 0)}, {0.2f, vec3(50, 0, 0)}, {0.4f, vec3(-50, 0, 0)}})
            .rotationEuler(
                armR, {{0.0f, vec3(50, 0, 0)}, {0.2f, vec3(-50, 0, 0)}, {0.4f, vec3(50, 0, 0)}})
            .build();
    // The arms mirror each other through the sign of the z angle and reach furthest, 170 degrees,
    // at 0.3 seconds, the top of the hop.
    auto happy =
        ClipBuilder("happy", 0.6f)
            .loop()
            .position("Model", {{0.0f, vec3(0)}, {0.3f, vec3(0, 0.45f, 0)}, {0.6f, vec3(0)}})
            .rotationEuler(
                armL,
                {{0.0f, vec3(0, 0, -150)}, {0.3f, vec3(0, 0, -170)}, {0.6f, vec3(0, 0, -150)}})
            .rotationEuler(
                armR, {{0.0f, vec3(0, 0, 150)}, {0.3f, vec3(0, 0, 170)}, {0.6f, vec3(0, 0, 150)}})
            .build();
    // A single key on each track makes this a held pose rather than a movement.
    auto sad = ClipBuilder("sad", 1.0f)
                   .loop()
                   .rotationEuler(head, {{0.0f, vec3(25, 0, 0)}})
                   .rotationEuler(armL, {{0.0f, vec3(0, 0, 5)}})
                   .rotationEuler(armR, {{0.0f, vec3(0, 0, -5)}})
                   .build();
    // Each when() belongs to the state named just before it, so the pairs have to stay together.
    // The numbers are what callers pass; startShow asks the runner for 1.
    return eng::ControllerBuilder("presentation")
        .parameter("State")
        .state("Idle", idle)
        .when("State", 0)
        .state("Run", run)
        .when("State", 1)
        .state("Happy", happy)
        .when("State", 2)
        .state("Sad", sad)
        .when("State", 3)
        .build();
}

// A round face on a transparent square: yellow and smiling, or blue and sad.
eng::SpritePtr emojiSprite(bool happy) {
    constexpr int n = 64;
    auto tex = std::make_shared<eng::Texture>();
    tex->name = happy ? "emoji-happy" : "emoji-sad";
    tex->width = tex->height = n;
    // All zero means transparent, 64 x 64 x 4 = 16384 bytes.
    tex->pixels.assign(n * n * 4, 0);
    const vec4 face = happy ? vec4(1.0f, 0.82f, 0.15f, 1.0f) : vec4(0.45f, 0.65f, 1.0f, 1.0f);
    const vec4 ink(0.25f, 0.15f, 0.08f, 1.0f);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Rows run bottom to top, so v grows upward.
            const float u = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
            // Samples at pixel centres, so the range is even about zero: row 0 gives -0.984 and
            // row 63 gives 0.984.
            const float v = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
            const float r = std::sqrt(u * u + v * v);
            vec4 c(0.0f);
            // Later tests paint over earlier ones: face, then the dark rim from 0.88 to 0.95, then
            // eyes and mouth. Past 0.95 nothing is painted and the pixel stays transparent; a
            // corner is at about 1.39.
            if (r < 0.95f) c = face;
            if (r > 0.88f && r < 0.95f) c = ink;
            // Taking the absolute value of u folds the face in half, so one circle test draws both
            // eyes.
            const bool eye = std::hypot(std::abs(u) - 0.32f, v - 0.28f) < 0.12f;
            // The mouth: a band of a circle below the eyes, bending up or down.
            const float mouthR = happy ? std::hypot(u, v + 0.05f) : std::hypot(u, v + 0.75f);
            // Picks the arc of the mouth circle. The happy circle is centred at v = -0.05 and its
            // bottom, near -0.53, is kept, which makes a smile. The sad one is centred at -0.75
            // and its top, near -0.27, is kept, which makes a frown.
            const bool lower = happy ? v < -0.15f : v > -0.45f;
            const bool mouth = mouthR > 0.42f && mouthR < 0.54f && lower && std::abs(u) < 0.5f;
            if (r < 0.88f && (eye || mouth)) c = ink;
            // Four bytes to a pixel, row after row: x = 2, y = 1 starts at (64 + 2) * 4 = 264.
            uint8_t* p = &tex->pixels[static_cast<size_t>((y * n + x) * 4)];
            // Rounds to the nearest byte, so 0.82 becomes 209. The colours above stay within 0 to
            // 1, so the result fits.
            for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(std::lround(c[k] * 255.0f));
        }
    }
    auto sprite = std::make_shared<eng::Sprite>();
    sprite->name = tex->name;
    sprite->texture = tex;
    sprite->rect = vec4(0, 0, n, n);
    return sprite;
}

// Splits a figure in two levels: the root carries its place and heading, and the Model child
// carries the parts. The clips write to Model's position, so without the split they would
// overwrite the place given here.
GameObject& figure(eng::Scene& s, const std::string& name, vec3 at,
                   const content::FigureParts& parts, const eng::MaterialPtr& skin) {
    GameObject& root = s.createObject(name);
    root.transform().setPosition(at);
    // The figures face +z; turn them round to face the camera.
    root.transform().setEulerAngles({0, 180, 0});
    GameObject& model = s.createObject("Model", &root);
    content::assembleFigure(s, model, parts, skin);
    return root;
}

}  // namespace

// Fills the stage with pointers to objects of this scene, so they are of use only as long as the
// scene keeps those objects.
void buildPresentationStage(eng::Scene& s, PresentationStage& stage) {
    stage.ui = &s.createObject("UiManager").addComponent<game::UiManager>();

    GameObject& sun = s.createObject("Sun");
    // The direction has +z in it, like the camera's view, so the light falls on the side of the
    // figures that the pictures show.
    sun.transform().setRotation(eng::lookRotation(glm::normalize(vec3(0.5f, -1.0f, 0.45f))));
    sun.addComponent<eng::Light>().intensity = 0.75f;

    content::meshObject(s, "Lawn", nullptr,
                        eng::shareMesh(eng::makeBox({60, 1, 60}, content::palette::kGrass)),
                        eng::makeMaterial("lawn", vec4(1)))
        .transform()
        .setPosition({0, -0.5f, 0});
    // The lawn seen and the lawn that stops bodies are separate objects. Both are one unit thick
    // and centred at -0.5, which puts the surface at y = 0 where the figures stand; move or resize
    // them together.
    GameObject& lawnBody = s.createObject("LawnBody");
    lawnBody.transform().setPosition({0, -0.5f, 0});
    lawnBody.addComponent<eng::BoxCollider>(vec3(60, 1, 60));

    const eng::MaterialPtr plain = eng::makeMaterial("characters", vec4(1));
    const content::FigureParts player = content::playerFigure();
    const content::FigureParts enemy = content::enemyFigure();
    const eng::ControllerPtr controller = poses();

    // The winner: win pose with the happy face over its head.
    GameObject& winner = figure(s, "Winner", {-2.6f, 0, 0}, player, plain);
    auto& winAnim = winner.addComponent<eng::Animator>(controller);
    stage.winner = &winner.addComponent<game::AnimationStatesHolder>();
    stage.winner->MainAnimator = &winAnim;

    // A child of the winner's root, not of its Model, so the hop in the happy clip does not shake
    // the face. It gets a material of its own because the lines below change it, and the plain one
    // is shared by the figures.
    GameObject& board = content::meshObject(
        s, "EmojiBoard", &winner, eng::shareMesh(eng::makeBox({1.5f, 1.5f, 0.04f})),
        std::make_shared<eng::Material>(), eng::Layer::Characters);
    board.transform().setLocalPosition({0, 4.2f, 0});
    stage.emojiBoard = &board.addComponent<game::LookToCamera>();
    stage.emoji = &board.addComponent<game::EmojiSelector>();
    // Taken from the board's own renderer, so what is set through emojiMat shows on the board.
    stage.emoji->emojiMat = board.getComponent<eng::MeshRenderer>()->material;
    stage.emoji->emojiMat->name = "emoji";
    stage.emoji->emojiMat->unlit = true;
    // Just under opaque, so the face's transparent corners blend.
    stage.emoji->emojiMat->color = vec4(1.0f, 1.0f, 1.0f, 0.99f);
    stage.emoji->winEmoji = {emojiSprite(true)};
    stage.emoji->loseEmoji = {emojiSprite(false)};
    eng::ParticleSettings sparkle;
    // The sparkles wait for the show instead of going off when the scene loads; then 40 come out
    // at once and fade to clear over their lives.
    sparkle.playOnAwake = false;
    sparkle.bursts = {{0.0f, 40}};
    sparkle.speed = {1.5f, 3.0f};
    sparkle.lifetime = {1.2f, 1.8f};
    sparkle.size = {0.12f, 0.22f};
    sparkle.colorOverLife = {{0.0f, vec4(1.0f, 0.9f, 0.3f, 1.0f)},
                             {1.0f, vec4(1.0f, 0.6f, 0.2f, 0.0f)}};
    stage.emoji->emojiParticle = &board.addComponent<eng::ParticleEffect>(sparkle);

    // The runner: a rose skin over every part, running in place.
    GameObject& runner = figure(s, "Runner", {0.2f, 0, 1.6f}, player, plain);
    stage.runner = &runner.addComponent<game::CharacterMeshProperties>();
    stage.runner->myAnimator = &runner.addComponent<eng::Animator>(controller);
    // Gathers the renderers of the whole figure, so a new skin covers the body, head and limbs
    // together.
    for (eng::MeshRenderer* r : runner.getComponentsInChildren<eng::MeshRenderer>())
        stage.runner->skins.push_back(r);

    // The ragdoll: every part is a body of its own, the limbs and head joined
    // to the trunk. The push sends it toward the camera, so it stands further
    // back and lands among the others.
    GameObject& doll = figure(s, "Ragdoll", {2.8f, 0, 7.0f}, enemy, plain);
    stage.ragdoll = &doll.addComponent<game::RagdollContainer>();
    size_t trunk = 0;
    for (eng::MeshRenderer* r : doll.getComponentsInChildren<eng::MeshRenderer>()) {
        GameObject& part = r->gameObject();
        // rfind with position 0 is a test for a prefix: "ArmL" and "LegR" match, "Body" does not.
        const bool limb = part.name().rfind("Arm", 0) == 0 || part.name().rfind("Leg", 0) == 0;
        auto& box = part.addComponent<eng::BoxCollider>(limb ? vec3(0.4f, 1.0f, 0.4f)
                                                             : vec3(1.0f, 1.0f, 0.8f));
        // A limb hangs from its pivot, so its box runs from y = -1 to 0; the other parts stand on
        // theirs, from 0 to 1.
        box.setCenter(limb ? vec3(0, -0.5f, 0) : vec3(0, 0.5f, 0));
        auto& body = part.addComponent<eng::Rigidbody>();
        // The trunk carries most of the weight, as in a body.
        body.setMass(part.name() == "Body" ? 3.0f : 1.0f);
        body.setDrag(3.0f);
        body.setAngularDrag(0.5f);
        // Read before the push below, so the size is the index this part is about to get. If no
        // part is named "Body", the index stays 0 and the first part serves as the trunk.
        if (part.name() == "Body") trunk = stage.ragdoll->parts.size();
        stage.ragdoll->parts.push_back(&body);
        // Pushed together with the body, so that one index means the same part in both lists.
        stage.ragdoll->colliderParts.push_back(&box);
    }
    // Must follow the loop: the trunk index refers to the complete list, and a part added
    // afterwards would not be joined.
    stage.ragdoll->joinParts(trunk);

    GameObject& cam = s.createObject("Main Camera");
    cam.setTag("MainCamera");
    const vec3 offset(0.0f, 8.5f, -17.0f);
    // Starts at (6, 13.5, -23), away from the group's offset, so the follow camera has some way to
    // travel before it settles.
    cam.transform().setPosition(vec3(0, 1, 0) + offset + vec3(6, 4, -6));
    // Without the added 2.2 the view would run straight down the offset; raising it to (0, -6.3,
    // 17) tilts the camera less steeply, about 20 degrees down instead of 27.
    cam.transform().setRotation(eng::lookRotation(-offset + vec3(0, 2.2f, 0)));
    eng::Camera& camera = cam.addComponent<eng::Camera>();
    camera.fieldOfView = 50.0f;
    stage.camera = &cam;

    // The ragdoll's body rather than its root, so the frame follows its flight.
    GameObject* dollBody = doll.transform().find("Model/Body")
                               ? &doll.transform().find("Model/Body")->gameObject()
                               : &doll;
    // Keep the trunk last: startShow looks for a Rigidbody on figures.back(). The fallback to the
    // root keeps the pointer valid for the camera.
    stage.figures = {&winner, &runner, dollBody};
    stage.follow = &s.createObject("FollowCamera").addComponent<game::MtCameraSys>();
    stage.follow->willMoveThis = &cam;
    std::vector<eng::Ref<GameObject>> group(stage.figures.begin(), stage.figures.end());
    // Entry 0 is a near view of the winner and entry 1 the wide view of all three. The code below
    // and the preview address them by index, so their order has to hold.
    stage.follow->cameraProperties = {{{&winner}, vec3(0, 4, -7)}, {group, offset}};
    stage.follow->cameraProperties[0].stateName = "Close";
    stage.follow->cameraProperties[1].stateName = "Group";
    stage.follow->stateOfCamera = game::CameraState::AngelCamera;
}

// Needs a stage already filled by buildPresentationStage, as the pointers are used without a
// check.
void startShow(PresentationStage& stage) {
    stage.winner->SetWinAnimation();
    stage.emoji->SelectEmoji(true);
    // A new material rather than a change to the shared one, which would turn the other figures
    // rose as well.
    stage.runner->SetMySkinColor(eng::makeMaterial("rose", vec4(1.0f, 0.62f, 0.72f, 1.0f)));
    stage.runner->SetAnimation(1);
    // Kinematic first, as a character stands while animated; then let go.
    stage.ragdoll->setActivateRagDoll(false);
    stage.ragdoll->setActivateRagDoll(true);
    // A knock to the trunk as it goes: pushed straight, the figure would fly
    // upright and come down on its feet; turning, it lands in a heap.
    if (auto* trunk = stage.figures.back()->getComponent<eng::Rigidbody>()) {
        // VelocityChange leaves mass out of it, so the trunk's weight of 3 does not slow the turn.
        // It comes after the release because a kinematic body does not respond to torque. Most of
        // the spin is about x, with a smaller part about z.
        trunk->addTorque({6.0f, 0.0f, 2.5f}, eng::ForceMode::VelocityChange);
    }
}

}  // namespace util_test
