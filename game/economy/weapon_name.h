/*
 * Defines the weapons and converts between their enum values and the names used in saved keys.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace game {

// Weapons; the name is part of the saved weapon keys.
enum class WeaponName : int { Axe = 0, PickAxe = 1, Sword = 2, Vacuum = 3 };

// Indexed by enum value, so the order must match WeaponName; a new weapon also needs the array
// size and the bound in weaponNameOf() raised.
inline constexpr std::array<std::string_view, 4> kWeaponNames = {"Axe", "PickAxe", "Sword",
                                                                 "Vacuum"};

inline std::string_view weaponNameOf(WeaponName w) {
    const int i = static_cast<int>(w);
    return (i >= 0 && i < 4) ? kWeaponNames[static_cast<size_t>(i)] : std::string_view("Unknown");
}

inline std::optional<WeaponName> parseWeaponName(std::string_view name) {
    for (size_t i = 0; i < kWeaponNames.size(); ++i) {
        if (kWeaponNames[i] == name) return static_cast<WeaponName>(i);
    }
    return std::nullopt;
}

}  // namespace game
