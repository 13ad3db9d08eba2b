#pragma once

// The world is y-up with +z forward and +x right, the frame the island data is
// written in. Rotations are glm quaternions; Euler angles are degrees applied
// z, then x, then y (roll, pitch, yaw).

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kFloatMax = std::numeric_limits<float>::max();

inline constexpr vec3 kUp{0, 1, 0};
inline constexpr vec3 kForward{0, 0, 1};
inline constexpr vec3 kRight{1, 0, 0};

inline quat identityQuat() { return quat(1, 0, 0, 0); }

// A half-line; `direction` is unit length.
struct Ray {
    vec3 origin{0.0f};
    vec3 direction{0.0f, 0.0f, 1.0f};
    vec3 at(float distance) const { return origin + direction * distance; }
};

// Two positions count as the same point when their squared distance is below
// 1e-10, the tolerance every "has it arrived" test of the game relies on.
inline bool approxEqual(const vec3& a, const vec3& b) {
    const vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

inline float distance(const vec3& a, const vec3& b) { return glm::length(a - b); }

inline float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// Moves `current` straight toward `target` by at most `maxDelta`, landing exactly
// on the target when it is within reach.
vec3 moveTowards(const vec3& current, const vec3& target, float maxDelta);
float moveTowards(float current, float target, float maxDelta);

// Interpolation by a fraction capped at the whole way (and at none below zero).
vec3 lerpClamped(const vec3& a, const vec3& b, float t);
float lerpClamped(float a, float b, float t);
quat slerpClamped(const quat& a, const quat& b, float t);

// A rotation whose forward axis is `forward` and whose up is as close to `up` as
// possible. A zero forward gives the identity.
quat lookRotation(const vec3& forward, const vec3& up = kUp);

// The facing from `from` toward `to` turned in the horizontal plane only.
quat lookRotationHorizontal(const vec3& from, const vec3& to);

quat fromEuler(const vec3& degrees);
vec3 toEuler(const quat& q);  // degrees, each in [0, 360)

// Critically damped smoothing toward a target; `velocity` is kept by the caller
// between calls.
vec3 smoothDamp(const vec3& current, const vec3& target, vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed = kFloatMax);
float smoothDamp(float current, float target, float& velocity, float smoothTime,
                 float deltaTime, float maxSpeed = kFloatMax);

// Ease in-out on [0, 1], for camera blends.
inline float easeInOut(float t) {
    t = clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace eng
