/*
 * Applies pose, hand effect, skin and bone changes to the parts a character refers to. Each method
 * stands alone and skips references that are empty, so a character may lack some parts.
 */
#include "game/util/presentation/character_mesh_properties.h"

#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/motion/animator.h"
#include "engine/motion/particle_effect.h"
#include "engine/view/mesh_renderer.h"

namespace game {

void CharacterMeshProperties::SetAnimation(int index) {
    eng::Animator* a = myAnimator.get();
    if (a && a->enabled()) a->setInteger("State", index);
}

void CharacterMeshProperties::ParticlePlayStatus(bool status) {
    for (const eng::Ref<eng::ParticleEffect>& hand : {leftHandParticle, rightHandParticle}) {
        eng::ParticleEffect* p = hand.get();
        if (!p) continue;
        if (status) {
            p->play();
        } else {
            p->stop();
        }
    }
}

void CharacterMeshProperties::SetMySkinColor(const eng::MaterialPtr& material) {
    for (const eng::Ref<eng::MeshRenderer>& skin : skins) {
        // Each renderer gets the same material pointer, so a later change to that material shows
        // on all the skins.
        if (eng::MeshRenderer* r = skin.get()) r->material = material;
    }
}

void CharacterMeshProperties::SetBonesDefaultPos(const std::vector<eng::vec3>& positions) {
    // Checked before any bone moves, so a list that is too short leaves the pose untouched.
    // Surplus positions are ignored.
    if (positions.size() < allBoneTransforms.size()) {
        throw std::invalid_argument("CharacterMeshProperties on \"" + gameObject().name() + "\": " +
                                    std::to_string(positions.size()) + " rest positions for " +
                                    std::to_string(allBoneTransforms.size()) + " bones");
    }
    for (size_t i = 0; i < allBoneTransforms.size(); ++i) {
        // A missing bone still uses up its index, which keeps the later bones matched to their
        // positions.
        if (eng::GameObject* bone = allBoneTransforms[i].get())
            bone->transform().setLocalPosition(positions[i]);
    }
}

}  // namespace game
