/*
 * Answers questions about a box-shaped region from two independent sets of scene objects. The
 * centre and the wire box come from the bounding box of the limiters, while clamping, sampling and
 * the fraction mapping use the borders, each for the one axis it bounds. Positions are read afresh
 * on each call, so moving an object changes the next answer. A missing limiter is skipped, but a
 * missing border that a method needs makes it throw.
 */
#include "game/util/formations/level_bounds.h"

#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace game {

namespace {

eng::vec3 borderAt(const eng::Ref<eng::GameObject>& border, const char* name) {
    if (!border) {
        throw std::invalid_argument(std::string("LevelBounds: allLimits.") + name + " is not set");
    }
    return border->transform().position();
}

float limit(float v, float low, float high) {
    if (v < low) return low;
    if (v > high) return high;
    return v;
}

}  // namespace

std::vector<eng::vec3> LevelBounds::limiterPositions() const {
    std::vector<eng::vec3> out;
    for (const eng::Ref<eng::GameObject>& o : limiters) {
        if (o) out.push_back(o->transform().position());
    }
    // The two bounding-box helpers call front() without a check, so this throw keeps an empty list
    // from reaching them.
    if (out.empty()) throw std::invalid_argument("LevelBounds: no limiters");
    return out;
}

eng::vec3 LevelBounds::GetCenterPoint(const std::vector<eng::vec3>& points) {
    if (points.size() == 1) return points.front();
    eng::vec3 low = points.front(), high = points.front();
    for (const eng::vec3& p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // The middle of the extremes, not the average: x values 0, 0 and 9 give 4.5, not 3.
    return (low + high) * 0.5f;
}

eng::vec3 LevelBounds::GetGreatestDistance(const std::vector<eng::vec3>& points) {
    eng::vec3 low = points.front(), high = points.front();
    for (const eng::vec3& p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return high - low;
}

eng::vec3 LevelBounds::GetCenterPos() const {
    return GetCenterPoint(limiterPositions());
}

eng::vec3 LevelBounds::GivePosition(const eng::vec3& p) const {
    const float left = borderAt(allLimits.leftBorder, "leftBorder").x;
    const float right = borderAt(allLimits.rightBorder, "rightBorder").x;
    const float down = borderAt(allLimits.downBorder, "downBorder").y;
    const float up = borderAt(allLimits.upBorder, "upBorder").y;
    const float back = borderAt(allLimits.backBorder, "backBorder").z;
    const float forward = borderAt(allLimits.forwardBorder, "forwardBorder").z;
    return {limit(p.x, left, right), limit(p.y, down, up), limit(p.z, back, forward)};
}

eng::vec3 LevelBounds::GetRandomPos() {
    const float left = borderAt(allLimits.leftBorder, "leftBorder").x;
    const float right = borderAt(allLimits.rightBorder, "rightBorder").x;
    const float back = borderAt(allLimits.backBorder, "backBorder").z;
    const float forward = borderAt(allLimits.forwardBorder, "forwardBorder").z;
    // Height is fixed, so the up and down borders may be unset. Drawing x before z keeps the point
    // repeatable for a given random sequence.
    const float x = random().range(left, right);
    const float z = random().range(back, forward);
    return {x, 0.0f, z};
}

eng::vec3 LevelBounds::GiveWorldPos(const eng::vec2& d) const {
    const float left = borderAt(allLimits.leftBorder, "leftBorder").x;
    const float right = borderAt(allLimits.rightBorder, "rightBorder").x;
    const float down = borderAt(allLimits.downBorder, "downBorder").y;
    const float up = borderAt(allLimits.upBorder, "upBorder").y;
    const float back = borderAt(allLimits.backBorder, "backBorder").z;
    const float forward = borderAt(allLimits.forwardBorder, "forwardBorder").z;
    // The fractions are not clamped: values outside 0 to 1 land beyond the borders. With down 0,
    // up 10, back -20 and forward 20, d = (0.25, 0.5) gives y = 5 and z = -10.
    return {(right + left) / 2.0f, d.y * (up - down) + down, d.x * (forward - back) + back};
}

eng::vec3 LevelBounds::provideLocalCoordinates(const eng::GameObject& object) const {
    const float down = borderAt(allLimits.downBorder, "downBorder").y;
    const float up = borderAt(allLimits.upBorder, "upBorder").y;
    const float back = borderAt(allLimits.backBorder, "backBorder").z;
    const float forward = borderAt(allLimits.forwardBorder, "forwardBorder").z;
    if (up == down || forward == back) {
        throw std::invalid_argument(
            "LevelBounds: the up and down borders (or forward and back) stand level, so a "
            "position has no fraction between them");
    }
    const eng::vec3 p = object.transform().position();
    // With down 0, up 10, back -20 and forward 20, y = 5 and z = -10 give (0, 0.5, 0.25). Depth is
    // in z here but in d.x for GiveWorldPos, so a round trip has to pass (z, y).
    return {0.0f, (p.y - down) / (up - down), (p.z - back) / (forward - back)};
}

BoundsBox LevelBounds::EditorBox() const {
    const std::vector<eng::vec3> points = limiterPositions();
    return {GetCenterPoint(points), GetGreatestDistance(points)};
}

}  // namespace game
