#pragma once

namespace game {

// The values of a character's "State" parameter for its four shell poses.
struct AnimatorStateIndex {
    int idleState = 0;
    int runState = 1;
    int happyState = 2;
    int sadState = 3;
};

// The values of "State" for a character that also flies and swims.
struct StateAnimation {
    int idleState = 0;
    int FlyState = 1;
    int SwimIdleState = 2;
    int SwimState = 3;
};

}  // namespace game
