/*
 * Stepping, blending, rotation and smoothing helpers that keep no state of their own; smoothDamp()
 * reads and updates a velocity held by the caller. The rotation functions share one convention,
 * with right, up and forward as matrix columns 0, 1 and 2, and toEuler() undoes the product that
 * fromEuler() builds.
 */
#include "engine/core/math.h"

#include <glm/gtc/quaternion.hpp>

namespace eng {

vec3 moveTowards(const vec3& current, const vec3& target, float maxDelta) {
    const vec3 d = target - current;
    const float dist = glm::length(d);
    // The zero test matters for a negative maxDelta, where the first test fails at distance 0 and
    // the division below would give NaN.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

vec3 lerpClamped(const vec3& a, const vec3& b, float t) { return a + (b - a) * clamp01(t); }

float lerpClamped(float a, float b, float t) { return a + (b - a) * clamp01(t); }

quat slerpClamped(const quat& a, const quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, clamp01(t)));
}

quat lookRotation(const vec3& forward, const vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-12f) return identityQuat();
    const vec3 f = forward / len;
    vec3 r = glm::cross(up, f);
    // The cross product vanishes when both directions are parallel, and normalizing it would give
    // NaN.
    if (glm::dot(r, r) < 1e-12f) {
        // Looking straight along `up`: any up perpendicular to the view will do.
        r = glm::cross(std::fabs(f.z) < 0.9f ? kForward : kRight, f);
    }
    r = glm::normalize(r);
    // This order keeps the basis right-handed: forward +z with up +y gives r = +x and u = +y, the
    // identity.
    const vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

quat lookRotationHorizontal(const vec3& from, const vec3& to) {
    vec3 d = to - from;
    // Points straight above each other leave a zero vector, which yields the identity.
    d.y = 0.0f;
    return lookRotation(d, kUp);
}

quat fromEuler(const vec3& degrees) {
    const quat qx = glm::angleAxis(degrees.x * kDeg2Rad, kRight);
    const quat qy = glm::angleAxis(degrees.y * kDeg2Rad, kUp);
    const quat qz = glm::angleAxis(degrees.z * kDeg2Rad, kForward);
    return glm::normalize(qy * qx * qz);
}

static float wrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // Rounding noise just below zero, such as -0.0001, becomes 359.9999 above and is folded to 0
    // here; -90 still gives 270.
    if (a >= 359.9995f) a = 0.0f;
    return a;
}

vec3 toEuler(const quat& qIn) {
    // Inverse of y * x * z: read the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]; R = Ry * Rx * Rz. Row 1 of column 2 is -sin(x).
    const float sx = -m[2][1];
    float x, y, z;
    // Near a pitch of 90 degrees up or down, yaw and roll turn about the same axis and the usual
    // atan2 arguments shrink to zero. The other branch sets roll to 0 and puts the whole turn into
    // yaw.
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrapDegrees(x * kRad2Deg), wrapDegrees(y * kRad2Deg), wrapDegrees(z * kRad2Deg)};
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A rational approximation of exp(-x): for x = 1 it gives 1 / 2.715, about 0.368.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // The speed limit works by pulling the target closer: with maxSpeed 10 and smoothTime 0.5, at
    // most 5 units of distance count.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        // The result equals the target by now, so the velocity becomes zero; the test avoids 0 / 0
        // on a zero-length step.
        velocity = deltaTime > 0 ? (result - originalTarget) / deltaTime : 0.0f;
    }
    return result;
}

vec3 smoothDamp(const vec3& current, const vec3& target, vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed) {
    // Damped per axis with the speed limit applied to the whole vector.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    vec3 change = current - target;
    const vec3 originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float len = glm::length(change);
    if (len > maxChange) change = change / len * maxChange;
    const vec3 limitedTarget = current - change;
    const vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    vec3 result = limitedTarget + (change + temp) * decay;
    // The dot product is positive once the result lies beyond the target as seen from the start
    // point.
    if (glm::dot(originalTarget - current, result - originalTarget) > 0.0f) {
        result = originalTarget;
        velocity = vec3(0.0f);
    }
    return result;
}

}  // namespace eng
