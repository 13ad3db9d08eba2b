/*
 * Defines the resource kinds and converts between a kind and its name by using the enum value as
 * an index into the name table.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace game {

// Resource kinds. The name of a kind is also the saved key of its count.
enum class Item : int {
    Wood = 0,
    Stone = 1,
    Apple = 2,
    Iron = 3,
    Plank = 4,
    Brick = 5,
    IronBar = 6,
    ApplePie = 7,
    Coin = 8,
};

// The order must match the enum values: parseItem("Plank") finds index 4 and returns Item::Plank.
inline constexpr std::array<std::string_view, 9> kItemNames = {
    "Wood", "Stone", "Apple", "Iron", "Plank", "Brick", "IronBar", "ApplePie", "Coin"};

inline std::string_view itemName(Item item) {
    const int i = static_cast<int>(item);
    return (i >= 0 && i < static_cast<int>(kItemNames.size())) ? kItemNames[static_cast<size_t>(i)]
                                                              : std::string_view("Unknown");
}

// Matches exactly, including case; "Unknown" from itemName gives no kind back.
inline std::optional<Item> parseItem(std::string_view name) {
    for (size_t i = 0; i < kItemNames.size(); ++i) {
        if (kItemNames[i] == name) return static_cast<Item>(i);
    }
    return std::nullopt;
}

}  // namespace game
