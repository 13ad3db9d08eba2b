#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

// How a screen-space canvas scales its reference resolution to the screen.
// Expand (the default) keeps the whole reference box on screen: on a portrait
// phone taller than 9:16 it matches the width, so elements pinned to the top
// and bottom spread apart and nothing is cut off at the sides; on a wider
// screen (a tablet, a desktop window) it matches the height instead.
enum class CanvasScaleMatch { Expand, Width, Height };

// The root of a tree of interface elements. A screen-space canvas covers the
// screen and measures it in canvas units scaled from the reference resolution;
// a world-space canvas is a box of `RectTransform::sizeDelta` canvas units
// centred by its pivot on its object, placed and turned by the object's
// transform. A world-space canvas reads correctly from the side its forward
// axis points to, so turning it to look at the camera shows it the right way.
//
// A canvas inside another canvas is laid out as a plain element of the outer
// one; only the outermost canvas's mode and sort order count.
class Canvas : public Component {
  public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    // Higher draws later, on top, and takes the pointer first; equal orders
    // keep creation order.
    int sortOrder = 0;
    vec2 referenceResolution{1080.0f, 1920.0f};
    CanvasScaleMatch match = CanvasScaleMatch::Expand;
    // World-space canvases: world units per canvas unit, before the object's
    // own scale.
    float worldUnitsPerUnit = 0.01f;

    bool screenSpace() const { return renderMode == CanvasRenderMode::ScreenSpace; }
    // Screen pixels per canvas unit; 1 for a world-space canvas.
    float scaleFactor() const;
    static float scaleFactorFor(vec2 screenSize, vec2 referenceResolution, CanvasScaleMatch match);
    // The canvas's size in canvas units: the screen over the scale factor, or
    // the world canvas's box.
    vec2 size() const;
    // A world-space canvas: canvas units (origin at the box's bottom-left) to
    // world space.
    mat4 worldMatrix() const;
    // No other canvas above it.
    bool isRoot() const;

    // The live outermost canvases of one mode, in draw order.
    static std::vector<Canvas*> roots(Scene& scene, CanvasRenderMode mode);

    void awake() final;
};

}  // namespace eng
