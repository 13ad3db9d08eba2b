// Draws a scene of every procedural shape through the view layer (gatherer,
// camera matrices, sun) with a small software rasteriser and writes a PNG, so
// the shapes, their colours and the camera's handedness can be looked at
// without a GL context. Not a test: run it by hand.
//
//     view_preview out.png [width height]

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/core/scene.h"
#include "engine/view/camera.h"
#include "engine/view/light.h"
#include "engine/view/mesh_builders.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "engine/view/render_gather.h"

using namespace eng;

namespace {

// Pixels are stored row by row with row 0 at the bottom, at index y * w + x. Depth starts at 1,
// the far plane, so the first surface in front of it wins.
struct Picture {
    int w, h;
    std::vector<vec3> color;
    std::vector<float> depth;
    // Front-facing triangles counted by their winding on screen. When winding, normals and camera
    // handedness agree, they gather in a single counter; main prints both.
    long frontCw = 0;
    long frontCcw = 0;
    Picture(int w_, int h_)
        : w(w_),
          h(h_),
          color(static_cast<size_t>(w_ * h_)),
          depth(static_cast<size_t>(w_ * h_), 1.0f) {}
};

void drawSky(Picture& p, const RenderFrame& f) {
    for (int y = 0; y < p.h; ++y) {
        // Row 0 is the bottom, so the blend starts at the horizon colour there. Depth is left
        // alone, so later items cover the sky.
        const float t = static_cast<float>(y) / static_cast<float>(p.h - 1);
        for (int x = 0; x < p.w; ++x)
            p.color[static_cast<size_t>(y * p.w + x)] = glm::mix(f.skyHorizon, f.skyTop, t);
    }
}

// Projects each triangle, drops it if it lies behind the eye or faces away, computes one flat
// shade, then fills the covered pixels against the depth buffer.
void drawItem(Picture& p, const RenderFrame& f, const RenderView& v, const DrawItem& item) {
    const mat4 mvp = v.projection * v.view * item.model;
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the model matrix itself would tilt them.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    const Mesh& m = *item.mesh;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        vec3 s[3];
        bool clipped = false;
        for (int k = 0; k < 3; ++k) {
            const vec4 c = mvp * vec4(m.vertices[m.indices[t + k]].position, 1.0f);
            // A corner at or behind the eye has no usable projection. The triangle is dropped
            // whole, not cut, and the divide below is then discarded.
            if (c.w <= 1e-4f) clipped = true;
            const vec3 ndc = vec3(c) / c.w;
            // Maps -1..1 to pixels and depth to 0..1. In a picture 540 wide, x = 0 lands at 270; y
            // grows upward, matching the row order.
            s[k] = vec3((ndc.x * 0.5f + 0.5f) * static_cast<float>(p.w),
                        (ndc.y * 0.5f + 0.5f) * static_cast<float>(p.h), ndc.z * 0.5f + 0.5f);
        }
        if (clipped) continue;
        // The first corner's normal and colour stand for the whole triangle, which suits the
        // flat-shaded meshes drawn here.
        const Vertex& v0 = m.vertices[m.indices[t]];
        const vec3 worldPos = vec3(item.model * vec4(v0.position, 1.0f));
        const vec3 n = glm::normalize(normalMatrix * v0.normal);
        // Facing is decided by the normal, not the winding, which keeps the winding counts below
        // an independent observation.
        if (glm::dot(n, v.eye - worldPos) <= 0.0f) continue;  // back face
        // Twice the signed area on screen, positive when the corners run counter-clockwise with y
        // up.
        const float area =
            (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        (area < 0 ? p.frontCw : p.frontCcw)++;
        // An edge-on triangle covers no pixels, and the area is a divisor below.
        if (area == 0.0f) continue;
        // sunDirection points the way the light travels, hence the minus. Faces turned from the
        // sun get 0 and keep only the ambient part.
        const float lambert = std::max(0.0f, glm::dot(n, -glm::normalize(f.sunDirection)));
        const vec4 albedo = v0.color * item.material->color;
        const vec3 shade = vec3(albedo) * (f.ambient + f.sunColor * lambert);
        // The box around the triangle is clamped to the picture, so pixel indices stay in range. A
        // triangle wholly off screen gives an empty range and no pixels.
        const int x0 =
            std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        const int x1 =
            std::min(p.w - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        const int y0 =
            std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        const int y1 =
            std::min(p.h - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Samples at the pixel's centre, so pixel 0 is tested at 0.5.
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // Each weight is the area of the part opposite a corner divided by the whole.
                // Dividing by the signed area makes the weights positive inside for either
                // winding, and they add up to 1.
                const float w0 =
                    ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
                const float w1 =
                    ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
                const size_t i = static_cast<size_t>(y * p.w + x);
                // Cuts at the near plane pixel by pixel. At equal depth the earlier surface stays,
                // and the initial depth of 1 rejects anything at or past the far plane.
                if (z < 0.0f || z >= p.depth[i]) continue;
                p.depth[i] = z;
                vec3 texel(1.0f);
                if (const Texture* tex = item.material->texture.get()) {
                    const vec2 uv = w0 * m.vertices[m.indices[t]].uv +
                                    w1 * m.vertices[m.indices[t + 1]].uv +
                                    w2 * m.vertices[m.indices[t + 2]].uv;
                    // A coordinate of exactly 1 would give column 96 in a 96-wide texture; the
                    // clamp brings it back to 95.
                    const int tx = std::clamp(
                        static_cast<int>(uv.x * static_cast<float>(tex->width)), 0, tex->width - 1);
                    const int ty =
                        std::clamp(static_cast<int>(uv.y * static_cast<float>(tex->height)), 0,
                                   tex->height - 1);
                    // Four bytes per pixel, of which the first three are read; alpha plays no part
                    // in the picture.
                    const uint8_t* px8 =
                        &tex->pixels[static_cast<size_t>((ty * tex->width + tx) * 4)];
                    texel = vec3(px8[0], px8[1], px8[2]) / 255.0f;
                }
                p.color[i] = shade * texel;
            }
        }
    }
}

// A 3 x 2 atlas of 32-pixel cells, each an "F" (asymmetric both ways, so a
// mirrored or upside-down face shows) on its own colour.
TexturePtr letterAtlas() {
    auto tex = std::make_shared<Texture>();
    tex->name = "letters";
    tex->width = 96;
    tex->height = 64;
    // Filling with 255 makes the atlas opaque, as the loop below writes only the three colour
    // bytes.
    tex->pixels.assign(96 * 64 * 4, 255);
    const vec3 backs[6] = {{1, .6f, .6f}, {.6f, 1, .6f}, {.6f, .6f, 1},
                           {1, 1, .5f},   {.5f, 1, 1},   {1, .5f, 1}};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 96; ++x) {
            // Same numbering as atlasBoxFaces uses: three cells to a row, counted from the bottom.
            // Pixel (40, 35) falls in cell 1 * 3 + 1 = 4, at cx = 8, cy = 3.
            const int cell = (y / 32) * 3 + x / 32;
            const int cx = x % 32, cy = y % 32;  // cy counts up from the cell's bottom
            // The stem is 24 pixels tall, the top bar 18 wide and the middle bar only 13, so
            // flipping the letter either way changes its look.
            const bool stem = cx >= 8 && cx < 13 && cy >= 4 && cy < 28;
            const bool top = cx >= 8 && cx < 26 && cy >= 23 && cy < 28;
            const bool middle = cx >= 8 && cx < 21 && cy >= 14 && cy < 18;
            const vec3 c = (stem || top || middle) ? vec3(0.1f) : backs[cell];
            for (int k = 0; k < 3; ++k)
                tex->pixels[static_cast<size_t>((y * 96 + x) * 4 + k)] =
                    static_cast<uint8_t>(c[k] * 255);
        }
    }
    return tex;
}

void addModel(Scene& s, const char* name, MeshPtr mesh, const vec3& at,
              const vec3& euler = vec3(0)) {
    GameObject& o = s.createObject(name);
    o.transform().setPosition(at);
    o.transform().setEulerAngles(euler);
    o.addComponent<MeshFilter>(std::move(mesh));
    // No material is given, so the gatherer supplies a white one and the mesh's own vertex colours
    // show unchanged.
    o.addComponent<MeshRenderer>();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s out.png [width height]\n", argv[0]);
        return 2;
    }
    // The size counts only when both numbers are given; a lone width is ignored in favour of 540 x
    // 960.
    const int w = argc >= 4 ? std::atoi(argv[2]) : 540;
    const int h = argc >= 4 ? std::atoi(argv[3]) : 960;
    // atoi yields 0 for text that is not a number, so that ends up here too. The defaults are
    // positive, so argv[2] and argv[3] exist whenever this prints.
    if (w <= 0 || h <= 0) {
        std::fprintf(stderr, "view_preview: bad size %s x %s\n", argv[2], argv[3]);
        return 2;
    }
    Scene scene;
    // Has to precede the gather, which copies the screen size into the frame; the picture is
    // allocated from that.
    scene.input().setScreenSize({static_cast<float>(w), static_cast<float>(h)});

    const vec4 sand{0.95f, 0.85f, 0.55f, 1}, grass{0.45f, 0.8f, 0.3f, 1}, red{0.9f, 0.25f, 0.2f, 1},
        blue{0.25f, 0.5f, 0.95f, 1}, orange{1.0f, 0.6f, 0.15f, 1}, violet{0.6f, 0.35f, 0.85f, 1},
        bark{0.55f, 0.35f, 0.2f, 1}, leaves{0.2f, 0.65f, 0.3f, 1}, stone{0.6f, 0.62f, 0.66f, 1};

    addModel(scene, "ground", shareMesh(makePlane({14, 20}, 1, sand)), {0, 0, 6});
    // A row of tiles: the bevelled box is the tile body.
    for (int i = -2; i <= 2; ++i) {
        // A height of 0.5 centred at y = 0.25 rests on the ground, and a width of 1.8 at a spacing
        // of 2 leaves gaps of 0.2.
        addModel(scene, "tile", shareMesh(makeBevelBox({1.8f, 0.5f, 1.8f}, 0.15f, 1, grass)),
                 {2.0f * static_cast<float>(i), 0.25f, 0});
    }
    // A check on handedness: the camera looks towards +z, so this box at x = +2 must appear on the
    // right.
    addModel(scene, "box (right of centre)", shareMesh(makeBox({1, 1, 1}, red)), {2, 1, 3},
             {0, 20, 0});
    addModel(scene, "rounded box", shareMesh(makeBevelBox({1.2f, 1.2f, 1.2f}, 0.3f, 3, blue)),
             {-2, 1.1f, 3});
    addModel(scene, "cylinder", shareMesh(makeCylinder(0.5f, 1.4f, 8, orange)), {-4, 1.2f, 6});
    addModel(scene, "cone", shareMesh(makeCone(0.6f, 1.5f, 7, violet)), {0, 1.25f, 6});
    addModel(scene, "sphere", shareMesh(makeSphere(0.7f, 10, 7, stone)), {4, 1.2f, 6});

    // The parts overlap in height: trunk 0 to 1.2, lower cone 1.0 to 2.4, upper cone 1.8 to 3.0.
    // The 25 degree turn keeps the edges of the two cones from lining up.
    ModelBuilder tree("tree");
    tree.add(makeCylinder(0.18f, 1.2f, 6), {.position = {0, 0.6f, 0}}, bark)
        .add(makeCone(0.9f, 1.4f, 7), {.position = {0, 1.7f, 0}}, leaves)
        .add(makeCone(0.7f, 1.2f, 7), {.position = {0, 2.4f, 0}, .eulerDegrees = {0, 25, 0}},
             leaves);
    // Both trees use this one mesh and differ only in their transforms.
    MeshPtr treeMesh = tree.share();
    addModel(scene, "tree", treeMesh, {-3, 0, 10});
    addModel(scene, "tree", treeMesh, {3, 0, 11}, {0, 40, 0});
    ModelBuilder rock("rock");
    // The second stone is mirrored in x, so a winding the builder failed to reverse would show up
    // in the printed counts.
    rock.add(makeSphere(0.6f, 6, 4), {.scale = {1.3f, 0.7f, 1.0f}}, stone)
        .add(makeSphere(0.4f, 5, 4), {.position = {0.6f, -0.1f, 0.2f}, .scale = {-1, 1, 1}}, stone);
    addModel(scene, "rock", rock.share(), {0, 0.4f, 10});

    // A die with a letter on each face: every letter must read the right way round.
    Mesh die = makeBevelBox({1.4f, 1.4f, 1.4f}, 0.12f, 2);
    // Remaps each face's coordinates into its own atlas cell. It has to run before the mesh is
    // moved into shareMesh below, which gives die's contents away.
    atlasBoxFaces(die);
    auto dieMaterial = makeMaterial("letters", vec4(1.0f));
    dieMaterial->texture = letterAtlas();
    GameObject& dieObject = scene.createObject("die");
    dieObject.transform().setPosition({0.0f, 1.3f, 2.0f});
    dieObject.transform().setEulerAngles({0, -35, 0});
    dieObject.addComponent<MeshFilter>(shareMesh(std::move(die)));
    dieObject.addComponent<MeshRenderer>(dieMaterial);

    GameObject& cam = scene.createObject("main camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 9, -8});
    cam.transform().lookAt({0, 0, 5});
    cam.addComponent<Camera>().fieldOfView = 55;
    GameObject& sun = scene.createObject("sun");
    sun.transform().setEulerAngles({50, -30, 0});
    sun.addComponent<Light>();

    RenderFrame frame;
    // Everything must be placed by now, since drawing reads only the frame and later changes to
    // the scene would not appear.
    gatherScene(scene, frame);
    Picture pic(frame.width, frame.height);
    drawSky(pic, frame);
    for (const RenderView& v : frame.views) {
        // The depth test settles what hides what, so the items need no sorting.
        for (const DrawItem& item : frame.items) drawItem(pic, frame, v, item);
    }
    std::vector<unsigned char> rgb(static_cast<size_t>(pic.w * pic.h * 3));
    for (int y = 0; y < pic.h; ++y) {
        for (int x = 0; x < pic.w; ++x) {
            // Rows are kept bottom to top; PNG wants the top first.
            const vec3 c =
                glm::clamp(pic.color[static_cast<size_t>(y * pic.w + x)], vec3(0), vec3(1));
            // Row y goes to h - 1 - y: the bottom row 0 becomes the last row of the image.
            unsigned char* out = &rgb[static_cast<size_t>(((pic.h - 1 - y) * pic.w + x) * 3)];
            // Adding 0.5 rounds to the nearest step. After the clamp the largest value is 255.5,
            // which still truncates to 255.
            for (int k = 0; k < 3; ++k) out[k] = static_cast<unsigned char>(c[k] * 255.0f + 0.5f);
        }
    }
    // The last argument is the length of a row in bytes, with no padding. A failed write exits
    // with 1, bad arguments with 2.
    if (!stbi_write_png(argv[1], pic.w, pic.h, 3, rgb.data(), pic.w * 3)) {
        std::fprintf(stderr, "view_preview: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf(
        "%s: %zu items, %zu views; front faces on screen: %ld clockwise, %ld counter-clockwise\n",
        argv[1], frame.items.size(), frame.views.size(), pic.frontCw, pic.frontCcw);
    return 0;
}
