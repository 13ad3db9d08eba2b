/*
 * Tests the presentation helpers one at a time in small scenes built by hand, together with the
 * contact relay and the tag names. The usual path is to create objects and wire their public
 * fields inside the load callback, step some frames, call a switch, and compare the engine
 * components with the expected values. Fixtures hold the scenes that several tests share, and keep
 * raw pointers to the parts so that results are read from the engine rather than from the helper.
 * Simulated time moves only when a test steps it, so each check depends on the frames run before
 * it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/motion/animator.h"
#include "engine/motion/particle_effect.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collision.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/view/camera.h"
#include "engine/view/mesh_renderer.h"
#include "game/shell/level_manager.h"
#include "game/shell/level_properties.h"
#include "game/shell/ui_manager.h"
#include "game/util/all_tags.h"
#include "game/util/presentation/animation_states_holder.h"
#include "game/util/presentation/character_animation_play.h"
#include "game/util/presentation/character_mesh_properties.h"
#include "game/util/presentation/emoji_selector.h"
#include "game/util/presentation/look_to_camera.h"
#include "game/util/presentation/mt_camera_sys.h"
#include "game/util/presentation/ragdoll_container.h"
#include "game/util/trigger_or_collision_events.h"
#include "tests/testing/headless.h"

using namespace eng;

namespace {

// A looping one-second clip with no motion in it; the name is what the pose tests compare.
AnimationClipPtr still(const std::string& name) {
    return ClipBuilder(name, 1.0f).loop().build();
}

// "State": 0 idle, 1 run, 2 happy, 3 sad, 4 fly.
ControllerPtr poses() {
    ControllerBuilder b("figure");
    b.parameter("State");
    const char* names[] = {"idle", "run", "happy", "sad", "fly"};
    // The loop index is both the position of the name and the value of "State" that selects it, so
    // setting 2 leads to "happy". Reordering the names changes what the numbers in the tests mean.
    for (int i = 0; i < 5; ++i) b.state(names[i], still(names[i])).when("State", i);
    return b.build();
}

// Silent until told to play, so a later isPlaying() must come from the helper under test. Looping
// keeps the effect playing after its single particle at time zero.
ParticleSettings quietEffect() {
    ParticleSettings s;
    s.playOnAwake = false;
    s.loop = true;
    s.bursts = {{0.0f, 1}};
    return s;
}

}  // namespace

TEST(Poses, TheHoldersSwitchesSetTheirStateValues) {
    testing_support::Headless h;
    game::AnimationStatesHolder* holder = nullptr;
    Animator* animator = nullptr;
    h.load([&](Scene& s) {
        GameObject& o = s.createObject("figure");
        animator = &o.addComponent<Animator>(poses());
        holder = &o.addComponent<game::AnimationStatesHolder>();
        holder->MainAnimator = animator;
        // Scene values need not be the defaults.
        holder->AnimationStates = {4, 1, 2, 3};
    });
    h.frame();
    struct Case {
        // A pointer to member function lets one loop run the four switches, each called on the
        // same holder.
        void (game::AnimationStatesHolder::*set)();
        int state;
        const char* pose;
    };
    // The holder's values are listed as idle, run, win, lose. Idle is 4 here, so SetIdleAnimation
    // must end in "fly"; a switch that wrote a fixed 0 would give "idle" and fail.
    const Case cases[] = {{&game::AnimationStatesHolder::SetRunAnimation, 1, "run"},
                          {&game::AnimationStatesHolder::SetWinAnimation, 2, "happy"},
                          {&game::AnimationStatesHolder::SetLoseAnimation, 3, "sad"},
                          {&game::AnimationStatesHolder::SetIdleAnimation, 4, "fly"}};
    for (const Case& c : cases) {
        (holder->*c.set)();
        // The parameter changes by the call, but the controller needs a frame to move to the
        // matching state.
        h.frame();
        EXPECT_EQ(animator->getInteger("State"), c.state);
        EXPECT_EQ(animator->currentState(), c.pose);
    }
    // Clears just the holder's reference. The animator itself lives on, so the local pointer can
    // show that it still has the 4 from the last case and not the 2 of a win.
    holder->MainAnimator.reset();
    holder->SetWinAnimation();  // no machine: nothing to set
    EXPECT_EQ(animator->getInteger("State"), 4);
}

TEST(Poses, ARandomClipEachTimeTheCharacterIsSwitchedOn) {
    testing_support::Headless h;
    GameObject* figure = nullptr;
    Animator* animator = nullptr;
    game::CharacterAnimationPlay* play = nullptr;
    h.load([&](Scene& s) {
        figure = &s.createObject("figure");
        animator = &figure->addComponent<Animator>(poses());
        play = &figure->addComponent<game::CharacterAnimationPlay>();
        play->anim = animator;
        play->clips = {still("idle"), still("run"), still("happy")};
    });
    h.frame();
    std::set<int> seen;
    // The pick is random, so the test needs many tries to see all three clips. If the picks are
    // even, 60 tries miss one of them less than once in a billion runs.
    for (int i = 0; i < 60; ++i) {
        figure->setActive(false);
        figure->setActive(true);
        // Read before any frame runs, which requires the pick to be made during setActive(true)
        // itself.
        const int state = animator->getInteger("State");
        ASSERT_GE(state, 1);
        ASSERT_LE(state, 3);
        h.frame();
        // The value counts clips from one: 1 stands for clips[0], "idle", and 3 for clips[2],
        // "happy". The expected name comes from this list and not from the numbering in poses(),
        // where 1 is "run".
        EXPECT_EQ(animator->currentState(), play->clips[static_cast<size_t>(state - 1)]->name);
        seen.insert(state);
    }
    EXPECT_EQ(seen.size(), 3u);
}

namespace {

// A figure with three parts, each serving as both a skin and a bone, and one effect per hand. The
// vectors follow creation order, so index 0 is Body and index 2 is Arm, as in the lists given to
// the helper.
struct Looks : ::testing::Test {
    testing_support::Headless h;
    game::CharacterMeshProperties* props = nullptr;
    Animator* animator = nullptr;
    std::vector<MeshRenderer*> skins;
    std::vector<GameObject*> bones;
    ParticleEffect* left = nullptr;
    ParticleEffect* right = nullptr;
    void SetUp() override {
        h.load([&](Scene& s) {
            GameObject& o = s.createObject("figure");
            animator = &o.addComponent<Animator>(poses());
            props = &o.addComponent<game::CharacterMeshProperties>();
            props->myAnimator = animator;
            for (const char* n : {"Body", "Head", "Arm"}) {
                GameObject& part = s.createObject(n, &o);
                // Each part gets a material object of its own, so a shared one afterwards shows
                // that the helper replaced them.
                skins.push_back(&part.addComponent<MeshRenderer>(makeMaterial("plain", vec4(1))));
                props->skins.push_back(skins.back());
                bones.push_back(&part);
                props->allBoneTransforms.push_back(&part);
            }
            left = &s.createObject("HandL", &o).addComponent<ParticleEffect>(quietEffect());
            right = &s.createObject("HandR", &o).addComponent<ParticleEffect>(quietEffect());
            props->leftHandParticle = left;
            props->rightHandParticle = right;
        });
        h.frame();
    }
};

}  // namespace

TEST_F(Looks, SetAnimationOnlyWhileTheMachineIsEnabled) {
    props->SetAnimation(3);
    EXPECT_EQ(animator->getInteger("State"), 3);
    animator->setEnabled(false);
    props->SetAnimation(1);
    // A call made while the animator is disabled is dropped, not kept for later: the value stays
    // 3, and after enabling the figure is still "sad" rather than "run".
    EXPECT_EQ(animator->getInteger("State"), 3);
    h.frame();
    animator->setEnabled(true);
    h.frame();
    EXPECT_EQ(animator->currentState(), "sad");
}

TEST_F(Looks, SkinsHandEffectsAndBones) {
    const MaterialPtr gold = makeMaterial("gold", vec4(1, 0.8f, 0.2f, 1));
    props->SetMySkinColor(gold);
    // Compares the pointers, so the skins must share the very material passed in; a copy with
    // equal colours would fail.
    for (MeshRenderer* r : skins) EXPECT_EQ(r->material, gold);

    props->ParticlePlayStatus(true);
    EXPECT_TRUE(left->isPlaying() && right->isPlaying());
    props->ParticlePlayStatus(false);
    // Stopping is checked through isEmitting() because particles already born may live on for a
    // while after emission ends.
    EXPECT_FALSE(left->isEmitting() || right->isEmitting());

    // There are four positions for three bones. They are applied by index as local positions and
    // the surplus {9, 9, 9} is ignored, whereas a list shorter than the bones is rejected with an
    // exception.
    props->SetBonesDefaultPos({{0, 1, 0}, {0, 2, 0}, {0.5f, 1.5f, 0}, {9, 9, 9}});
    EXPECT_EQ(bones[0]->transform().localPosition(), vec3(0, 1, 0));
    EXPECT_EQ(bones[2]->transform().localPosition(), vec3(0.5f, 1.5f, 0));
    EXPECT_THROW(props->SetBonesDefaultPos({{1, 1, 1}}), std::invalid_argument);
    props->SetMyParticleBlast(2);  // does nothing by design
}

namespace {

// Three parts hang in empty space with gravity off. Their boxes are 0.5 wide and 2 apart, so they
// neither touch nor fall, and a speed seen later can be put down to the ragdoll's push.
struct Ragdoll : ::testing::Test {
    testing_support::Headless h;
    game::RagdollContainer* doll = nullptr;
    std::vector<Rigidbody*> bodies;
    std::vector<BoxCollider*> colliders;
    void SetUp() override {
        h.load([&](Scene& s) {
            GameObject& root = s.createObject("doll");
            root.transform().setPosition({0, 20, 0});
            doll = &root.addComponent<game::RagdollContainer>();
            for (int i = 0; i < 3; ++i) {
                GameObject& part = s.createObject("part" + std::to_string(i), &root);
                part.transform().setLocalPosition({static_cast<float>(i) * 2.0f, 0, 0});
                colliders.push_back(&part.addComponent<BoxCollider>(vec3(0.5f)));
                bodies.push_back(&part.addComponent<Rigidbody>());
                bodies.back()->setUseGravity(false);
                // Bodies and colliders are pushed together because the helper pairs them by index;
                // the two lists must stay equal in length and order.
                doll->parts.push_back(bodies.back());
                doll->colliderParts.push_back(colliders.back());
            }
        });
        // Starts every test from the switched-off state, so that switching on is a real change.
        doll->setActivateRagDoll(false);
        h.frame();
    }
};

}  // namespace

TEST_F(Ragdoll, SwitchedOnEveryPartFallsFreeWithAPushUpAndBack) {
    doll->setActivateRagDoll(true);
    EXPECT_TRUE(doll->ActivateRagDoll());
    h.frame();
    for (size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_FALSE(bodies[i]->isKinematic());
        EXPECT_TRUE(colliders[i]->enabled());
        EXPECT_FALSE(colliders[i]->isTrigger());
        // With no gravity and no contact, the velocity after one frame is still the push itself:
        // 25 up, 25 towards negative z and nothing sideways.
        EXPECT_NEAR(bodies[i]->velocity().y, 25.0f, 1e-3f) << i;
        EXPECT_NEAR(bodies[i]->velocity().z, -25.0f, 1e-3f) << i;
        EXPECT_NEAR(bodies[i]->velocity().x, 0.0f, 1e-3f) << i;
    }
}

TEST_F(Ragdoll, SwitchedOffEveryPartFollowsTheAnimationWithNoPush) {
    // Switched on first, so the bodies are moving when the ragdoll is switched off and there is a
    // push to cancel.
    doll->setActivateRagDoll(true);
    h.frame();
    doll->setActivateRagDoll(false);
    EXPECT_FALSE(doll->ActivateRagDoll());
    const vec3 before = bodies[1]->transform().position();
    h.frames(5);
    for (size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_TRUE(bodies[i]->isKinematic());
        EXPECT_FALSE(colliders[i]->enabled());
        EXPECT_TRUE(colliders[i]->isTrigger());
    }
    // Exact equality is intended: a kinematic body is not moved by the solver, so leftover
    // velocity must not shift it even slightly over the five frames.
    EXPECT_EQ(bodies[1]->transform().position(), before);
}

TEST_F(Ragdoll, PartsAndCollidersMustPairUp) {
    // Leaves three bodies with two colliders, which the switch must refuse with an exception.
    doll->colliderParts.pop_back();
    EXPECT_THROW(doll->setActivateRagDoll(true), std::invalid_argument);
}

TEST(RagdollJoints, EveryPartHangsOnTheTrunkAndStaysThereThroughAFall) {
    testing_support::Headless h;
    game::RagdollContainer* doll = nullptr;
    Rigidbody* trunk = nullptr;
    h.load([&](Scene& s) {
        GameObject& ground = s.createObject("ground");
        // The box is 1 high and centred at -0.5, which puts the top of the ground at y = 0.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>(vec3(30, 1, 30));
        GameObject& root = s.createObject("doll");
        root.transform().setPosition({0, 4, 0});
        doll = &root.addComponent<game::RagdollContainer>();
        // A trunk, a leg hanging from its hip, a head on its neck, and an arm
        // that already has a hinge of its own.
        struct Part {
            const char* name;
            vec3 pivot;
            vec3 size;
            vec3 centre;
        };
        // The pivot is the part's origin relative to the doll, and the centre shifts the box away
        // from it. The leg's box is 1 high with its centre at -0.5, so it hangs from the pivot
        // down to 1 below it.
        const Part parts[] = {{"trunk", {0, 0, 0}, {1, 1, 0.6f}, {0, 0.5f, 0}},
                              {"leg", {0.25f, 0.05f, 0}, {0.35f, 1, 0.35f}, {0, -0.5f, 0}},
                              {"head", {0, 1.2f, 0}, {0.7f, 0.7f, 0.7f}, {0, 0.35f, 0}},
                              {"arm", {-0.75f, 1, 0}, {0.3f, 1, 0.3f}, {0, -0.5f, 0}}};
        for (const Part& p : parts) {
            GameObject& o = s.createObject(p.name, &root);
            o.transform().setLocalPosition(p.pivot);
            auto& box = o.addComponent<BoxCollider>(p.size);
            box.setCenter(p.centre);
            auto& rb = o.addComponent<Rigidbody>();
            rb.setDrag(3.0f);  // the push (25 up and back) then carries it a few units
            doll->parts.push_back(&rb);
            doll->colliderParts.push_back(&box);
        }
        trunk = doll->parts[0].get();
        // The hinge must exist before joinParts runs, because the test is about the helper finding
        // a joint already on the arm and leaving it in place.
        auto& elbow = doll->parts[3]->gameObject().addComponent<HingeJoint>();
        elbow.setConnectedBody(trunk);
        elbow.setAxis({1, 0, 0});
        doll->joinParts(0);
    });
    // There are four parts, so 7 is not a valid trunk index and must be rejected.
    EXPECT_THROW(doll->joinParts(7), std::invalid_argument);
    const auto jointOf = [&](size_t i) {
        return doll->parts[i]->gameObject().getComponent<Joint>();
    };
    // The trunk is what the others connect to, so it must get no joint. The loop below then asks
    // for exactly one per limb, which fails if the arm's hinge had been joined a second time.
    EXPECT_EQ(trunk->gameObject().getComponent<Joint>(), nullptr);
    for (size_t i = 1; i < 4; ++i) {
        ASSERT_NE(jointOf(i), nullptr) << i;
        EXPECT_EQ(jointOf(i)->connectedBody(), trunk) << i;
        EXPECT_EQ(doll->parts[i]->gameObject().getComponents<Joint>().size(), 1u) << i;
    }
    // Twisting along the limb: down the leg, up through the head.
    EXPECT_EQ(dynamic_cast<CharacterJoint*>(jointOf(1))->axis(), vec3(0, -1, 0));
    // The expected axis is the direction from the pivot to the box centre: (0, -0.5, 0) gives (0,
    // -1, 0) for the leg, and (0, 0.35, 0) gives (0, 1, 0) for the head.
    EXPECT_EQ(dynamic_cast<CharacterJoint*>(jointOf(2))->axis(), vec3(0, 1, 0));
    EXPECT_NE(dynamic_cast<HingeJoint*>(jointOf(3)), nullptr);

    // Holds the doll still while the distances at rest are measured; once released, the parts
    // start to move.
    doll->setActivateRagDoll(false);
    h.frame();
    std::vector<float> reach;  // each part's pivot from the trunk's origin at rest
    for (size_t i = 1; i < 4; ++i) {
        reach.push_back(
            glm::length(doll->parts[i]->transform().position() - trunk->transform().position()));
    }
    doll->setActivateRagDoll(true);
    h.advance(4.0);
    // Down on the ground, and every joint where it was on both of its bodies.
    EXPECT_LT(trunk->transform().position().y, 1.5f);
    for (size_t i = 1; i < 4; ++i) {
        const Joint& j = *jointOf(i);
        EXPECT_TRUE(j.isConnected()) << i;
        const vec3 onPart = j.transform().transformPoint(j.anchor());
        const vec3 onTrunk = trunk->transform().transformPoint(j.connectedAnchor());
        EXPECT_LT(glm::length(onPart - onTrunk), 0.05f) << i;
        // Turning about a joint at the part's pivot does not change this distance, so it must
        // survive the fall. The arm, with its pivot at (-0.75, 1, 0), stays 1.25 from the trunk's
        // origin. The trunk has no entry in reach, hence i - 1.
        EXPECT_NEAR(
            glm::length(doll->parts[i]->transform().position() - trunk->transform().position()),
            reach[i - 1], 0.05f)
            << i;
    }
}

TEST(Facing, TheBillboardTurnsItsBackToTheCameraEveryFrame) {
    testing_support::Headless h;
    GameObject* cam = nullptr;
    game::LookToCamera* look = nullptr;
    h.load([&](Scene& s) {
        cam = &s.createObject("cam");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        cam->transform().setPosition({0, 5, -10});
        GameObject& board = s.createObject("board");
        board.transform().setPosition({3, 1, 2});
        look = &board.addComponent<game::LookToCamera>();
    });
    h.frame();
    // No level manager exists in this scene, so the camera must have been found by its
    // "MainCamera" tag.
    EXPECT_EQ(look->gameCameraTransform.get(), cam);
    // The second place is on another side of the board, so a board that turned just once at the
    // start would fail.
    for (vec3 at : {vec3(0, 5, -10), vec3(-8, 2, 6)}) {
        cam->transform().setPosition(at);
        h.frame();
        const vec3 away = glm::normalize(look->transform().position() - at);
        EXPECT_NEAR(glm::distance(look->transform().forward(), away), 0.0f, 1e-5f);
        // Direction() runs from the board to the camera and is not normalized, so it points
        // against forward(). For the camera at (0, 5, -10) and the board at (3, 1, 2) it is (-3,
        // 4, -12), of length 13.
        EXPECT_EQ(look->Direction(), at - look->transform().position());
    }
}

TEST(Facing, TheCurrentLevelsCameraComesBeforeTheMainCamera) {
    testing_support::Headless h;
    GameObject* levelCam = nullptr;
    game::LookToCamera* look = nullptr;
    h.load([&](Scene& s) {
        // A properly tagged main camera is present too, so the test shows which of the two sources
        // wins and not merely that one was found.
        GameObject& main = s.createObject("main");
        main.setTag("MainCamera");
        main.addComponent<Camera>();
        levelCam = &s.createObject("level cam");
        levelCam->transform().setPosition({0, 0, 10});
        auto& levels = s.createObject("levels").addComponent<game::LevelManager>();
        auto& level = s.createObject("level").addComponent<game::LevelProperties>();
        // The level refers to its camera by the follow component. The object carrying it has no
        // Camera component, and the board must still take that object as its target.
        level.cameraMain = &levelCam->addComponent<game::MtCameraSys>();
        levels.ThisLevel = &level;
        look = &s.createObject("board").addComponent<game::LookToCamera>();
    });
    h.frame();
    EXPECT_EQ(look->gameCameraTransform.get(), levelCam);
    // The board sits at the origin and the level's camera at z = 10, so facing away from it means
    // looking along negative z.
    EXPECT_NEAR(glm::distance(look->transform().forward(), vec3(0, 0, -1)), 0.0f, 1e-5f);
}

TEST(Emoji, APickFromTheRightKindGoesIntoTheMaterialAndTheBurstPlays) {
    testing_support::Headless h;
    game::EmojiSelector* emoji = nullptr;
    ParticleEffect* burst = nullptr;
    // Texture and sprite share one name, so the name of the texture in the material tells which
    // sprite was picked.
    auto sprite = [](const std::string& name) {
        auto t = std::make_shared<Texture>();
        t->name = name;
        auto sp = std::make_shared<Sprite>();
        sp->name = name;
        sp->texture = t;
        return SpritePtr(sp);
    };
    h.load([&](Scene& s) {
        GameObject& o = s.createObject("emoji");
        burst = &o.addComponent<ParticleEffect>(quietEffect());
        emoji = &o.addComponent<game::EmojiSelector>();
        emoji->emojiParticle = burst;
        emoji->emojiMat = makeMaterial("emoji", vec4(1));
        emoji->winEmoji = {sprite("grin"), sprite("star")};
        emoji->loseEmoji = {sprite("tear")};
    });
    std::set<std::string> wins;
    // With two win faces and even picks, 30 tries would show just one of them about once in 537
    // million runs.
    for (int i = 0; i < 30; ++i) {
        emoji->SelectEmoji(true);
        ASSERT_TRUE(emoji->emojiMat->texture);
        wins.insert(emoji->emojiMat->texture->name);
    }
    // Comparing the whole set also proves that the lose face "tear" never turned up among the
    // wins.
    EXPECT_EQ(wins, (std::set<std::string>{"grin", "star"}));
    EXPECT_TRUE(burst->isPlaying());
    emoji->SelectEmoji(false);
    EXPECT_EQ(emoji->emojiMat->texture->name, "tear");
    // With no faces to choose from, the selector must throw rather than pick from an empty list.
    emoji->loseEmoji.clear();
    EXPECT_THROW(emoji->SelectEmoji(false), std::invalid_argument);
}

namespace {

// A camera rig with three groups of targets, one entry per camera state: a single walker, all
// three walkers, and an empty group. The tests choose a group through stateOfCamera, so the order
// of the entries matters.
struct Follow : ::testing::Test {
    testing_support::Headless h;
    game::UiManager* ui = nullptr;
    game::MtCameraSys* rig = nullptr;
    GameObject* cam = nullptr;
    std::vector<GameObject*> walkers;
    void SetUp() override {
        h.load([&](Scene& s) {
            ui = &s.createObject("ui").addComponent<game::UiManager>();
            cam = &s.createObject("cam");
            for (vec3 at : {vec3(-2, 0, 0), vec3(4, 0, 2), vec3(1, 3, -4)}) {
                walkers.push_back(&s.createObject("walker"));
                walkers.back()->transform().setPosition(at);
            }
            rig = &s.createObject("rig").addComponent<game::MtCameraSys>();
            rig->willMoveThis = cam;
            rig->cameraProperties = {
                {{walkers[0]}, vec3(0, 6, -8)},
                {{walkers[0], walkers[1], walkers[2]}, vec3(0, 10, -12)},
                {{}, vec3(0)},
            };
        });
    }
    // Five seconds is long enough for the smoothed motion to end within the 1e-3 tolerance the
    // tests use.
    void settle() { h.advance(5.0); }
};

}  // namespace

TEST_F(Follow, OneTargetSettlesAtTheTargetPlusTheOffset) {
    settle();  // the splash screen counts
    // The first walker stands at (-2, 0, 0) and its offset is (0, 6, -8), which gives this resting
    // place.
    EXPECT_NEAR(glm::distance(cam->transform().position(), vec3(-2, 6, -8)), 0.0f, 1e-3f);
    walkers[0]->transform().setPosition({10, 0, 10});
    h.advance(0.1);
    // Smoothed: under way, not there yet.
    const float gone = glm::distance(cam->transform().position(), vec3(-2, 6, -8));
    // The two bounds belong together: the camera has left its old place but is still more than 1
    // from the new one, so it neither waits nor jumps.
    EXPECT_GT(gone, 0.1f);
    EXPECT_GT(glm::distance(cam->transform().position(), vec3(10, 6, 2)), 1.0f);
    settle();
    EXPECT_NEAR(glm::distance(cam->transform().position(), vec3(10, 6, 2)), 0.0f, 1e-3f);
}

TEST_F(Follow, AGroupIsFramedByTheCentreOfItsBox) {
    rig->stateOfCamera = game::CameraState::AngelCamera;
    // The centre of the box is (1, 1.5, -1), while the average of the walkers would be about (1,
    // 1, -0.67). The uneven positions let the test tell the two apart.
    settle();
    // x from -2 to 4, y from 0 to 3, z from -4 to 2.
    EXPECT_NEAR(glm::distance(cam->transform().position(), vec3(1, 1.5f, -1) + vec3(0, 10, -12)),
                0.0f, 1e-3f);
}

TEST_F(Follow, StaysPutOutsideTheFollowingStatesOrWithoutTargets) {
    cam->transform().setPosition({7, 7, 7});
    // The camera is placed by hand away from the rig's goals, and exact equality afterwards shows
    // that the rig did not write to it at all in this state.
    ui->setStateOfGame(game::GameState::BeforePlay);
    h.advance(1.0);
    EXPECT_EQ(cam->transform().position(), vec3(7, 7, 7));
    ui->setStateOfGame(game::GameState::Play);
    rig->stateOfCamera = game::CameraState::DevilCamera;  // an empty group
    h.advance(1.0);
    EXPECT_EQ(cam->transform().position(), vec3(7, 7, 7));
    // Following resumes in this state with a group that has a target, which shows that the earlier
    // stops were not permanent.
    ui->setStateOfGame(game::GameState::Closed);
    rig->stateOfCamera = game::CameraState::NormalCamera;
    settle();
    EXPECT_NEAR(glm::distance(cam->transform().position(), vec3(-2, 6, -8)), 0.0f, 1e-3f);
    rig->cameraProperties.resize(1);
    rig->stateOfCamera = game::CameraState::AngelCamera;
    // Just the first entry is left while the state selects the second. Move() is called directly
    // so that the exception reaches the test.
    EXPECT_THROW(rig->Move(), std::out_of_range);
}

TEST(ContactRelay, OnlyContactsOfTheChosenTagAreRelayed) {
    testing_support::Headless h;
    game::TriggerOrCollisionEvents* zone = nullptr;
    game::TriggerOrCollisionEvents* floor = nullptr;
    std::vector<GameObject*> visitors, fallers;
    std::vector<std::string> log;
    h.load([&](Scene& s) {
        GameObject& z = s.createObject("zone");
        z.addComponent<BoxCollider>(vec3(2)).setTrigger(true);
        zone = &z.addComponent<game::TriggerOrCollisionEvents>(game::AllTags::Player);
        GameObject& f = s.createObject("floor");
        f.transform().setPosition({50, 0, 0});
        f.addComponent<BoxCollider>(vec3(20, 1, 20));
        floor = &f.addComponent<game::TriggerOrCollisionEvents>(game::AllTags::BossWeapon);
        // Both visitors make the same moves and differ in their tag, so a missing "Enemy" line in
        // the log comes from the tag filter.
        for (const char* tag : {"Player", "Enemy"}) {
            GameObject& v = s.createObject(std::string("visitor ") + tag);
            v.setTag(tag);
            v.transform().setPosition({0, 10, 0});
            v.addComponent<BoxCollider>(vec3(0.5f));
            v.addComponent<Rigidbody>().setKinematic(true);
            visitors.push_back(&v);
        }
        for (int i = 0; i < 2; ++i) {
            GameObject& b = s.createObject("faller");
            b.setTag(i == 0 ? "BossWeapon" : "Boss");
            // The fallers start at x = 46 and 54, over a floor that spans 40 to 60, and far enough
            // apart not to touch. "Boss" is the beginning of "BossWeapon", so the filter has to
            // match whole tags.
            b.transform().setPosition({46.0f + 8.0f * static_cast<float>(i), 2, 0});
            b.addComponent<BoxCollider>(vec3(0.5f));
            b.addComponent<Rigidbody>();
            fallers.push_back(&b);
        }
    });
    zone->trigEnter.add([&](Collider& c) { log.push_back("enter " + c.gameObject().name()); });
    zone->trigExit.add([&](Collider& c) { log.push_back("exit " + c.gameObject().name()); });
    floor->colEnter.add([&](const Collision& c) { log.push_back("hit " + c.gameObject->tag()); });
    // One frame with the visitors at height 10 registers them as outside before they are moved
    // into the zone.
    h.frame();
    for (GameObject* v : visitors) v->transform().setPosition({0, 0, 0});
    h.frames(3);
    for (GameObject* v : visitors) v->transform().setPosition({0, 10, 0});
    // Gives the fallers time to drop the 1.25 units to the floor. They are still in the air when
    // the visitors leave, so "hit" comes last in the log.
    h.advance(1.5);
    EXPECT_EQ(log, (std::vector<std::string>{"enter visitor Player", "exit visitor Player",
                                             "hit BossWeapon"}));
}

TEST(Tags, EveryTagIsItsOwnName) {
    const char* names[] = {"None", "Player", "Childs", "CollidingObstacle", "RampEntrance",
                           "Ramp", "Gap",    "Boss",   "BossWeapon"};
    // The names are listed in the order of the enum's values, so moving or renaming a tag fails
    // here. Value 9 lies one past the last name and must throw.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(game::tagName(static_cast<game::AllTags>(i)), names[i]);
    EXPECT_THROW(game::tagName(static_cast<game::AllTags>(9)), std::out_of_range);
}
