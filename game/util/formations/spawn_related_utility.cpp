/*
 * Computes point layouts by looping over lattice coordinates or stepping an angle, and adds them
 * to a list the caller owns. That list is both output and duplicate check, so generators called in
 * turn on one list build on each other's points, and exact float equality decides what counts as
 * the same point. The circular packing also keeps its ring size and point count in members, which
 * GenCircleShape resets before it calls DrawSomething. Only the hexagon creates scene objects, and
 * update can trigger it through a switch.
 */
#include "game/util/formations/spawn_related_utility.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/util/extensions.h"

namespace game {

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kSqrt3 = 1.7320508f;

// The lattice's first coordinate and its second one (on y or z by caller).
eng::vec2 lattice(float r, int q, int k) {
    // Neighbours lie √3 r apart: with r = 1, (q, k) = (1, 0) gives (1.5, 0.866) and (0, 1) gives
    // (0, 1.732), both 1.732 from the origin.
    const float fq = static_cast<float>(q);
    const float fk = static_cast<float>(k);
    return {1.5f * r * fq, kSqrt3 * r * (0.5f * fq + fk)};
}

eng::vec3 onCircle(float r, float degrees) {
    const float t = degrees * kDegToRad;
    return {r * std::cos(t), r * std::sin(t), 0.0f};
}

void shiftAll(std::vector<eng::vec3>& list, const eng::vec3& by) {
    for (eng::vec3& p : list) p += by;
}

// Two decimals; an exact half goes to the even neighbour.
float twoDecimals(float v) {
    return static_cast<float>(std::nearbyint(static_cast<double>(v) * 100.0) / 100.0);
}

}  // namespace

void SpawnRelatedUtility::GenHexShape(float radius, int height, int width,
                                      std::vector<eng::vec3>& list, bool /*isPlayer*/) {
    const int n = std::max(height, width);
    for (int k = -n; k <= n; ++k) {
        // The bounds also keep q + k within [-n, n], which cuts two corners off the square of q
        // and k. For n = 1 the rows hold 2, 3 and 2 points, 7 in all.
        for (int q = std::max(-n, -n - k); q <= std::min(n, n - k); ++q) {
            // The name is built before the point is added, so on a list of 5 points the first
            // marker is P_6.
            eng::GameObject& marker =
                scene().createObject("P_" + std::to_string(list.size() + 1), parentObj.get());
            const eng::vec2 at = lattice(radius, q, k);
            const eng::vec3 point(at.x, 0.0f, at.y);
            marker.transform().setPosition(point);
            Extensions::ListAdds(list, point);
        }
    }
}

void SpawnRelatedUtility::GenParrallShape(float hexRadius, int mapHeight, int mapWidth,
                                          std::vector<eng::vec3>& list) const {
    if (mapWidth < 0) return;
    // Both ends are included: width 2 and height 3 give 3 columns of 4 points.
    for (int q = 0; q <= mapWidth; ++q) {
        for (int k = 0; k <= mapHeight; ++k) {
            const eng::vec2 at = lattice(hexRadius, q, k);
            Extensions::ListAdds(list, eng::vec3(at.x, at.y, 0.0f));
        }
    }
}

void SpawnRelatedUtility::GenTriShape(float hexRadius, int mapHeight, int mapWidth,
                                      std::vector<eng::vec3>& list) const {
    const int n = std::max(mapHeight, mapWidth);
    if (n >= 0) {
        for (int q = 0; q <= n; ++q) {
            // Each column is one point shorter than the last, so n = 2 gives 3 + 2 + 1 = 6 points.
            for (int k = 0; k <= n - q; ++k) {
                const eng::vec2 at = lattice(hexRadius, q, k);
                Extensions::ListAdds(list, eng::vec3(at.x, at.y, 0.0f));
            }
        }
    }
    shiftAll(list, {-0.5f, -0.5f, 0.0f});
}

void SpawnRelatedUtility::GenRectShape(float hexRadius, int mapHeight, int mapWidth,
                                       std::vector<eng::vec3>& list,
                                       const eng::GameObject* /*parentPos*/) const {
    if (mapWidth > 0) {
        for (int q = 0; q < mapWidth; ++q) {
            // Integer division cancels the lattice's slant: columns 0 and 2 start at height 0,
            // columns 1 and 3 half a step, √3 r / 2, higher.
            const int first = -(q / 2);
            for (int k = first; k < first + mapHeight; ++k) {
                const eng::vec2 at = lattice(hexRadius, q, k);
                Extensions::ListAdds(list, eng::vec3(at.x, at.y, 0.0f));
            }
        }
    }
    shiftAll(list, {-1.0f, 0.0f, 0.0f});
}

void SpawnRelatedUtility::GenSpiralShape(int Limit, float tmpRradius, float tmpAngle,
                                         std::vector<eng::vec3>& list) const {
    for (int i = 0; i < Limit; ++i) {
        Extensions::ListAdds(list, onCircle(tmpRradius, static_cast<float>(i) * tmpAngle));
    }
}

void SpawnRelatedUtility::GetHalfStart(float radius, int arrowlength,
                                       std::vector<eng::vec3>& list) const {
    float r = radius;
    float theta = 90.0f;
    for (int i = 0; i < arrowlength; ++i) {
        Extensions::ListAdds(list, onCircle(r, theta));
        r += 0.001f;
        theta += 10.0f;
        // 270 itself is kept, so a sweep has 19 points. The twentieth is back at 90 degrees with a
        // radius 0.019 larger, so it does not repeat the first.
        if (theta > 270.0f) theta = 90.0f;
    }
}

void SpawnRelatedUtility::GetHalfRightStart(float radius, int arrowlength,
                                            std::vector<eng::vec3>& list) const {
    float r = radius;
    float theta = 270.0f;
    for (int i = 0; i < arrowlength; ++i) {
        Extensions::ListAdds(list, onCircle(r, theta));
        r += 0.001f;
        theta += 10.0f;
        if (theta > 450.0f) theta = 270.0f;
    }
}

void SpawnRelatedUtility::GenCircleShape(float tmpRadMul, float /*tmpRadNew*/, int count,
                                         int /*ptMult*/, std::vector<eng::vec3>& list) {
    if (tmpRadMul == 0.0f) {
        throw std::invalid_argument(
            "SpawnRelatedUtility::GenCircleShape: a zero radius multiplier puts every point on "
            "the centre");
    }
    // Each call restarts at the innermost ring, whatever an earlier one left. A multiplier of 10
    // gives ring radii 0.45, 1.05 and 1.65, as each new ring adds 2 to the factor on radNew.
    _radiusmultiplier = 0.15f * tmpRadMul;
    radNew = 0.03f * tmpRadMul;
    points = 4;
    _pointsmultiplier = 1;
    for (int i = 0; i < count; ++i) DrawSomething(0, 0, list);
}

void SpawnRelatedUtility::DrawSomething(int index, int ringIndex, std::vector<eng::vec3>& list) {
    for (;;) {
        const int n = points * _pointsmultiplier;
        const float ring = radNew * _radiusmultiplier;
        angle = static_cast<float>(index) * 360.0f / static_cast<float>(n);
        const eng::vec3 raw = onCircle(ring, angle);
        // Rounding before the search merges close points: with a multiplier of 1 the first radius
        // is 0.0045, so its four points all round to the centre and count as one.
        const eng::vec3 candidate(twoDecimals(raw.x), twoDecimals(raw.y), 0.0f);
        if (std::find(list.begin(), list.end(), candidate) == list.end()) {
            list.push_back(candidate);
            return;
        }
        index = std::clamp(index + 1, 0, n);
        if (index == n) {
            // The ring is full: the next one holds twice as many, further out.
            // Rings so fine that rounding merges their points would double
            // without end; stop long before the count overflows.
            if (_pointsmultiplier >= (1 << 20)) {
                throw std::invalid_argument(
                    "SpawnRelatedUtility::GenCircleShape: the rings are too small to hold "
                    "distinct points");
            }
            _pointsmultiplier *= 2;
            _radiusmultiplier += 2.0f;
            // The nested call places a point on the new ring, then this loop goes on and places
            // its own. With a multiplier of 10 and an empty list, the fifth step finds the 4-point
            // ring full and adds two points, at 0 and 45 degrees.
            DrawSomething(0, ringIndex + 1, list);
            index = 0;
        }
    }
}

void SpawnRelatedUtility::GenHalfBowShape(int _arrowLen, float /*radius*/,
                                          std::vector<eng::vec3>& list) {
    // Both shares round down, and each group's remainder goes to its first column. A length of 50
    // gives 40 and 10: five columns of 8, then columns of 4, 2, 2 and 2.
    const int upper = (80 * _arrowLen) / 100;
    const int lower = (20 * _arrowLen) / 100;
    const auto column = [&](float theta, int m) {
        if (m < 1) return;
        const eng::vec3 top = onCircle(0.5f, theta);
        // The column covers the circle's chord in m steps and stops one step above its lower end:
        // at 90 degrees with m = 8 it runs from 0.5 to -0.375.
        const float fall = std::abs(std::sin(theta * kDegToRad)) / static_cast<float>(m);
        for (int j = 0; j < m; ++j) {
            Extensions::ListAdds(list,
                                 eng::vec3(top.x, top.y - static_cast<float>(j) * fall, 0.0f));
        }
    };
    for (int c = 0; c < 5; ++c) {
        column(90.0f + 10.0f * static_cast<float>(c), upper / 5 + (c == 0 ? upper % 5 : 0));
    }
    for (int c = 5; c < 9; ++c) {
        column(90.0f + 10.0f * static_cast<float>(c), lower / 4 + (c == 5 ? lower % 4 : 0));
    }
    angle = 180.0f;
}

void SpawnRelatedUtility::AssignMyPositions(const eng::GameObject& parent,
                                            const std::vector<eng::Ref<eng::GameObject>>& objects,
                                            std::vector<eng::vec3>& list) const {
    for (const eng::Ref<eng::GameObject>& o : objects) {
        // Absent objects and repeated positions leave no entry, so list indices need not match
        // those of the objects.
        if (!o) continue;
        Extensions::ListAdds(list,
                             parent.transform().inverseTransformPoint(o->transform().position()));
    }
}

eng::vec3 SpawnRelatedUtility::GetCenterPoint(const std::vector<eng::vec3>& points) {
    if (points.empty()) {
        throw std::invalid_argument("SpawnRelatedUtility::GetCenterPoint: no points");
    }
    if (points.size() == 1) return points.front();
    eng::vec3 low = points.front(), high = points.front();
    for (const eng::vec3& p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return (low + high) * 0.5f;
}

eng::GameObject* SpawnRelatedUtility::GetClosestActiveDoll(
    const std::vector<eng::Ref<eng::GameObject>>& list, const eng::vec3& point) {
    return Extensions::GetClosestActiveDoll(list, point);
}

eng::GameObject* SpawnRelatedUtility::GetClosestInActiveDoll(
    const std::vector<eng::Ref<eng::GameObject>>& list, const eng::vec3& point) {
    return Extensions::GetClosestInActiveDoll(list, point);
}

void SpawnRelatedUtility::update() {
    if (!GenerateHex) return;
    GenHexShape(0.175f, 12, 12, HexPos, false);
    // Without this reset each update would create another 469 markers, even though HexPos would
    // stay the same.
    GenerateHex = false;
}

}  // namespace game
