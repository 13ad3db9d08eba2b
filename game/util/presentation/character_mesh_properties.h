#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/view/material.h"
#include "game/util/presentation/animator_state_index.h"

namespace eng {
class Animator;
class GameObject;
class MeshRenderer;
class ParticleEffect;
}  // namespace eng

namespace game {

class RagdollContainer;

// The parts of a character's look that the shell switches: its pose, its
// skin, the effects in its hands and the rest pose of its bones.
class CharacterMeshProperties : public eng::Component {
  public:
    StateAnimation animationStates;
    eng::Ref<RagdollContainer> myRagDoll;
    eng::Ref<eng::Animator> myAnimator;
    std::vector<eng::Ref<eng::MeshRenderer>> skins;
    eng::Ref<eng::ParticleEffect> leftHandParticle, rightHandParticle;
    std::vector<eng::Ref<eng::GameObject>> allBoneTransforms;

    // Sets "State", only while the state machine is enabled.
    void SetAnimation(int index);
    // Plays (true) or stops (false) both hand effects.
    void ParticlePlayStatus(bool status);
    void SetMySkinColor(const eng::MaterialPtr& material);
    // Bone i goes to local position i. Throws std::invalid_argument when there
    // are fewer points than bones.
    void SetBonesDefaultPos(const std::vector<eng::vec3>& positions);
    void SetMyParticleBlast(int /*index*/) {}
};

}  // namespace game
