/*
 * Lists cameras in the scene's view registry and converts points between world, viewport and
 * screen. The viewport conversions hold the perspective arithmetic; the screen versions only scale
 * by the picture size, and rays are built from viewportToWorldPoint. These conversions read the
 * transform and field of view directly, not the matrices, so a change to one projection must be
 * matched in the other.
 */
#include "engine/view/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/view/view_registry.h"

namespace eng {

Camera* Camera::main(Scene& scene) {
    const ViewRegistry* registry = scene.findSystem<ViewRegistry>();
    if (!registry) return nullptr;
    for (Camera* c : registry->cameras()) {
        if (c->gameObject().compareTag("MainCamera")) return c;
    }
    return nullptr;
}

void Camera::awake() {
    serial_ = scene().system<ViewRegistry>().nextSerial();
}

void Camera::onEnable() {
    scene().system<ViewRegistry>().add(*this);
}

void Camera::onDisable() {
    if (auto* r = scene().findSystem<ViewRegistry>()) r->remove(*this);
}

vec2 Camera::pixelSize() const {
    // The floor of one pixel keeps aspect() and the screen-to-viewport divisions from dividing by
    // zero.
    return glm::max(scene().input().screenSize(), vec2(1.0f));
}

float Camera::aspect() const {
    const vec2 s = pixelSize();
    return s.x / s.y;
}

mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // The inverse of a rotation and translation; the object's scale is left out, as in the point
    // conversions.
    const mat4 worldToLocal =
        glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(mat4(1.0f), -t.position());
    return glm::scale(mat4(1.0f), vec3(1.0f, 1.0f, -1.0f)) * worldToLocal;
}

mat4 Camera::projectionMatrix() const {
    return glm::perspective(fieldOfView * kDeg2Rad, aspect(), nearClip, farClip);
}

vec3 Camera::worldToViewportPoint(const vec3& world) const {
    const Transform& t = transform();
    // Camera space of the world: x right, y up, z forward.
    const vec3 local = glm::conjugate(t.rotation()) * (world - t.position());
    const float tanHalf = std::tan(0.5f * fieldOfView * kDeg2Rad);
    float d = local.z;
    // A point level with the camera would divide by zero, so its depth is nudged, keeping its
    // sign; the returned z stays exact.
    if (std::fabs(d) < 1e-12f) d = d < 0.0f ? -1e-12f : 1e-12f;
    return {0.5f + 0.5f * local.x / (d * tanHalf * aspect()), 0.5f + 0.5f * local.y / (d * tanHalf),
            local.z};
}

vec3 Camera::worldToScreenPoint(const vec3& world) const {
    const vec3 v = worldToViewportPoint(world);
    const vec2 s = pixelSize();
    return {v.x * s.x, v.y * s.y, v.z};
}

vec3 Camera::viewportToWorldPoint(const vec3& viewport) const {
    const Transform& t = transform();
    const float tanHalf = std::tan(0.5f * fieldOfView * kDeg2Rad);
    const float d = viewport.z;
    // Undoes worldToViewportPoint: at 90 degrees and aspect 2, viewport (0.75, 0.75, 2) gives
    // local (2, 1, 2).
    const vec3 local((viewport.x * 2.0f - 1.0f) * d * tanHalf * aspect(),
                     (viewport.y * 2.0f - 1.0f) * d * tanHalf, d);
    return t.position() + t.rotation() * local;
}

vec3 Camera::screenToWorldPoint(const vec3& screen) const {
    const vec2 s = pixelSize();
    return viewportToWorldPoint({screen.x / s.x, screen.y / s.y, screen.z});
}

Ray Camera::viewportPointToRay(const vec2& viewport) const {
    // The direction comes from a point at unit distance so that a zero near
    // plane still gives one.
    const vec3 ahead = viewportToWorldPoint({viewport.x, viewport.y, 1.0f});
    return {viewportToWorldPoint({viewport.x, viewport.y, nearClip}),
            glm::normalize(ahead - transform().position())};
}

Ray Camera::screenPointToRay(const vec2& screen) const {
    const vec2 s = pixelSize();
    return viewportPointToRay(screen / s);
}

}  // namespace eng
