#include "game/economy/tree_fall.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/services/audio_source.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "game/economy/tree.h"
#include "game/feedback/audio_manager.h"

namespace game {

TreeFall* TreeFall::fell(const Tree& tree, eng::vec3 from) {
    // What still stands: the pieces a felled tree loses, and a palm's leaves.
    std::vector<eng::GameObject*> standing;
    for (size_t i = 0; i + 1 < tree.parts.size(); ++i) {
        if (eng::GameObject* p = tree.parts[i].get(); p && p->activeInHierarchy())
            standing.push_back(p);
    }
    for (const auto& l : tree.orgleafs) {
        if (eng::GameObject* p = l.get(); p && p->activeInHierarchy()) standing.push_back(p);
    }
    if (standing.empty()) return nullptr;

    eng::Scene& s = tree.scene();
    eng::GameObject& ghost = s.createObject("FallingTree");
    ghost.setLayer(tree.gameObject().layer());
    ghost.transform().setPosition(tree.transform().position());
    ghost.transform().setRotation(tree.transform().rotation());
    for (const eng::GameObject* p : standing) {
        const eng::MeshFilter* mf = p->getComponent<eng::MeshFilter>();
        const eng::MeshRenderer* mr = p->getComponent<eng::MeshRenderer>();
        if (!mf || !mr) continue;
        eng::GameObject& copy = s.createObject(p->name(), &ghost);
        copy.setLayer(p->layer());
        copy.transform().setPosition(p->transform().position());
        copy.transform().setRotation(p->transform().rotation());
        copy.transform().setLocalScale(p->transform().localScale());
        copy.addComponent<eng::MeshFilter>(mf->mesh);
        copy.addComponent<eng::MeshRenderer>(mr->material);
    }
    TreeFall& fall = ghost.addComponent<TreeFall>();
    const eng::vec3 away = tree.transform().position() - from;
    const eng::vec3 flat(away.x, 0.0f, away.z);
    const eng::vec3 ahead =
        glm::length(flat) > 1e-3f ? glm::normalize(flat) : eng::vec3(0.0f, 0.0f, 1.0f);
    // Sideways from the player, who works from the camera's side: a fall away
    // from the camera would read as the tree shrinking. Left or right by the
    // spot, so that no random draw is spent on it.
    const eng::vec3 at = tree.transform().position();
    const bool left =
        (static_cast<int>(std::floor(at.x)) + static_cast<int>(std::floor(at.z))) % 2 == 0;
    const eng::vec3 dir = glm::normalize(glm::cross(eng::kUp, ahead)) * (left ? -1.0f : 1.0f);
    // Turning about up x dir tips the top of the tree along dir.
    fall.axis = glm::normalize(glm::cross(eng::kUp, dir));
    fall.tips = tree.itemType == Item::Wood;
    return &fall;
}

void TreeFall::start() {
    startRotation_ = transform().rotation();
    startPosition_ = transform().position();
    if (tips) {
        if (AudioManager* a = AudioManager::Instance) a->PlayTrivialSounds(a->treeFallSfx.get());
    } else {
        land();  // a rock bursts into chips as it goes
    }
}

void TreeFall::update() {
    elapsed_ += time().deltaTime;
    const float p = std::min(1.0f, progress());
    if (tips) {
        // Slow to start and quick at the end, as a trunk gives way.
        const float angle = glm::radians(kTipDegrees) * p * p;
        transform().setRotation(glm::angleAxis(angle, axis) * startRotation_);
    } else {
        transform().setPosition(startPosition_ - eng::vec3(0.0f, 1.5f * p, 0.0f));
        transform().setLocalScale(eng::vec3(1.0f - 0.6f * p));
    }
    if (p >= 1.0f && !landed_) land();
    if (elapsed_ >= kTipSeconds + kFadeSeconds) {
        scene().destroy(gameObject());
        return;
    }
    if (elapsed_ > kTipSeconds) {
        // Shrinks away where it lies.
        const float k = 1.0f - (elapsed_ - kTipSeconds) / kFadeSeconds;
        transform().setLocalScale(eng::vec3(std::max(0.05f, k) * (tips ? 1.0f : 0.4f)));
    }
}

void TreeFall::land() {
    landed_ = true;
    if (burst.empty() || !scene().hasTemplate(burst)) return;
    // Where the crown comes down: along the fall, at about half its height.
    const eng::vec3 down = glm::cross(axis, eng::kUp);
    const eng::vec3 at = tips
                             ? startPosition_ + down * (height * 0.6f) + eng::vec3(0.0f, 0.5f, 0.0f)
                             : startPosition_ + eng::vec3(0.0f, 1.0f, 0.0f);
    eng::GameObject& b = scene().instantiate(burst);
    b.transform().setPosition(at);
}

}  // namespace game
