/*
 * Runs the shared presentation stage without a window and checks that the group camera, the pose,
 * skin and face switches and the ragdoll physics work together. The fixture builds the stage while
 * the scene loads and lets it run for one second. A test then calls startShow, advances simulated
 * time and reads the outcome through the pointers that the builder stored in the stage struct.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/motion/animator.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/view/camera.h"
#include "engine/view/mesh_renderer.h"
#include "game/util/presentation/animation_states_holder.h"
#include "game/util/presentation/character_mesh_properties.h"
#include "game/util/presentation/emoji_selector.h"
#include "game/util/presentation/look_to_camera.h"
#include "game/util/presentation/mt_camera_sys.h"
#include "game/util/presentation/ragdoll_container.h"
#include "tests/testing/headless.h"
#include "tests/util/presentation_scene.h"

using namespace eng;

namespace {

// The screen size is set before the scene loads. At 540 by 960 the picture is taller than wide, so
// the side margins are the tighter test of the framing.
struct Stage : ::testing::Test {
    testing_support::Headless h;
    util_test::PresentationStage stage;
    void SetUp() override {
        h.scene.input().setScreenSize({540.0f, 960.0f});
        h.load([&](Scene& s) { util_test::buildPresentationStage(s, stage); });
        h.advance(1.0);
    }
    // Every figure's feet and head inside the picture, with a margin.
    void expectGroupInView(const std::string& when) {
        // Viewport coordinates run from 0 to 1 across the picture. The depth z must be checked as
        // well, because a point behind the camera can still project to x and y within range.
        const Camera* cam = stage.camera->getComponent<Camera>();
        for (GameObject* f : stage.figures) {
            for (float up : {0.0f, 2.6f}) {
                const vec3 v =
                    cam->worldToViewportPoint(f->transform().position() + vec3(0, up, 0));
                EXPECT_GT(v.z, 0.0f) << when << ": " << f->name();
                EXPECT_GT(v.x, 0.05f) << when << ": " << f->name();
                EXPECT_LT(v.x, 0.95f) << when << ": " << f->name();
                EXPECT_GT(v.y, 0.05f) << when << ": " << f->name();
                EXPECT_LT(v.y, 0.95f) << when << ": " << f->name();
            }
        }
    }
};

}  // namespace

TEST_F(Stage, TheFollowCameraKeepsTheWholeGroupInViewThroughTheShow) {
    expectGroupInView("standing");
    util_test::startShow(stage);
    // The ragdoll's body flies up and toward the camera; the frame goes with it.
    for (int i = 0; i < 6; ++i) {
        // Half-second steps sample the show from 0.5 to 3.0 s, so a figure that leaves the picture
        // midway and returns can be noticed.
        h.advance(0.5);
        expectGroupInView("after " + std::to_string(0.5 * (i + 1)) + " s");
    }
}

TEST_F(Stage, TheShowSwitchesPosesSkinsAndTheFace) {
    util_test::startShow(stage);
    h.frames(2);
    EXPECT_EQ(stage.winner->MainAnimator->currentState(), "Happy");
    EXPECT_EQ(stage.runner->myAnimator->currentState(), "Run");
    for (const auto& skin : stage.runner->skins) EXPECT_EQ(skin->material->name, "rose");
    // Stops the test here if no texture was set, since the next line reads through the pointer.
    ASSERT_TRUE(stage.emoji->emojiMat->texture);
    EXPECT_EQ(stage.emoji->emojiMat->texture->name, "emoji-happy");
    EXPECT_TRUE(stage.ragdoll->ActivateRagDoll());
    // The face looks at the camera wherever the camera goes.
    const vec3 toCamera = glm::normalize(stage.camera->transform().position() -
                                         stage.emojiBoard->transform().position());
    // The board's forward axis points away from the camera, hence the negated direction. A dot
    // product of 1 means the two unit vectors coincide.
    EXPECT_NEAR(glm::dot(stage.emojiBoard->transform().forward(), -toCamera), 1.0f, 1e-4f);
}

TEST_F(Stage, TheRagdollLandsInOnePieceWithEveryLimbOnItsJoint) {
    game::RagdollContainer& doll = *stage.ragdoll;
    const Transform* trunk = stage.figures.back() ? &stage.figures.back()->transform() : nullptr;
    ASSERT_NE(trunk, nullptr);
    std::vector<Joint*> joints;
    for (const Ref<Rigidbody>& part : doll.parts) {
        // The trunk carries no joint of its own, so n parts should yield n - 1 joints.
        if (Joint* j = part->gameObject().getComponent<Joint>()) joints.push_back(j);
    }
    // Every part but the trunk hangs on it.
    ASSERT_EQ(joints.size() + 1, doll.parts.size());
    util_test::startShow(stage);
    h.advance(4.0);
    EXPECT_LT(trunk->position().y, 1.5f);  // down on the lawn
    for (Joint* j : joints) {
        ASSERT_EQ(&j->connectedBody()->transform(), trunk) << j->gameObject().name();
        EXPECT_TRUE(j->isConnected()) << j->gameObject().name();
        // Both anchors are local to their own body. Taken to world space they should meet, and
        // 0.05 leaves room for small solver error.
        const vec3 onPart = j->transform().transformPoint(j->anchor());
        const vec3 onTrunk = trunk->transformPoint(j->connectedAnchor());
        EXPECT_LT(glm::length(onPart - onTrunk), 0.05f) << j->gameObject().name();
    }
}
