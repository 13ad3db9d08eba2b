#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/view/material.h"
#include "engine/view/mesh.h"
#include "engine/view/texture.h"

namespace eng {

// Everything the platform renderer needs to draw one frame, gathered from the
// scene by the view and interface layers. The renderer reads nothing else, so
// the scene side stays testable without a GL context.
struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    mat4 model{1.0f};
    int layer = 0;
    bool castsShadow = true;
};

struct ParticleSprite {
    vec3 position{0.0f};
    float size = 0.2f;
    vec4 color{1.0f};
};

// One textured, tinted quad of the interface, in screen pixels (origin at the
// bottom-left). Text is drawn as one quad per glyph from the atlas texture.
struct UiQuad {
    vec2 min{0.0f};
    vec2 max{0.0f};
    vec2 uvMin{0.0f};
    vec2 uvMax{1.0f};
    vec4 color{1.0f};
    const Texture* texture = nullptr;  // null: plain colour
    // Radial fill: the quad is drawn as a pie from `fillStart` clockwise over
    // `fillAmount` of a turn; 1 draws the whole quad.
    float radialFill = 1.0f;
    float fillStart = 0.0f;  // turns, 0 = top
};

struct RenderView {
    // World to camera (right-handed GL convention). The world is y-up, +z
    // forward, +x right, so this matrix mirrors z: faces whose
    // cross(b - a, c - a) points out of the shape, as the mesh builders make
    // them, come out clockwise on screen (front faces are GL_CW).
    mat4 view{1.0f};
    mat4 projection{1.0f};
    vec3 eye{0.0f};
    int cullingMask = ~0;   // layers drawn
    bool clear = true;      // false: draws over what the previous view left
};

struct RenderFrame {
    int width = 0;
    int height = 0;
    vec3 skyTop{0.36f, 0.68f, 0.96f};
    vec3 skyHorizon{0.80f, 0.92f, 1.0f};
    vec3 fogColor{0.80f, 0.92f, 1.0f};
    // A cue for the far water only: the board's overview looks down on the
    // land from about 200 units away, and the land must not fade under it.
    float fogStart = 240.0f;
    float fogEnd = 480.0f;
    vec3 sunDirection{-0.4f, -1.0f, 0.35f};  // the direction light travels
    vec3 sunColor{1.0f, 0.97f, 0.9f};
    vec3 ambient{0.45f, 0.5f, 0.6f};

    std::vector<RenderView> views;     // drawn in order, each with its mask
    std::vector<DrawItem> items;       // world geometry
    std::vector<ParticleSprite> particles;
    // Interface drawn over the world, in order (later quads on top).
    std::vector<UiQuad> ui;
    // World-space canvases: quads placed in the world by a model matrix.
    struct WorldUi {
        mat4 model{1.0f};    // maps canvas pixels to world units
        std::vector<UiQuad> quads;
    };
    std::vector<WorldUi> worldUi;
};

// Implemented by components that draw something other than a mesh renderer
// (particles, world-space canvases); the scene gatherer asks each live one to
// add its part of the frame.
class RenderContributor {
public:
    virtual ~RenderContributor() = default;
    virtual void contribute(RenderFrame& frame) const = 0;
};

}  // namespace eng
