#pragma once

// The island's dice as content: the names of the die templates, how big the
// dice are and where they are thrown from, for the code that throws them in
// tests and benchmarks the way the island does.

#include <string>

#include "engine/core/math.h"
#include "engine/view/mesh.h"
#include "game/dice/dice_type.h"

namespace content {

inline constexpr float kDieSize = 1.5f;
// The throw point beside the player, in world axes: the lowest die starts just
// clear of the ground.
inline constexpr eng::vec3 kDiceSpawnOffset{1.8f, 1.35f, 0.0f};

inline std::string dieTemplateName(game::DiceType type) {
    return "die-" + std::string(game::diceTypeName(type));
}

// The mark on a die face of `level`: level + 1 pips on a 3 x 3 grid up to nine,
// the number itself in segment strokes beyond. It lies in the x-y plane facing +z.
eng::MeshPtr dieFaceMark(int level, float size);

}  // namespace content
