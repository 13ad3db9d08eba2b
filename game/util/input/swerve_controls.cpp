#include "game/util/input/swerve_controls.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace game {

namespace {

// Below the low end gives the low end, else above the high end the high end;
// a designer's limits the wrong way round give the low one, never a crash.
float limit(float v, float low, float high) {
    if (v < low) return low;
    if (v > high) return high;
    return v;
}

}  // namespace

eng::vec3 SwerveControls::NormalizedPointer() const {
    const eng::Input& in = scene().input();
    const eng::vec2 p = in.pointerPosition();
    const int width = std::max(1, static_cast<int>(in.screenSize().x));
    const int height = std::max(1, static_cast<int>(in.screenSize().y));
    // The half size is a whole-number division, as the screen size is in
    // whole pixels.
    const float x = (p.x + static_cast<float>(width / 2)) / static_cast<float>(width) - 0.5f;
    const float y = (p.y + static_cast<float>(height / 2)) / static_cast<float>(height) - 0.5f;
    return {x, y, 0.0f};
}

void SwerveControls::Swerve() {
    eng::GameObject* target = toDrag.get();
    if (!target) return;
    const eng::Input& in = scene().input();
    const eng::vec3 pointer = NormalizedPointer();
    if (in.pointerHeld() && !in.pointerDown()) {
        eng::vec3 p = target->transform().position();
        p.x =
            limit(p.x + (pointer.x - previousX) * sensitivity * time().deltaTime, minMove, maxMove);
        target->transform().setPosition(p);
    }
    if (in.pointerDown() || in.pointerHeld()) previousX = pointer.x;
}

void SwerveControls::SwerveWithTouch(const eng::vec3& position, eng::GameObject& target) {
    const float x = limit(position.x + _touch.deltaPosition.x * time().deltaTime, minMove, maxMove);
    target.transform().setPosition({x, position.y, position.z});
    char line[96];
    std::snprintf(line, sizeof line, "(%.1f, %.1f):Delta Pos", _touch.deltaPosition.x,
                  _touch.deltaPosition.y);
    scene().log().write(line);
}

}  // namespace game
