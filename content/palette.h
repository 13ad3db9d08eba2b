#pragma once

// The island's colours, models and menus alike, in one place: bright and
// friendly on the board, dark calm panels with gold and green over it. A
// colour only one element wears stays beside it in its builder. Colours that
// look alike but are not the same value are kept apart on purpose: each was
// judged where it stands.

#include "engine/core/math.h"
#include "game/dice/dice_type.h"

namespace content::palette {

// ---- The land and what grows on it ----
inline constexpr eng::vec4 kGrass{0.42f, 0.80f, 0.32f, 1.0f};
inline constexpr eng::vec4 kGrassDark{0.32f, 0.66f, 0.26f, 1.0f};
inline constexpr eng::vec4 kDirt{0.62f, 0.42f, 0.26f, 1.0f};
inline constexpr eng::vec4 kSand{0.96f, 0.87f, 0.60f, 1.0f};
inline constexpr eng::vec4 kCliff{0.55f, 0.52f, 0.50f, 1.0f};
inline constexpr eng::vec4 kWater{0.20f, 0.62f, 0.86f, 1.0f};
inline constexpr eng::vec4 kBark{0.50f, 0.32f, 0.18f, 1.0f};
inline constexpr eng::vec4 kLeaves{0.20f, 0.62f, 0.30f, 1.0f};
inline constexpr eng::vec4 kLeavesLight{0.46f, 0.78f, 0.28f, 1.0f};
inline constexpr eng::vec4 kPalmLeaves{0.30f, 0.74f, 0.36f, 1.0f};
inline constexpr eng::vec4 kApple{0.90f, 0.18f, 0.16f, 1.0f};
inline constexpr eng::vec4 kStone{0.66f, 0.68f, 0.72f, 1.0f};
inline constexpr eng::vec4 kStoneDark{0.48f, 0.50f, 0.55f, 1.0f};
inline constexpr eng::vec4 kIron{0.74f, 0.46f, 0.30f, 1.0f};

// ---- Buildings and goods ----
inline constexpr eng::vec4 kRoofRed{0.86f, 0.30f, 0.24f, 1.0f};
inline constexpr eng::vec4 kRoofBlue{0.26f, 0.48f, 0.86f, 1.0f};
inline constexpr eng::vec4 kRoofPurple{0.58f, 0.36f, 0.80f, 1.0f};
// The exchange's: no other roof on the board is green-blue.
inline constexpr eng::vec4 kRoofTeal{0.10f, 0.54f, 0.50f, 1.0f};
inline constexpr eng::vec4 kWall{0.98f, 0.92f, 0.80f, 1.0f};
inline constexpr eng::vec4 kWood{0.76f, 0.54f, 0.32f, 1.0f};
// Coins, and the fills that count them out.
inline constexpr eng::vec4 kGold{1.00f, 0.80f, 0.20f, 1.0f};
inline constexpr eng::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr eng::vec4 kPip{0.12f, 0.12f, 0.16f, 1.0f};

// ---- Characters ----
inline constexpr eng::vec4 kSkin{1.00f, 0.80f, 0.64f, 1.0f};
inline constexpr eng::vec4 kShirt{0.20f, 0.56f, 0.96f, 1.0f};
inline constexpr eng::vec4 kTrousers{0.26f, 0.28f, 0.46f, 1.0f};
inline constexpr eng::vec4 kHair{0.36f, 0.22f, 0.12f, 1.0f};
inline constexpr eng::vec4 kEnemy{0.56f, 0.80f, 0.30f, 1.0f};
// The farmhand: nothing like the player's blue shirt.
inline constexpr eng::vec4 kWorkerShirt{0.96f, 0.58f, 0.20f, 1.0f};
inline constexpr eng::vec4 kWorkerTrousers{0.30f, 0.46f, 0.28f, 1.0f};
inline constexpr eng::vec4 kApron{0.58f, 0.40f, 0.24f, 1.0f};
inline constexpr eng::vec4 kStraw{0.98f, 0.85f, 0.45f, 1.0f};
inline constexpr eng::vec4 kHatBand{0.80f, 0.22f, 0.18f, 1.0f};
inline constexpr eng::vec4 kSign{0.22f, 0.16f, 0.10f, 1.0f};

// ---- Pets and where they wait ----
inline constexpr eng::vec4 kCatFur{0.98f, 0.60f, 0.24f, 1.0f};
inline constexpr eng::vec4 kCatPale{1.00f, 0.92f, 0.80f, 1.0f};
inline constexpr eng::vec4 kDogFur{0.78f, 0.56f, 0.34f, 1.0f};
inline constexpr eng::vec4 kDogDark{0.40f, 0.26f, 0.16f, 1.0f};
inline constexpr eng::vec4 kNose{0.20f, 0.14f, 0.14f, 1.0f};
inline constexpr eng::vec4 kCollar{0.90f, 0.20f, 0.26f, 1.0f};
inline constexpr eng::vec4 kDryWood{0.58f, 0.46f, 0.36f, 1.0f};
inline constexpr eng::vec4 kDryWoodDark{0.46f, 0.35f, 0.27f, 1.0f};
inline constexpr eng::vec4 kCageWood{0.80f, 0.62f, 0.40f, 1.0f};
inline constexpr eng::vec4 kCatDie{1.00f, 0.62f, 0.76f, 1.0f};
inline constexpr eng::vec4 kDogDie{0.56f, 0.40f, 0.26f, 1.0f};

// Each kind of die, on its body and on its tab in the dice shop.
constexpr eng::vec4 dieColour(game::DiceType type) {
    switch (type) {
        case game::DiceType::Red:
            return {0.90f, 0.22f, 0.22f, 1.0f};
        case game::DiceType::Blue:
            return {0.22f, 0.48f, 0.94f, 1.0f};
        case game::DiceType::Violet:
            return {0.60f, 0.34f, 0.86f, 1.0f};
        case game::DiceType::Orange:
            return {1.00f, 0.58f, 0.12f, 1.0f};
    }
    return kWhite;
}

// ---- Menus and screens ----
// The panels of the shell and the workshops; the settings let the board show
// through a little.
inline constexpr eng::vec4 kPanel{0.16f, 0.14f, 0.24f, 1.0f};
inline constexpr eng::vec4 kSettingsPanel{0.16f, 0.14f, 0.24f, 0.94f};
// The panels of the shops, a little bluer.
inline constexpr eng::vec4 kShopPanel{0.12f, 0.15f, 0.27f, 1.0f};
inline constexpr eng::vec4 kMarketPanel{0.13f, 0.16f, 0.30f, 1.0f};
inline constexpr eng::vec4 kObjectivePanel{0.13f, 0.16f, 0.30f, 0.82f};
// Rows and cards on a panel.
inline constexpr eng::vec4 kRow{1.0f, 1.0f, 1.0f, 0.12f};
inline constexpr eng::vec4 kCard{1.0f, 1.0f, 1.0f, 0.10f};
// Gold of the menus' buttons, titles and counts; dark ink on it.
inline constexpr eng::vec4 kMenuGold{1.0f, 0.80f, 0.25f, 1.0f};
inline constexpr eng::vec4 kInkOnGold{0.25f, 0.18f, 0.05f, 1.0f};
inline constexpr eng::vec4 kPriceGold{1.0f, 0.86f, 0.3f, 1.0f};
// Buy, convert and sell: green with white words; so "MAX", left on a dice
// shop card once its price button's plate is gone, still reads.
inline constexpr eng::vec4 kBuy{0.36f, 0.74f, 0.30f, 1.0f};
// Words that explain: what a dialog waits for, why something is not there.
inline constexpr eng::vec4 kMessageInk{0.85f, 0.85f, 0.92f, 1.0f};
inline constexpr eng::vec4 kHintGold{1.0f, 0.85f, 0.4f, 1.0f};
// White words that step back.
inline constexpr eng::vec4 kSoftWhite{1.0f, 1.0f, 1.0f, 0.75f};
inline constexpr eng::vec4 kFaintWhite{1.0f, 1.0f, 1.0f, 0.7f};
// A workshop's next level; pictures of what is not bought yet, washed green.
inline constexpr eng::vec4 kNextLevel{0.55f, 1.0f, 0.55f, 1.0f};
inline constexpr eng::vec4 kNotBought{0.45f, 0.85f, 0.45f, 0.55f};
// Dark plates under pills, badges and signs.
inline constexpr eng::vec4 kShadeLight{0.0f, 0.0f, 0.0f, 0.35f};
inline constexpr eng::vec4 kShadeMid{0.0f, 0.0f, 0.0f, 0.45f};
inline constexpr eng::vec4 kShade{0.0f, 0.0f, 0.0f, 0.5f};
inline constexpr eng::vec4 kShadeDeep{0.0f, 0.0f, 0.0f, 0.55f};
// Sliders and progress bars: the track, the objectives' fill.
inline constexpr eng::vec4 kSliderTrack{0.08f, 0.08f, 0.12f, 0.9f};
inline constexpr eng::vec4 kMarketTrack{0.05f, 0.06f, 0.12f, 0.85f};
inline constexpr eng::vec4 kBarBack{0.05f, 0.06f, 0.12f, 0.75f};
inline constexpr eng::vec4 kBarFill{0.45f, 0.88f, 0.32f, 1.0f};
// The settings' switches.
inline constexpr eng::vec4 kSwitchOn{0.30f, 0.78f, 0.38f, 1.0f};
inline constexpr eng::vec4 kSwitchOff{0.55f, 0.55f, 0.60f, 1.0f};
// Bars over the board (health, a price still owed, a store's load): the back;
// the player's health and an enemy's.
inline constexpr eng::vec4 kGaugeBack{0.1f, 0.1f, 0.1f, 0.7f};
inline constexpr eng::vec4 kPlayerHealth{0.95f, 0.25f, 0.25f, 1.0f};
inline constexpr eng::vec4 kEnemyHealth{0.98f, 0.62f, 0.12f, 1.0f};
// An enemy's warning.
inline constexpr eng::vec4 kNotice{0.42f, 0.08f, 0.08f, 1.0f};
inline constexpr eng::vec4 kNoticeTitle{1.0f, 0.95f, 0.9f, 1.0f};

}  // namespace content::palette
