#pragma once

// A small stage for the character presentation helpers: three figures on a
// lawn under a follow camera that frames them as a group. One switches to its
// win pose with a happy face bobbing over it and facing the camera, one runs in
// a rose skin, and one is thrown about as a ragdoll. Used to look at the
// helpers (presentation_preview) and by the framing test.

#include <vector>

#include "engine/core/scene.h"

namespace game {
class AnimationStatesHolder;
class CharacterMeshProperties;
class EmojiSelector;
class LookToCamera;
class MtCameraSys;
class RagdollContainer;
class UiManager;
}  // namespace game

namespace util_test {

struct PresentationStage {
    game::UiManager* ui = nullptr;
    game::AnimationStatesHolder* winner = nullptr;
    game::CharacterMeshProperties* runner = nullptr;
    game::RagdollContainer* ragdoll = nullptr;
    game::EmojiSelector* emoji = nullptr;
    game::LookToCamera* emojiBoard = nullptr;
    game::MtCameraSys* follow = nullptr;
    eng::GameObject* camera = nullptr;
    std::vector<eng::GameObject*> figures;  // the group the camera frames
};

// Builds the stage into `scene` (call inside Scene::load). The switches are
// left to the caller: see `startShow`.
void buildPresentationStage(eng::Scene& scene, PresentationStage& stage);

// The win pose and emoji, the rose skin and run, the ragdoll.
void startShow(PresentationStage& stage);

}  // namespace util_test
