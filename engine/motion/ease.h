#pragma once

#include <string_view>

namespace eng {

// How a tween's progress bends over its duration. Out-quad is the default of
// every tween: quick start, soft landing.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction for a fraction of time `t`, clamped to [0, 1]. The ends are
// exact for every ease: 0 gives 0 and 1 gives 1; between them back and elastic
// eases overshoot.
float ease(Ease e, float t);

std::string_view easeName(Ease e);

}  // namespace eng
