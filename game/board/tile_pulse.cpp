/*
 * Each frame scales two shared tile materials by one cosine factor of game time.
 */
#include "game/board/tile_pulse.h"

#include <cmath>

#include "engine/core/scene.h"
#include "game/board/game_manager.h"

namespace game {

float TilePulse::gain(float t, float amount, float period) {
    // Also keeps a zero period out of the division below.
    if (amount <= 0.0f || period <= 0.0f) return 1.0f;
    constexpr float kTwoPi = 6.2831853f;
    // A raised cosine starts at rest, so a newly lit board does not jump.
    return 1.0f + amount * 0.5f * (1.0f - std::cos(kTwoPi * t / period));
}

void TilePulse::update() {
    const GameManager* gm = GameManager::Instance;
    if (!gm) return;
    const float k =
        gain(static_cast<float>(time().time), gm->highlightPulse.amount, gm->highlightPulse.period);
    // Starts from the palette colour, not the material's current one, so the factor does not
    // compound from frame to frame.
    const auto breathe = [k](const eng::MaterialPtr& m, eng::vec4 base) {
        if (m) m->color = eng::vec4(eng::vec3(base) * k, base.a);
    };
    breathe(gm->greenLight, gm->highlights.reach);
    breathe(gm->yellow, gm->highlights.special);
}

}  // namespace game
