/*
 * Puts a random win or lose picture on the emoji material, then plays the particle effect.
 */
#include "game/util/presentation/emoji_selector.h"

#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/motion/particle_effect.h"

namespace game {

void EmojiSelector::SelectEmoji(bool win) {
    const std::vector<eng::SpritePtr>& pool = win ? winEmoji : loseEmoji;
    // An empty pool has no valid index, so it throws before anything is picked.
    if (pool.empty()) {
        throw std::invalid_argument("EmojiSelector on \"" + gameObject().name() + "\": no " +
                                    (win ? "winEmoji" : "loseEmoji") + " to pick from");
    }
    const eng::SpritePtr& pick =
        pool[static_cast<size_t>(random().range(0, static_cast<int>(pool.size())))];
    // An empty entry leaves the earlier texture in place, and the effect still plays.
    if (emojiMat && pick) emojiMat->texture = pick->texture;
    if (eng::ParticleEffect* p = emojiParticle.get()) p->play();
}

}  // namespace game
