// Draws the game's icon with the game's own models and offscreen renderer: a
// die in front of a pine on a grass tile, under the island's sky, in a
// rounded square. Rendered once large and scaled down to each size, so the
// small ones stay smooth.
//
//     stepstone_icons OUT_FOLDER     (writes OUT_FOLDER/NxN/stepstone.png)

// The platform's own PNG writer makes opaque pictures; an icon needs alpha.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "content/models.h"
#include "engine/core/scene.h"
#include "engine/platform/offscreen_renderer.h"
#include "engine/view/camera.h"
#include "engine/view/light.h"
#include "engine/view/mesh_filter.h"
#include "engine/view/mesh_renderer.h"
#include "engine/view/render_gather.h"

namespace {

using eng::vec3;

// Must be a multiple of each size below, since iconAt shrinks by a whole factor: 512 gives 8 for
// 64, 4 for 128 and 2 for 256.
constexpr int kMaster = 512;
constexpr int kSizes[] = {64, 128, 256};

// Position and angles are local to the parent when one is given. The object is returned so that
// the caller can scale it or hang children on it.
eng::GameObject& place(eng::Scene& s, const char* name, eng::MeshPtr mesh, const vec3& at,
                       const vec3& euler = vec3(0), eng::GameObject* parent = nullptr) {
    eng::GameObject& o = s.createObject(name, parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalEulerAngles(euler);
    o.addComponent<eng::MeshFilter>(std::move(mesh));
    o.addComponent<eng::MeshRenderer>();
    return o;
}

void build(eng::Scene& s) {
    place(s, "tile", content::tileBody(4.0f, 1.0f), {0, -1.0f, 0});
    // The pine comes in several meshes, each its own object; all get the same position and scale
    // so that they stay fitted together.
    for (const eng::MeshPtr& part : content::pineParts()) {
        place(s, "pine", part, {1.1f, 0, 1.3f}, vec3(0), nullptr)
            .transform()
            .setLocalScale(vec3(0.62f));
    }
    // The die shows six on top, five to the front and three to the side.
    const float size = 1.7f;
    eng::GameObject& die = place(s, "die", content::dieBody(size, content::palette::kWhite),
                                 {-0.55f, size * 0.5f, -0.6f}, {0, -8, 0});
    // The face lies 0.85 from the die's centre, and the extra 0.005 lifts the pips to 0.855 so
    // that they do not flicker into the face at the same depth.
    const float half = size * 0.5f + 0.005f;
    // The first argument counts from zero, so 5, 4 and 2 give six, five and three pips. As
    // children of the die, the pips follow its position and its turn of -8 degrees.
    place(s, "top", content::diePips(5, size), {0, half, 0}, {-90, 0, 0}, &die);
    place(s, "front", content::diePips(4, size), {0, 0, -half}, {0, 180, 0}, &die);
    place(s, "side", content::diePips(2, size), {-half, 0, 0}, {0, -90, 0}, &die);

    eng::GameObject& cam = s.createObject("camera");
    cam.setTag("MainCamera");
    // The position is set before lookAt, because the direction to the target depends on where the
    // camera stands.
    cam.transform().setPosition({-3.6f, 4.4f, -5.6f});
    cam.transform().lookAt({0.1f, 0.9f, 0.2f});
    cam.addComponent<eng::Camera>().fieldOfView = 46.0f;
    eng::GameObject& sun = s.createObject("sun");
    sun.transform().setEulerAngles({52, 35, 0});
    sun.addComponent<eng::Light>();
}

// Box filter from the master picture, with the corners of a rounded square
// made transparent (coverage-weighted, so the edge is smooth).
std::vector<uint8_t> iconAt(const eng::PixelImage& master, int size) {
    // Each output pixel averages a block of f by f master pixels. The factor comes from the width
    // alone, so the master has to be square.
    const int f = master.width / size;
    const float radius = 0.2f * static_cast<float>(master.width);
    std::vector<uint8_t> out(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int v = 0; v < f; ++v) {
                for (int u = 0; u < f; ++u) {
                    const int mx = x * f + u, my = y * f + v;
                    // Clamping gives the nearest point of an inner rectangle set in by the radius,
                    // 102.4 for a 512 master. Along the straight sides one distance is zero and
                    // the pixel counts as inside. At the corner pixel (0, 0) both are -101.9,
                    // about 144 away, so it is cut off.
                    const float cx = std::clamp(static_cast<float>(mx) + 0.5f, radius,
                                                static_cast<float>(master.width) - radius);
                    const float cy = std::clamp(static_cast<float>(my) + 0.5f, radius,
                                                static_cast<float>(master.height) - radius);
                    const float dx = static_cast<float>(mx) + 0.5f - cx;
                    const float dy = static_cast<float>(my) + 0.5f - cy;
                    const float inside = std::sqrt(dx * dx + dy * dy) <= radius ? 1.0f : 0.0f;
                    const uint8_t* p =
                        &master.rgba[static_cast<size_t>((my * master.width + mx) * 4)];
                    for (int k = 0; k < 3; ++k) sum[k] += p[k] * inside;
                    sum[3] += inside;
                }
            }
            uint8_t* o = &out[static_cast<size_t>((y * size + x) * 4)];
            for (int k = 0; k < 3; ++k) {
                // Divides by the samples inside the shape, not by the whole block, so edge pixels
                // keep their full colour and only their alpha drops. A block wholly outside has no
                // samples and becomes 0 rather than a division by zero.
                o[k] = sum[3] > 0 ? static_cast<uint8_t>(std::lround(sum[k] / sum[3])) : 0;
            }
            // Alpha is the covered share of the block: with f = 8 and 32 of 64 samples inside,
            // 127.5 rounds to 128.
            o[3] = static_cast<uint8_t>(std::lround(255.0f * sum[3] / static_cast<float>(f * f)));
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: stepstone_icons OUT_FOLDER\n");
        return 2;
    }
    try {
        eng::OffscreenRenderer offscreen;
        eng::Scene scene;
        scene.log().setQuiet(true);
        // A square picture, set before the scene is gathered, as iconAt relies on equal sides.
        scene.input().setScreenSize({kMaster, kMaster});
        build(scene);
        eng::RenderFrame frame;
        eng::gatherScene(scene, frame);
        const eng::PixelImage master = offscreen.render(frame);
        for (const int size : kSizes) {
            const std::filesystem::path dir = std::filesystem::path(argv[1]) /
                                              (std::to_string(size) + "x" + std::to_string(size));
            // Folders that already exist are fine; a real failure throws and is reported by the
            // handler below.
            std::filesystem::create_directories(dir);
            const std::string file = (dir / "stepstone.png").string();
            const std::vector<uint8_t> pixels = iconAt(master, size);
            // The last argument is the length of a row in bytes, four per pixel without padding. A
            // zero result means the write failed; the run stops there and sizes already written
            // stay on disk.
            if (!stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4)) {
                std::fprintf(stderr, "stepstone_icons: cannot write %s\n", file.c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stepstone_icons: %s\n", e.what());
        return 1;
    }
    return 0;
}
