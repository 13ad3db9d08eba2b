#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class GameObject;
}

namespace game {

// What a follow camera frames in one of its states: a group of targets and
// where the camera stands from their centre.
struct CameraPropertiesStateWise {
    std::string stateName;
    std::vector<eng::Ref<eng::GameObject>> targets;
    eng::vec3 offset{0.0f};

    CameraPropertiesStateWise() = default;
    CameraPropertiesStateWise(std::vector<eng::Ref<eng::GameObject>> t, eng::vec3 o)
        : targets(std::move(t)), offset(o) {}
};

}  // namespace game
