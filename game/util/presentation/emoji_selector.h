#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/sprite.h"
#include "engine/view/material.h"

namespace eng {
class ParticleEffect;
}

namespace game {

// A burst of a happy or sad face over a character at the end of a level: a
// random emoji of the kind goes into the shared emoji material, and the
// effect plays.
class EmojiSelector : public eng::Component {
  public:
    eng::Ref<eng::ParticleEffect> emojiParticle;
    std::vector<eng::SpritePtr> loseEmoji, winEmoji;
    eng::MaterialPtr emojiMat;

    // Throws std::invalid_argument when the chosen list is empty.
    void SelectEmoji(bool win);
};

}  // namespace game
