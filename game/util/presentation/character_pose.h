#pragma once

namespace game {

// The values of the "Player" animation parameter that drives the player's and
// the enemies' state machines. The numbers are what the animation
// controllers are built with, so they stay fixed (3 is unused).
enum class CharacterPose : int {
    Idle = 0,
    Walk = 1,
    Strike = 2,  // a blow on a tree or rock, or a fight
    FreePet = 4,
    Shake = 5,  // shaking a fruit tree
    Defeated = 6,
    JumpOver = 7,    // the player leaping over an enemy on the path
    JumpedOver = 8,  // the enemy ducking under the leap
};

// The animation parameter the poses are written to.
inline constexpr const char* kPoseParameter = "Player";

constexpr int poseValue(CharacterPose pose) {
    return static_cast<int>(pose);
}

// The poses of work on a site (blows, shaking, freeing a pet): they last while
// the throw has steps left.
constexpr bool isWorkPose(CharacterPose pose) {
    return pose == CharacterPose::Strike || pose == CharacterPose::FreePet ||
           pose == CharacterPose::Shake;
}

}  // namespace game
