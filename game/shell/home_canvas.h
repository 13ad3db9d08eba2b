#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace game {

// The first screen: the level label, and a cover over everything until play
// starts one second in.
class HomeCanvas : public eng::Component {
  public:
    eng::Ref<eng::Text> levelTxt;
    eng::Ref<eng::GameObject> blockingImg;

    void start() override;

    // "Level 07", "Level 123": at least two digits.
    static std::string levelLabel(int shown);
};

}  // namespace game
