#pragma once

namespace game {

// How a drag gesture is constrained before it is published.
enum class TypeOfControls : int { OnlyHorizontal = 0, OnlyVertical = 1, UniDirectional = 2 };

}  // namespace game
