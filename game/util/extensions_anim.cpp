/*
 * Reuses small pools of animation players and particle effects by choosing one that is idle, or
 * falling back to a busy one when none is. The PlayRealAnim overloads share GetAnimFromList for
 * the choice and differ in what they do around play().
 */
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/motion/animation.h"
#include "engine/motion/particle_effect.h"
#include "engine/ui/text.h"
#include "game/util/extensions.h"

namespace game {

// The loop runs to the end, so a later idle player replaces an earlier one: for A playing, B idle
// and C idle it returns C. Empty handles are skipped, and a list of nothing else throws just as an
// empty list does.
eng::Animation& Extensions::GetAnimFromList(const std::vector<eng::Ref<eng::Animation>>& list) {
    eng::Animation* first = nullptr;
    eng::Animation* idle = nullptr;
    for (const eng::Ref<eng::Animation>& entry : list) {
        eng::Animation* a = entry.get();
        if (!a) continue;
        if (!first) first = a;
        if (!a->isPlaying()) idle = a;
    }
    if (idle) return *idle;
    if (first) return *first;
    throw std::invalid_argument("Extensions::GetAnimFromList: the list holds no animation player");
}

void Extensions::PlayRealAnim(const std::vector<eng::Ref<eng::Animation>>& list) {
    if (list.empty()) return;
    GetAnimFromList(list).play();
}

void Extensions::PlayRealAnim(const std::vector<eng::Ref<eng::Animation>>& list,
                              const eng::vec3& point) {
    if (list.empty()) return;
    eng::Animation& picked = GetAnimFromList(list);
    // Moved before playing, so the animation starts at the new place.
    picked.transform().setPosition(point);
    picked.play();
}

void Extensions::PlayRealAnim(const std::vector<eng::Ref<eng::Animation>>& list, int& /*score*/) {
    if (list.empty()) return;
    eng::Animation& picked = GetAnimFromList(list);
    picked.play();
    // The amount must match the "+15" in the text below.
    ScoreAdder(picked.scene(), 15);
    // The search starts at the children, so a text on the picked object itself is not considered.
    // The first one found ends it.
    for (const eng::Transform* child : picked.transform().children()) {
        if (eng::Text* text = child->gameObject().getComponentInChildren<eng::Text>(true)) {
            text->setText("Head Hit!\n +15 Coins");
            break;
        }
    }
}

eng::ParticleEffect& Extensions::ReturnInActiveParticle(
    const std::vector<eng::Ref<eng::ParticleEffect>>& effects) {
    eng::ParticleEffect* first = nullptr;
    for (const eng::Ref<eng::ParticleEffect>& entry : effects) {
        eng::ParticleEffect* e = entry.get();
        if (!e) continue;
        // Returns at the first idle effect, unlike GetAnimFromList, which keeps the last.
        if (!e->isPlaying()) return *e;
        if (!first) first = e;
    }
    if (first) return *first;
    throw std::invalid_argument(
        "Extensions::ReturnInActiveParticle: the list holds no particle effect");
}

}  // namespace game
