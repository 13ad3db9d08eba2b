#pragma once

#include <optional>
#include <string_view>

namespace eng {

// Layer numbers shared by rendering (camera culling masks) and physics (ray
// cast masks). An object has exactly one layer, 0 to 31; masks are bit sets of
// layers. The first few keep the numbers engines conventionally give them, so
// scene data written with those numbers in mind reads the same here.
struct Layer {
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;  // never hit by a ray cast
    static constexpr int Water = 4;
    static constexpr int UI = 5;  // drawn by the interface camera over the world
    // The board's own layers.
    static constexpr int Ground = 8;      // tile colliders: the tap ray must meet them
    static constexpr int Characters = 9;  // player, enemies, pets, workers
    static constexpr int Dice = 10;       // thrown dice and the walls that keep them
    static constexpr int Props = 11;      // trees, rocks, buildings, chests
    static constexpr int Probes = 12;     // neighbour probes: they look for tiles, not each other
    static constexpr int Count = 32;
};

constexpr int kEverything = ~0;
constexpr int kNothing = 0;

constexpr int layerMask(int layer) {
    return (layer >= 0 && layer < Layer::Count) ? (1 << layer) : 0;
}

template <class... Layers>
constexpr int layerMask(int first, Layers... rest) {
    return layerMask(first) | layerMask(rest...);
}

constexpr bool maskContains(int mask, int layer) {
    return (mask & layerMask(layer)) != 0;
}

// Names as content files write them ("Ignore Raycast", "UI", "Ground", ...);
// empty for a name that is not a layer, so the caller can say where it was read.
std::optional<int> layerFromName(std::string_view name);
// The name of a named layer, or empty for an unnamed number.
std::string_view layerName(int layer);

}  // namespace eng
