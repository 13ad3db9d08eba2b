#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class Scene;

// What a camera does with the picture before it draws.
enum class CameraClear {
    Sky,        // starts from the sky (the first camera of a frame)
    DepthOnly,  // draws over what the cameras before it left (an interface camera)
};

// A perspective camera looking along its object's +z axis, with +x to the right
// of the picture and +y up. The picture is the screen, whose size in pixels is
// the scene input's screen size.
//
// Points on the screen are pixels from the bottom-left corner; points on the
// viewport run 0..1 across the same picture. In both, z is the distance in
// front of the camera along its view axis (negative behind it).
class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    int cullingMask = ~0;  // layers drawn
    float depth = 0.0f;    // cameras draw in rising depth; later ones on top
    CameraClear clear = CameraClear::Sky;

    // The first live camera, in creation order, whose object is tagged
    // "MainCamera"; null when there is none.
    static Camera* main(Scene& scene);

    vec2 pixelSize() const;  // the screen size, at least one pixel each way
    float aspect() const;

    // World to view space in GL's right-handed convention: the camera looks down
    // -z, +x is screen right, +y screen up. (The world is the other way round, so
    // this matrix mirrors z and flips the winding seen on screen.)
    mat4 viewMatrix() const;
    // GL clip space, depth -1..1 from the near to the far plane.
    mat4 projectionMatrix() const;

    vec3 worldToViewportPoint(const vec3& world) const;
    vec3 worldToScreenPoint(const vec3& world) const;
    vec3 viewportToWorldPoint(const vec3& viewport) const;
    vec3 screenToWorldPoint(const vec3& screen) const;
    // Rays start on the near plane and run away from the camera through the point.
    Ray viewportPointToRay(const vec2& viewport) const;
    Ray screenPointToRay(const vec2& screen) const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // Creation order among cameras.
    uint64_t serial() const { return serial_; }

  private:
    uint64_t serial_ = 0;
};

}  // namespace eng
