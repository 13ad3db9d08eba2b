/*
 * Names the die kinds and converts between a kind and its text in both directions.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace game {

// Die kinds; the name is part of the saved face keys.
enum class DiceType : int { Red = 0, Blue = 1, Violet = 2, Orange = 3 };

// Kept in the order of the enum's values, because both conversions use the position in this array
// as the value.
inline constexpr std::array<std::string_view, 4> kDiceTypeNames = {"Red", "Blue", "Violet",
                                                                   "Orange"};

// A value outside the enum gives "Unknown", which parseDiceType does not accept back.
inline std::string_view diceTypeName(DiceType t) {
    const int i = static_cast<int>(t);
    return (i >= 0 && i < 4) ? kDiceTypeNames[static_cast<size_t>(i)] : std::string_view("Unknown");
}

inline std::optional<DiceType> parseDiceType(std::string_view name) {
    for (size_t i = 0; i < kDiceTypeNames.size(); ++i) {
        if (kDiceTypeNames[i] == name) return static_cast<DiceType>(i);
    }
    return std::nullopt;
}

}  // namespace game
