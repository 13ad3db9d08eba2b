/*
 * Translates layer names to numbers and back by scanning one table that serves both directions.
 */
#include "engine/view/layers.h"

#include <array>
#include <utility>

namespace eng {

namespace {
// A count above the number of rows would leave spare slots mapping the empty name to 0.
constexpr std::array<std::pair<std::string_view, int>, 10> kNamed{{
    {"Default", Layer::Default},
    {"TransparentFX", Layer::TransparentFX},
    {"Ignore Raycast", Layer::IgnoreRaycast},
    {"Water", Layer::Water},
    {"UI", Layer::UI},
    {"Ground", Layer::Ground},
    {"Characters", Layer::Characters},
    {"Dice", Layer::Dice},
    {"Props", Layer::Props},
    {"Probes", Layer::Probes},
}};
}  // namespace

std::optional<int> layerFromName(std::string_view name) {
    // Case and spaces must match exactly: "ground" finds nothing.
    for (const auto& [n, layer] : kNamed) {
        if (n == name) return layer;
    }
    return std::nullopt;
}

std::string_view layerName(int layer) {
    for (const auto& [n, l] : kNamed) {
        // Views a string literal, so the result never dangles.
        if (l == layer) return n;
    }
    return {};
}

}  // namespace eng
