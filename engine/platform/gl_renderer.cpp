/*
 * Draws a RenderFrame with OpenGL into targets of the renderer's own, then copies the picture to a
 * framebuffer or into memory. A draw makes the shadow map from the first view, then goes through
 * the views (opaque items, sky, blended items) and ends with the interface quads; present and
 * readPixels work on the picture the last draw left. Meshes and textures arrive as plain pointers,
 * are recognised again by fingerprint, go to the GL when something needs them, and are dropped at
 * the end of a frame once long unused or dead. Sample count, smoothing, shadow taps and map size
 * are settled at construction, partly by whether the GL is a software rasteriser. The passes share
 * one instance buffer, one quad index buffer and the GL's state, so their order matters. The
 * context used at construction has to be current for later calls, destruction included.
 */
#include "engine/platform/gl_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/gl_api.h"
#include "engine/platform/gl_program.h"
#include "engine/platform/platform_error.h"

namespace eng {

namespace {

// ---- Shaders -----------------------------------------------------------------

constexpr const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// Needs a SHADOW_TAPS define in front of it, which the Impl constructor adds. uFogRange holds the
// start and a reciprocal here, while the particle shader's uniform of the same name holds start
// and end. A point that falls outside the shadow map's square or beyond its far end counts as lit,
// so the map may cover less than the view. The sky factor runs from 0.7 for a normal pointing down
// to 1.0 for one pointing up.
constexpr const char* kWorldFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uTint;
uniform int uUnlit;
uniform int uFrontOnly;
uniform sampler2D uTexture;
uniform int uCoverage;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform mat4 uLightViewProjection;
uniform float uNormalOffset;
uniform vec2 uShadowTexel;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
layout(location = 0) out vec4 outColor;

float sunVisibility(vec3 n) {
    if (uShadows == 0) return 1.0;
    // The sun's projection is orthographic: w is 1, nothing to divide by.
    vec3 c = (uLightViewProjection * vec4(vWorld + n * uNormalOffset, 1.0)).xyz * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    // Each tap is a bilinear depth comparison done by the texture unit. The
    // count is built in: a software rasteriser compiles only the one it runs.
#if SHADOW_TAPS == 1
    return texture(uShadowMap, c);
#elif SHADOW_TAPS == 4
    // Four taps a texel apart: a soft edge of about three texels.
    vec2 d = uShadowTexel * 0.75;
    float lit = texture(uShadowMap, vec3(c.xy + vec2(-d.x, -d.y), c.z)) +
                texture(uShadowMap, vec3(c.xy + vec2(d.x, -d.y), c.z)) +
                texture(uShadowMap, vec3(c.xy + vec2(-d.x, d.y), c.z)) +
                texture(uShadowMap, vec3(c.xy + vec2(d.x, d.y), c.z));
    return lit * 0.25;
#else
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            lit += texture(uShadowMap, vec3(c.xy + vec2(float(x), float(y)) * uShadowTexel * 1.5, c.z));
        }
    }
    return lit / 9.0;
#endif
}

void main() {
    vec4 texel = texture(uTexture, vUv);
    if (uCoverage == 1) texel = vec4(1.0, 1.0, 1.0, texel.r);
    vec4 base = vColor * uTint * texel;
    vec3 color = base.rgb;
    vec3 n = normalize(vNormal);
    // Faces are drawn from both sides whatever their winding. Opaque surfaces
    // are lit on the side that faces the eye; see-through ones show only the
    // side their normals face, or a closed shape would blend twice. Their back
    // is blended in with no weight rather than discarded: a shader that can
    // discard has its depth test after it, and then a software rasteriser
    // shades every hidden opaque pixel too.
    if (dot(n, uEye - vWorld) < 0.0) {
        if (uFrontOnly == 1) base.a = 0.0;
        n = -n;
    }
    if (uUnlit == 0) {
        float diffuse = max(dot(n, uToSun), 0.0);
        float sky = 0.85 + 0.15 * n.y;
        color = base.rgb * (uAmbient * sky + uSunColor * (diffuse * sunVisibility(n)));
    }
    // The fog's start and one over its depth: a division in every fragment
    // is dear on a software rasteriser.
    float fog = clamp((distance(vWorld, uEye) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    outColor = vec4(mix(color, uFogColor, fog), base.a);
}
)";

// Uses the same attribute locations as the world shader, so a mesh's one vertex array serves both
// passes. A location changed here has to change there, in upload and in drawBatch.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

// Empty because the shadow targets have no colour attachment: the depth is written by the GL
// itself.
constexpr const char* kShadowFragment = R"(
void main() {}
)";

// Makes one triangle that covers the screen from the vertex number alone: ids 0, 1 and 2 give (-1,
// -1), (3, -1) and (-1, 3). With z and w both 1 the depth comes out as exactly 1.0, the cleared
// value, so the depth test has to let equal depths through.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane, behind everything
}
)";

// Finds the view ray of a pixel by taking two points at different depths back to world space and
// subtracting them, which works without knowing the eye. Below the horizon the blend is steep:
// uBelow is reached in full at dir.y = -0.25.
constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBelow;
layout(location = 0) out vec4 outColor;
void main() {
    vec4 a = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInverseViewProjection * vec4(vNdc, 0.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.55))
                          : mix(uHorizon, uBelow, clamp(-dir.y * 4.0, 0.0, 1.0));
    outColor = vec4(c, 1.0);
}
)";

// Positions go through uTransform as points with z = 0, so the same shader serves the screen
// interface, with an orthographic matrix, and canvases in the world, with the camera's matrix
// times the canvas's own.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aFill;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vFill = aFill;
    gl_Position = uTransform * vec4(aPosition, 0.0, 1.0);
}
)";

// A partly filled quad is cut by angle. With a fill of 0.25 from start 0, the local point (0.75,
// 0.9) gives d = (0.25, 0.4), about 0.09 of a turn, and is kept; (0.5, 0.1) points straight down,
// 0.5 of a turn, and is dropped. A full quad skips the test.
constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vFill;
uniform sampler2D uTexture;
uniform int uCoverage;
layout(location = 0) out vec4 outColor;
void main() {
    if (vFill.x < 0.9999) {
        // Turns clockwise from the top of the quad, from the fill's start.
        vec2 d = vLocal - 0.5;
        float turns = fract(atan(d.x, d.y) / 6.28318531 - vFill.y + 2.0);
        if (turns >= vFill.x) discard;
    }
    vec4 texel = texture(uTexture, vUv);
    if (uCoverage == 1) texel = vec4(1.0, 1.0, 1.0, texel.r);
    outColor = vColor * texel;
}
)";

// Turns a particle's centre into a quad that faces the camera, by moving along the camera's right
// and up axes. Corners are at -1 and 1 and the size is halved, so aSize is the full width: a size
// of 2 moves the corner (1, 1) by one unit each way.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 world = aCenter + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * (aSize * 0.5);
    vCorner = aCorner;
    vColor = aColor;
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Cuts the quad to a disc: vCorner has length 1 at the middle of a side and about 1.41 at a
// corner. uFogRange is start and end here, with the division done per fragment, unlike in the
// world shader.
constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
layout(location = 0) out vec4 outColor;
void main() {
    float r = length(vCorner);
    if (r > 1.0) discard;
    float span = max(uFogRange.y - uFogRange.x, 0.0001);
    float fog = clamp((distance(vWorld, uEye) - uFogRange.x) / span, 0.0, 1.0);
    outColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a * smoothstep(1.0, 0.75, r));
}
)";

// Edge smoothing where there is no multisampling: a pixel whose four
// diagonal neighbours show a luminance step is blended with two bilinear taps
// along the step (the console kind of fast approximate anti-aliasing: one
// direction estimate, no search along the edge). A software rasteriser runs
// every line for every pixel, whatever the branches say, so the pass has no
// branch and few texel reads: five fetches and two filtered taps.
constexpr const char* kSmoothVertex = R"(
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Takes gl_FragCoord as a texel index, so the target must have the size of the picture it reads.
// For a vertical edge, bright 1 on the left and dark 0 on the right, dir is (0, 2) and reduce
// 0.0625; the quotient of 32 is clamped to 8 and halved, so the taps lie four pixels up and down
// the edge. Neighbours are clamped at the border, where a missing one repeats the last row or
// column.
constexpr const char* kSmoothFragment = R"(
uniform sampler2D uPicture;
layout(location = 0) out vec4 outColor;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(uPicture, 0);
    ivec2 below = max(p - 1, ivec2(0));
    ivec2 above = min(p + 1, size - 1);
    vec4 m = texelFetch(uPicture, p, 0);
    float lm = dot(m.rgb, kLuma);
    float lnw = dot(texelFetch(uPicture, ivec2(below.x, above.y), 0).rgb, kLuma);
    float lne = dot(texelFetch(uPicture, above, 0).rgb, kLuma);
    float lsw = dot(texelFetch(uPicture, below, 0).rgb, kLuma);
    float lse = dot(texelFetch(uPicture, ivec2(above.x, below.y), 0).rgb, kLuma);
    float lo = min(lm, min(min(lnw, lne), min(lsw, lse)));
    float hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
    // Along the step: across it the luminance changes most. Divided by its
    // smaller part, a nearly level step reaches up to four pixels each way,
    // as far as its stairs are long.
    vec2 dir = vec2((lsw + lse) - (lnw + lne), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * (0.25 / 8.0), 1.0 / 128.0);
    vec2 texel = 1.0 / vec2(size);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * (texel * 0.5);
    vec2 uv = (vec2(p) + 0.5) * texel;
    vec3 b = 0.5 * m.rgb +
             0.25 * (texture(uPicture, uv - dir).rgb + texture(uPicture, uv + dir).rgb);
    // A blend darker or lighter than the whole neighbourhood took in another
    // edge: the pixel is left as it is, as is a flat one.
    float lb = dot(b, kLuma);
    bool flatHere = hi - lo < max(0.05, hi * 0.125);
    outColor = (flatHere || lb < lo || lb > hi) ? m : vec4(b, m.a);
}
)";

// ---- CPU-side records ------------------------------------------------------------

struct InstanceData {
    // Column by column, as glm stores it; drawBatch feeds the four columns to locations 4 to 7.
    float model[16];
    // Three columns of three floats with no padding between them, hence the step of 12 bytes in
    // drawBatch.
    float normal[9];
};
// 25 floats of 4 bytes. The records are uploaded as raw bytes with this size as the stride, so
// padding slipped in by a new field should be noticed here.
static_assert(sizeof(InstanceData) == 100);

// Uploaded as it is. The Impl constructor names each field by its offset and component count, so a
// change here has to be carried there and into kUiVertex.
struct UiVertex {
    vec2 position;
    vec2 uv;
    vec4 color;
    // From (0, 0) at the quad's min to (1, 1) at its max, whatever its size or uv; the radial fill
    // measures its angle in this square.
    vec2 local;
    // The filled share, then where the fill starts, both in turns; the same for the four corners,
    // so interpolation leaves it unchanged.
    vec2 fill;
};

// One corner of a particle's quad. Centre, size and colour are repeated four times, as there is no
// instancing in this pass.
struct ParticleVertex {
    vec3 center;
    // -1 or 1 on each axis; the vertex shader spreads it along the camera's axes and the fragment
    // shader measures the disc with it.
    vec2 corner;
    float size;
    vec4 color;
};

// Recognises a mesh or texture again. The frame hands over plain pointers, and
// an address can come back for a new object once the old one is freed, so the
// key also holds the sizes, the data addresses and a sample of the contents.
struct Fingerprint {
    // As reported by the object. For a texture whose pixels were taken, this is the field that
    // textureEntry still compares.
    uint64_t version = 0;
    // The vertex count of a mesh, or the width of a texture.
    size_t a = 0;
    // The index count of a mesh, or the height of a texture.
    size_t b = 0;
    const void* dataA = nullptr;
    // The index data of a mesh; null for a texture, which has one block of data.
    const void* dataB = nullptr;
    uint64_t sample = 0;
    // Compares the fields one by one, so a field added later takes part without a change here.
    bool operator==(const Fingerprint&) const = default;
};

// Hashes a small sample, so that recognising a large mesh or picture in each frame costs about the
// same as a small one.
uint64_t sampleBytes(const void* data, size_t bytes, size_t stride) {
    // FNV-1a over up to eight evenly spaced records.
    uint64_t h = 1469598103934665603ull;
    // No data gives the hash's start value, so two empty objects compare equal in this field.
    if (!data || bytes == 0 || stride == 0) return h;
    const size_t records = bytes / stride;
    // The division rounds down, so a few more than eight records can be read: 100 records give a
    // step of 12 and reads at 0, 12 and on to 96, nine in all. With fewer than 16 records the step
    // is 1.
    const size_t step = std::max<size_t>(1, records / 8);
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t r = 0; r < records; r += step) {
        const unsigned char* rec = p + r * stride;
        // At most the first 32 bytes of a record count. A change in later bytes or in a skipped
        // record has to show in the version, the sizes or the addresses.
        for (size_t i = 0; i < std::min<size_t>(stride, 32); ++i) {
            h ^= rec[i];
            h *= 1099511628211ull;
        }
    }
    return h;
}

// The indices are not sampled: their count, their address and the mesh's version stand for them.
Fingerprint fingerprintOf(const Mesh& m) {
    return {m.version(),
            m.vertices.size(),
            m.indices.size(),
            m.vertices.data(),
            m.indices.data(),
            sampleBytes(m.vertices.data(), m.vertices.size() * sizeof(Vertex), sizeof(Vertex))};
}

// Samples four bytes at a time: one pixel of an RGBA picture, or four neighbouring pixels of a
// one-channel picture.
Fingerprint fingerprintOf(const Texture& t) {
    return {t.version(),
            static_cast<size_t>(t.width),
            static_cast<size_t>(t.height),
            t.pixels.data(),
            nullptr,
            sampleBytes(t.pixels.data(), t.pixels.size(), 4)};
}

// Filled in two stages: meshEntry checks and measures the mesh, and upload makes the GL objects
// when a batch is first drawn. An entry with a count of 0 is known to have nothing to draw.
struct MeshEntry {
    // Borrowed from the frame. upload reads the vertices through it, so it may be followed only in
    // a frame in which meshEntry has set it.
    const Mesh* source = nullptr;  // as met in the current frame
    bool known = false;            // checked and measured; uploaded once `vao` is set
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei count = 0;  // indices, or vertices when not indexed
    bool indexed = false;
    // The box is in the mesh's own space; worldBox turns it into a world box for each item.
    vec3 boundsMin{0.0f};
    vec3 boundsMax{0.0f};
    Fingerprint key;
    // Number of the frame that last met the mesh, drawn or culled. It also tells meshEntry that
    // the mesh was already checked in this frame.
    long lastUsed = 0;
};

// A texture in the GL. For most, the caller keeps the pixels and the entry may be dropped and made
// again; one marked as taken has no source left to be made from.
struct TextureEntry {
    GLuint id = 0;
    bool coverage = false;  // one channel, read as white with that alpha
    // The pixels were taken at upload: the GL holds the only copy, kept while
    // the texture lives, whenever it was last drawn.
    bool taken = false;
    // Set when the pixels were taken. Being weak it does not keep the texture alive, but shows
    // when it has died, even if a new one has its address.
    std::weak_ptr<const Texture> owner;
    // Describes the pixels as they were before upload, so for a taken texture the sizes still
    // match but the data address does not.
    Fingerprint key;
    long lastUsed = 0;
};

// A point p is on the inner side when dot(n, p) + d is not negative. Since n has length 1, that
// sum is a distance in world units.
struct Plane {
    vec3 n;
    float d;
};

// Planes of the clip volume of a view-projection matrix, facing inwards.
std::array<Plane, 6> frustumPlanes(const mat4& m) {
    // glm indexes columns, while a clip coordinate is a row times the point; after transposing,
    // t[0] to t[3] are the rows for x, y, z and w.
    const glm::mat4 t = glm::transpose(m);
    // Inside means -w <= x <= w and the same for y and z. The left side, x + w >= 0, is therefore
    // row w plus row x, and the right side is row w minus row x.
    std::array<vec4, 6> raw = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                               t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    std::array<Plane, 6> planes{};
    for (size_t i = 0; i < 6; ++i) {
        // Dividing by the normal's length leaves the plane where it is but makes its result a
        // distance, as boxOutside compares it with a box's reach.
        const float len = glm::length(vec3(raw[i]));
        planes[i] = {vec3(raw[i]) / len, raw[i].w / len};
    }
    return planes;
}

// Measures how far the box reaches along the plane's normal and calls it outside when its centre
// lies further behind the plane than that. With n = (1, 0, 0) and d = 0, a box of half extent 2 at
// x = -3 is out and one at x = -1 stays. A box near a corner of the volume may be kept though it
// is not seen, which costs just a draw.
bool boxOutside(const std::array<Plane, 6>& planes, const vec3& center, const vec3& extent) {
    for (const Plane& p : planes) {
        const float r = glm::dot(extent, glm::abs(p.n));
        if (glm::dot(p.n, center) + p.d < -r) return true;
    }
    return false;
}

// World box of a local box under a model matrix, as centre and half extent.
void worldBox(const mat4& model, const vec3& bmin, const vec3& bmax, vec3& center, vec3& extent) {
    // Centre and half extent are transformed apart: the centre as a point, the extent as a size
    // without direction.
    const vec3 c = (bmin + bmax) * 0.5f;
    const vec3 e = (bmax - bmin) * 0.5f;
    center = vec3(model * vec4(c, 1.0f));
    // With absolute values the axes' contributions add up and cannot cancel. A quarter turn about
    // z takes the half extent (2, 1, 0) to (1, 2, 0). The result encloses the turned box, and at
    // other angles it is larger than that box.
    const glm::mat3 a(glm::abs(vec3(model[0])), glm::abs(vec3(model[1])), glm::abs(vec3(model[2])));
    extent = a * e;
}

// A mask of 5 holds layers 0 and 2. Layers outside 0 to 31 belong to no mask, and the test comes
// before the shift because shifting by such an amount is undefined. The mask is made unsigned so
// that bit 31 is an ordinary bit.
bool inMask(int mask, int layer) {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u);
}

// These set a uniform of the program in use, so use() comes first. A location of -1 is ignored by
// the GL. The matrix is not transposed, as glm and GLSL both store columns.
void setUniform(GLint loc, const mat4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}
void setUniform(GLint loc, const vec3& v) {
    glUniform3fv(loc, 1, glm::value_ptr(v));
}
void setUniform(GLint loc, const vec2& v) {
    glUniform2fv(loc, 1, glm::value_ptr(v));
}
void setUniform(GLint loc, const vec4& v) {
    glUniform4fv(loc, 1, glm::value_ptr(v));
}

// Counted in draws, not time: about five seconds at 60 draws a second. While draws stand still
// nothing ages.
constexpr long kEvictAfterFrames = 300;

// The mipmap levels below level 0 of the bound texture, each texel the mean of
// the 2 x 2 above it (an odd last row or column is left out, as the levels'
// sizes round down). Made here rather than by glGenerateMipmap: a software
// rasteriser does that with draws whose shaders it first compiles, a tenth of
// a second at a first start. Each level is made over the one before in a
// buffer of level 1's size: a texel is written only once the texels it reads
// are behind it.
void uploadSmallerLevels(const uint8_t* pixels, int width, int height, int channels,
                         bool coverage) {
    const size_t c = static_cast<size_t>(channels);
    // Sides are at least 1. A 5 x 3 picture with four channels needs 2 x 1 x 4 = 8 bytes, and the
    // later levels fit in the same space.
    std::vector<uint8_t> levels(static_cast<size_t>(std::max(width / 2, 1)) *
                                static_cast<size_t>(std::max(height / 2, 1)) * c);
    // Points at the caller's pixels for the first round and at our own buffer from the second on.
    const uint8_t* above = pixels;
    // Goes on until both sides are 1: 5 x 3 gives 2 x 1, then 1 x 1. The chain has to be complete,
    // since a mipmap filter on a texture with levels missing gives no usable samples.
    for (int level = 1; width > 1 || height > 1; ++level) {
        const int w = std::max(width / 2, 1);
        const int h = std::max(height / 2, 1);
        // Channel k of texel (x, y) of the level above; a side of 1 repeats its texel.
        auto at = [&](int x, int y, size_t k) {
            // Clamping matters once a side has come down to 1: for a level of 2 x 1 the second row
            // asked for is y = 1, and row 0 is read again.
            const size_t i =
                static_cast<size_t>(std::min(y, height - 1)) * static_cast<size_t>(width) +
                static_cast<size_t>(std::min(x, width - 1));
            return static_cast<unsigned>(above[i * c + k]);
        };
        uint8_t* out = levels.data();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (size_t k = 0; k < c; ++k) {
                    // Sums in unsigned, as four bytes can reach 1020. Adding 2 before the division
                    // rounds to nearest: 1, 2, 3 and 4 sum to 10 and give 3, not 2.
                    const unsigned sum = at(2 * x, 2 * y, k) + at(2 * x + 1, 2 * y, k) +
                                         at(2 * x, 2 * y + 1, k) + at(2 * x + 1, 2 * y + 1, k);
                    *out++ = static_cast<uint8_t>((sum + 2) / 4);
                }
            }
        }
        // The rows lie close together, so this relies on the unpack alignment of 1 that
        // textureEntry sets before its own upload.
        glTexImage2D(GL_TEXTURE_2D, level, coverage ? GL_R8 : GL_RGBA8, w, h, 0,
                     coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, levels.data());
        // The level just sent becomes the source of the next, so width and height may change only
        // now, after the last read at the old size.
        above = levels.data();
        width = w;
        height = h;
    }
}

}  // namespace

// All that one renderer owns: GL objects, the caches, and the settings chosen once by the
// constructor. The outer class forwards to it, so its users need no GL header for these members.
struct GlRenderer::Impl {
    RendererOptions options;
    RenderStats stats;
    // One object for all such items: batches are joined by material address, so items without a
    // material can share a draw call.
    const Material fallback;  // for items that come without a material
    // Raised at the start of draw, so the first frame is 1. Entries in the two caches hold it as
    // their last use.
    long frameNumber = 0;

    GlProgram world;
    GlProgram shadow;
    GlProgram sky;
    GlProgram ui;
    GlProgram particle;
    GlProgram smooth;  // only when smoothing
    // Built from options.programCache, so `options` has to be declared before it: members are
    // initialised in the order of declaration.
    GlProgramCache programCache;

    // The constructor fills this by position from a braced list. The fields share one type, so the
    // compiler would not notice two of them swapped; keep both orders alike.
    struct WorldUniforms {
        GLint viewProjection, tint, unlit, frontOnly, texture, coverage, shadowMap, shadows,
            lightViewProjection, normalOffset, shadowTexel, toSun, sunColor, ambient, eye, fogColor,
            fogRange;
    } wu{};
    GLint shadowViewProjection = -1;
    struct SkyUniforms {
        GLint inverseViewProjection, top, horizon, below;
    } su{};
    GLint uiTransform = -1, uiTexture = -1, uiCoverage = -1;
    GLint smoothPicture = -1;
    struct ParticleUniforms {
        GLint viewProjection, cameraRight, cameraUp, eye, fogColor, fogRange;
    } pu{};

    // Keyed by address, with the fingerprint in the entry telling whether it is still the same
    // mesh. Pointers to entries stay good when the map grows, which the Visible and Batch lists
    // rely on during a frame.
    std::unordered_map<const Mesh*, MeshEntry> meshes;
    std::unordered_map<const Texture*, TextureEntry> textures;
    // Bound where there is no texture: the shaders multiply by a texel in either case, and white
    // leaves the colour unchanged.
    GLuint whiteTexture = 0;

    // Refilled by each makeBatches call, so the batches of one list have to be drawn before the
    // next list is made.
    GLuint instanceVbo = 0;
    GLuint emptyVao = 0;  // the sky's full-screen triangle needs no attributes
    // quadIbo is attached to both the interface's and the particles' vertex array, as both draw
    // quads of four vertices.
    GLuint uiVao = 0, uiVbo = 0, quadIbo = 0;
    // In quads, not in indices.
    size_t quadIboCapacity = 0;
    GLuint particleVao = 0, particleVbo = 0;

    // Targets: a multisampled one drawn into, and a plain one resolved into.
    int width = 0, height = 0, samples = 0;
    // 1, 4 or 9 after construction. The number is compiled into the world shader, so changing it
    // later would have no effect.
    int taps = 4;
    // Side of the square map in texels; 0 switches shadows off.
    int mapSize = 2048;
    bool software = false;
    // Whether the context has glInvalidateFramebuffer at all.
    bool canInvalidate = false;
    bool resolved = false;   // the multisampled picture is in `fbo` too
    bool smoothing = false;  // the picture is smoothed on its way out
    bool smoothed = false;   // the smoothed picture of this frame is in `smoothFbo`
    bool coverOnly = false;  // the last frame was drawn from a cover up (see draw)

    // Tells the GL that these attachments of the bound framebuffer will not be
    // read again, so they need not be kept (or written out, on a tiled GPU).
    void invalidate(GLenum target, std::initializer_list<GLenum> attachments) const {
        // Leaving it out changes no picture, as it only lets the GL drop contents. After it the
        // named attachments are undefined, so a pass that reads them has to come before.
        if (!canInvalidate) return;
        const std::vector<GLenum> list(attachments);
        glInvalidateFramebuffer(target, static_cast<GLsizei>(list.size()), list.data());
    }

    void makeSmoothProgram() {
        smooth = GlProgram("edge smoothing", kSmoothVertex, kSmoothFragment, &programCache);
        smoothPicture = smooth.uniform("uPicture");
    }

    // Draws the smoothed picture into `target`, which has the picture's size.
    void smoothInto(GLuint target) {
        // Reads `colorTexture`, so `target` must not be `fbo`, which has that texture attached.
        // The target stays bound on return, and the state switched off here is not put back: draw
        // sets what it needs.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        smooth.use();
        glUniform1i(smoothPicture, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, colorTexture);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        // Not left bound: the next frame draws into it.
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // The smoothed picture in `smoothFbo`, made once a frame.
    void smoothForReading() {
        // present and readPixels may both ask after one draw; the second finds the picture made.
        // draw clears the flag.
        if (smoothed) return;
        // The size always matches, because releaseTargets drops this target with the others when
        // the picture's size changes.
        if (!smoothFbo) {
            glGenRenderbuffers(1, &smoothColor);
            glBindRenderbuffer(GL_RENDERBUFFER, smoothColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
            glGenFramebuffers(1, &smoothFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, smoothFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      smoothColor);
        }
        smoothInto(smoothFbo);
        smoothed = true;
    }

    // Brings the multisampled picture into `fbo`, at most once per draw.
    void resolve() {
        // Without multisampling the frame was drawn into `fbo` itself, so there is nothing to
        // bring over.
        if (!samples || resolved) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        // A multisampled source can only be copied at its own size, hence equal rectangles;
        // scaling is left to a second copy.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        resolved = true;
    }
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    // Drawn into when smoothing: the colour is a texture the smoothing pass reads.
    GLuint fbo = 0, color = 0, depth = 0, colorTexture = 0;
    // The smoothed picture, for read-back and scaled copies; made on first use.
    GLuint smoothFbo = 0, smoothColor = 0;

    GLuint shadowFbo = 0, shadowTexture = 0;
    // The depths of the casters that stood still, kept while the light's view
    // and the set of still casters stay the same (the board, mostly).
    GLuint stillFbo = 0, stillTexture = 0;
    uint64_t stillKey = 0;  // 0: nothing kept
    // The light's view in the last shadow pass. Kept depths can be reused only when it comes back
    // unchanged.
    uint64_t lastLightKey = 0;
    // Keys of the casters of the last shadow pass; a caster found here has not moved since.
    std::unordered_set<uint64_t> lastCasters;
    // Side of the maps that exist, 0 before the first is made, whereas `mapSize` is the side
    // wanted.
    int shadowSize = 0;

    // These three lists are cleared and refilled, not remade, so their memory is reused from frame
    // to frame.
    std::vector<InstanceData> instances;
    std::vector<UiVertex> uiVertices;
    std::vector<ParticleVertex> particleVertices;

    // Detects a software rasteriser first, because the defaults below depend on it, and settles
    // the tap count before the world program is built, because it is part of the source. Vertex
    // arrays come last.
    explicit Impl(RendererOptions o) : options(o), programCache(options.programCache) {
        const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // A missing name becomes an empty string, matches nothing below and so counts as hardware.
        const std::string renderer = name ? name : "";
        for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software"}) {
            if (renderer.find(soft) != std::string::npos) software = true;
        }
#ifdef __EMSCRIPTEN__
        canInvalidate = true;  // WebGL 2
#else
        // Part of GLES 3 and of desktop GL from 4.3, and elsewhere an extension; without one of
        // these there is no function to call.
        canInvalidate = !epoxy_is_desktop_gl() || epoxy_gl_version() >= 43 ||
                        epoxy_has_gl_extension("GL_ARB_invalidate_subdata");
#endif
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // A negative option leaves the choice here: 4 samples on hardware, none in software. 0 and
        // 1 both mean none.
        const int wanted = options.msaaSamples < 0 ? (software ? 0 : 4) : options.msaaSamples;
        samples = wanted > 1 ? std::min(wanted, maxSamples) : 0;
        // The GL's maximum may have brought the number down to 1, which is no multisampling; from
        // here on `samples` is 0 or at least 2.
        if (samples < 2) samples = 0;
        // Smoothing is considered only without multisampling, as its pass reads a plain texture. A
        // negative option means on for software and off for hardware; a positive one means on for
        // both.
        smoothing =
            samples == 0 && (options.edgeSmoothing < 0 ? software : options.edgeSmoothing > 0);
        // Here 0, not a negative number, leaves the choice to the renderer.
        taps = options.shadowTaps == 0 ? (software ? 1 : 4) : options.shadowTaps;
        // 0 is kept as given and turns shadows off; a negative value asks for the default.
        mapSize = options.shadowMapSize < 0 ? (software ? 1024 : 2048) : options.shadowMapSize;
        // The shader has three variants, and the one with nine taps is its #else branch. A request
        // for 5 runs nine taps, so the number reported has to say 9 too.
        if (taps != 1 && taps != 4) taps = 9;

        GlProgramCache* cache = &programCache;
        // The define goes in front of the source, so it is part of what names the cache file: each
        // tap count gets a binary of its own.
        world =
            GlProgram("world", kWorldVertex,
                      "#define SHADOW_TAPS " + std::to_string(taps) + "\n" + kWorldFragment, cache);
        shadow = GlProgram("shadow", kShadowVertex, kShadowFragment, cache);
        sky = GlProgram("sky", kSkyVertex, kSkyFragment, cache);
        ui = GlProgram("interface", kUiVertex, kUiFragment, cache);
        particle = GlProgram("particle", kParticleVertex, kParticleFragment, cache);
        if (smoothing) makeSmoothProgram();
#ifndef __EMSCRIPTEN__
        // Every program is made: the compiler's state (Mesa keeps the GLSL
        // built-in library, about 8 MB, until told) is not needed again.
        if (!epoxy_is_desktop_gl() || epoxy_gl_version() >= 41 ||
            epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) {
            glReleaseShaderCompiler();
        }
#endif

        const GLuint w = world.id();
        // In the order of the fields of WorldUniforms. A uniform that the GLSL compiler dropped
        // gives -1, which is harmless to set.
        wu = {glGetUniformLocation(w, "uViewProjection"),
              glGetUniformLocation(w, "uTint"),
              glGetUniformLocation(w, "uUnlit"),
              glGetUniformLocation(w, "uFrontOnly"),
              glGetUniformLocation(w, "uTexture"),
              glGetUniformLocation(w, "uCoverage"),
              glGetUniformLocation(w, "uShadowMap"),
              glGetUniformLocation(w, "uShadows"),
              glGetUniformLocation(w, "uLightViewProjection"),
              glGetUniformLocation(w, "uNormalOffset"),
              glGetUniformLocation(w, "uShadowTexel"),
              glGetUniformLocation(w, "uToSun"),
              glGetUniformLocation(w, "uSunColor"),
              glGetUniformLocation(w, "uAmbient"),
              glGetUniformLocation(w, "uEye"),
              glGetUniformLocation(w, "uFogColor"),
              glGetUniformLocation(w, "uFogRange")};
        shadowViewProjection = shadow.uniform("uViewProjection");
        su = {sky.uniform("uInverseViewProjection"), sky.uniform("uTop"), sky.uniform("uHorizon"),
              sky.uniform("uBelow")};
        uiTransform = ui.uniform("uTransform");
        uiTexture = ui.uniform("uTexture");
        uiCoverage = ui.uniform("uCoverage");
        pu = {particle.uniform("uViewProjection"), particle.uniform("uCameraRight"),
              particle.uniform("uCameraUp"),       particle.uniform("uEye"),
              particle.uniform("uFogColor"),       particle.uniform("uFogRange")};

        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTexture);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // The default minifying filter needs mipmap levels that this texture lacks, and it would
        // then not read as white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        glGenBuffers(1, &instanceVbo);
        // A core profile refuses to draw with no vertex array bound, even when the shader reads no
        // attribute.
        glGenVertexArrays(1, &emptyVao);

        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVbo);
        glGenBuffers(1, &quadIbo);
        // The vertex array remembers the buffer bound when each pointer is set, so uiVbo has to be
        // bound first. Later glBufferData calls replace its contents without touching the
        // pointers.
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        const GLsizei us = sizeof(UiVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, (void*)offsetof(UiVertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, (void*)offsetof(UiVertex, uv));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, us, (void*)offsetof(UiVertex, color));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, us, (void*)offsetof(UiVertex, local));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, us, (void*)offsetof(UiVertex, fill));
        // Recorded in uiVao, since the index binding is part of the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);

        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleVbo);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        const GLsizei ps = sizeof(ParticleVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ps,
                              (void*)offsetof(ParticleVertex, center));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ps,
                              (void*)offsetof(ParticleVertex, corner));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, ps, (void*)offsetof(ParticleVertex, size));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, ps, (void*)offsetof(ParticleVertex, color));
        // The same index buffer again: one refill by ensureQuadIndices serves both arrays.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        // With no array bound, a later index buffer binding cannot land in the particles' array by
        // accident.
        glBindVertexArray(0);
    }

    // Deletes what is held by plain GL names. The programs are members that delete themselves
    // after this body, so the context has to stay current until then too.
    ~Impl() {
        for (auto& [mesh, e] : meshes) releaseMesh(e);
        for (auto& [tex, e] : textures) glDeleteTextures(1, &e.id);
        glDeleteTextures(1, &whiteTexture);
        glDeleteBuffers(1, &instanceVbo);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteVertexArrays(1, &uiVao);
        glDeleteBuffers(1, &uiVbo);
        glDeleteBuffers(1, &quadIbo);
        glDeleteVertexArrays(1, &particleVao);
        glDeleteBuffers(1, &particleVbo);
        releaseTargets();
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTexture) glDeleteTextures(1, &shadowTexture);
        if (stillFbo) glDeleteFramebuffers(1, &stillFbo);
        if (stillTexture) glDeleteTextures(1, &stillTexture);
    }

    // Clears the whole entry, `known`, `source` and `lastUsed` included, so a caller that goes on
    // using it has to fill it again. The GL ignores names of 0, as in an entry that was never
    // uploaded.
    static void releaseMesh(MeshEntry& e) {
        glDeleteVertexArrays(1, &e.vao);
        glDeleteBuffers(1, &e.vbo);
        if (e.ibo) glDeleteBuffers(1, &e.ibo);
        e = MeshEntry{};
    }

    void releaseTargets() {
        if (msFbo) glDeleteFramebuffers(1, &msFbo);
        if (msColor) glDeleteRenderbuffers(1, &msColor);
        if (msDepth) glDeleteRenderbuffers(1, &msDepth);
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (colorTexture) glDeleteTextures(1, &colorTexture);
        if (smoothFbo) glDeleteFramebuffers(1, &smoothFbo);
        if (smoothColor) glDeleteRenderbuffers(1, &smoothColor);
        // ensureTargets and smoothForReading take 0 for missing, so deleted names must not stay
        // behind.
        msFbo = msColor = msDepth = fbo = color = depth = colorTexture = 0;
        smoothFbo = smoothColor = 0;
    }

    // ---- Resources ---------------------------------------------------------------

    void ensureTargets(int w, int h) {
        // Nothing is remade while the size stays the same. The sample count and smoothing are not
        // compared, as they do not change after construction.
        if (w == width && h == height && fbo) return;
        releaseTargets();
        width = w;
        height = h;
        // Makes storage of the new size; `s` is the sample count, 0 for plain storage.
        auto renderbuffer = [&](GLenum format, int s) {
            GLuint rb = 0;
            glGenRenderbuffers(1, &rb);
            glBindRenderbuffer(GL_RENDERBUFFER, rb);
            if (s > 0) {
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, w, h);
            } else {
                glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
            }
            return rb;
        };
        // Looks at the framebuffer bound at the moment, so it is called right after that one's
        // attachments are in place.
        auto check = [&](const char* what) {
            const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
            if (status != GL_FRAMEBUFFER_COMPLETE) {
                throw PlatformError(std::string("the ") + what + " target of " + std::to_string(w) +
                                    " x " + std::to_string(h) + " is incomplete (status " +
                                    std::to_string(status) + ")");
            }
        };
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        // A renderbuffer cannot be read by a shader, so with smoothing the colour has to be a
        // texture.
        if (smoothing) {
            glGenTextures(1, &colorTexture);
            glBindTexture(GL_TEXTURE_2D, colorTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            // The smoothing taps fall between texels and count on bilinear filtering.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   colorTexture, 0);
        } else {
            color = renderbuffer(GL_RGBA8, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        }
        // With multisampling this framebuffer receives finished colours and nothing is drawn into
        // it, so the depth buffer goes to the multisampled one instead.
        if (samples == 0) {
            depth = renderbuffer(GL_DEPTH_COMPONENT24, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        check("picture");
        if (samples > 0) {
            msColor = renderbuffer(GL_RGBA8, samples);
            msDepth = renderbuffer(GL_DEPTH_COMPONENT24, samples);
            glGenFramebuffers(1, &msFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      msColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      msDepth);
            check("multisampled");
        }
    }

    void ensureShadowMap() {
        const int size = mapSize;
        // The size is fixed at construction, so the maps are made once, at the first draw that
        // needs them. A size of 0 makes none.
        if (size <= 0 || (shadowTexture && shadowSize == size)) return;
        shadowSize = size;
        makeDepthTarget(size, shadowTexture, shadowFbo, "shadow map");
        makeDepthTarget(size, stillTexture, stillFbo, "static shadow map");
        // The new texture holds no depths yet, so nothing may be taken for kept.
        stillKey = 0;
    }

    // Makes a depth texture that the world shader can sample and a framebuffer to draw into it.
    // Both names come in by reference and old ones are deleted first.
    void makeDepthTarget(int size, GLuint& texture, GLuint& fboOut, const char* what) {
        if (fboOut) glDeleteFramebuffers(1, &fboOut);
        if (texture) glDeleteTextures(1, &texture);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        // With the compare mode below, linear filtering blends four comparison results rather than
        // four depths, which gives a soft edge from a single read.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes a read return the result of a comparison; the shader's sampler2DShadow requires
        // it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        // Gives 1, lit, where the point is no further from the sun than the stored depth.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &fboOut);
        glBindFramebuffer(GL_FRAMEBUFFER, fboOut);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        // There is no colour attachment, so drawing and reading colours are both switched off for
        // this framebuffer.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            throw PlatformError(std::string("the ") + what + " of " + std::to_string(size) + " x " +
                                std::to_string(size) + " is incomplete");
        }
    }

    // A caster as it was drawn: its mesh and where. One that is drawn exactly
    // as in the frame before is taken for still.
    static uint64_t casterKey(const MeshEntry* mesh, const mat4& model) {
        // Mixes the bits of the matrix, not rounded values, so the smallest change counts as a
        // move. Two casters with the same mesh and matrix share a key, and their depths are the
        // same as well.
        uint64_t h = 1469598103934665603ull ^ reinterpret_cast<uintptr_t>(mesh);
        const auto* words = reinterpret_cast<const uint32_t*>(glm::value_ptr(model));
        for (int i = 0; i < 16; ++i) h = (h ^ words[i]) * 1099511628211ull;
        return h;
    }

    // The mixing of casterKey without a mesh, used for the light's view.
    static uint64_t matrixKey(const mat4& m) {
        uint64_t h = 1469598103934665603ull;
        const auto* words = reinterpret_cast<const uint32_t*>(glm::value_ptr(m));
        for (int i = 0; i < 16; ++i) h = (h ^ words[i]) * 1099511628211ull;
        return h;
    }

    // The mesh's record for this frame: checked and measured on first sight
    // (or when it changed); its data goes to the GL only when something draws
    // it, so what is culled from every view costs no upload.
    MeshEntry* meshEntry(const Mesh& mesh) {
        // Makes an empty entry on first sight; its `known` is false, so the shortcuts below do not
        // apply to it.
        MeshEntry& e = meshes[&mesh];
        // Checked once a frame: a mesh does not change while a frame is drawn.
        if (e.known && e.lastUsed == frameNumber) return e.count > 0 ? &e : nullptr;
        const Fingerprint key = fingerprintOf(mesh);
        e.lastUsed = frameNumber;
        e.source = &mesh;
        // The same contents as in an earlier frame: the measurements and the uploaded buffers stay
        // in use.
        if (e.known && e.key == key) return e.count > 0 ? &e : nullptr;
        // The contents changed, so the old buffers go; with `vao` back at 0, upload sends the new
        // data when the mesh is next drawn.
        if (e.vao) releaseMesh(e);
        // Written again because releaseMesh may just have wiped the entry.
        e.lastUsed = frameNumber;
        e.source = &mesh;
        e.key = key;
        e.known = true;
        if (mesh.vertices.empty()) return nullptr;
        const size_t n = mesh.vertices.size();
        // An index past the end would make the GL read outside the vertex buffer. The walk is
        // long, but it is made when the fingerprint changes, not in each frame.
        for (uint32_t index : mesh.indices) {
            if (index >= n) {
                const std::string name = mesh.name.empty() ? "(unnamed)" : mesh.name;
                // The entry is already marked as known; left in the map, it would be taken for
                // checked at the next meeting.
                meshes.erase(&mesh);
                throw PlatformError("mesh '" + name + "' has index " + std::to_string(index) +
                                    " but only " + std::to_string(n) + " vertices");
            }
        }
        e.indexed = !mesh.indices.empty();
        e.count = static_cast<GLsizei>(e.indexed ? mesh.indices.size() : n);
        e.boundsMin = mesh.boundsMin();
        e.boundsMax = mesh.boundsMax();
        return e.count > 0 ? &e : nullptr;
    }

    // Sends a mesh met in this frame to the GL, once.
    void upload(MeshEntry& e) {
        // A vertex array exists exactly when the data was sent, so it serves as the flag.
        if (e.vao) return;
        const Mesh& mesh = *e.source;
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        const GLsizei vs = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vs, (void*)offsetof(Vertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vs, (void*)offsetof(Vertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, vs, (void*)offsetof(Vertex, color));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, vs, (void*)offsetof(Vertex, uv));
        // Locations 4 to 10 take the instance data and move on once per instance. Their pointers
        // are not set here: each batch starts elsewhere in the instance buffer, so drawBatch sets
        // them.
        for (GLuint a = 4; a <= 10; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        if (e.indexed) {
            glGenBuffers(1, &e.ibo);
            // The mesh's vertex array is still bound and records this index buffer; unbinding it
            // earlier would lose the link.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                         mesh.indices.data(), GL_STATIC_DRAW);
        }
        glBindVertexArray(0);
        ++stats.meshUploads;
    }

    // Binds the texture to the current unit and tells the bound program's
    // `coverage` uniform how to read it.
    void bindTexture(const Texture* texture, GLint coverage) {
        // May upload, which binds the texture on the active unit, so the caller selects the unit
        // first. It also puts the program in use, as the uniform goes to that one.
        const TextureEntry* e = textureEntry(texture);
        glBindTexture(GL_TEXTURE_2D, e ? e->id : whiteTexture);
        glUniform1i(coverage, e && e->coverage ? 1 : 0);
    }

    // Finds or makes the texture in the GL. Null asks for none; pixels that do not fit the stated
    // size throw and leave no entry behind.
    const TextureEntry* textureEntry(const Texture* texture) {
        if (!texture) return nullptr;
        // Taken before the upload, as the pixels may be gone after it.
        const Fingerprint key = fingerprintOf(*texture);
        TextureEntry& e = textures[texture];
        e.lastUsed = frameNumber;
        if (e.id && e.taken) {
            // The same texture, untouched since its pixels were taken. Another
            // one at the same address, or this one given new pixels, goes up anew.
            if (e.owner.lock().get() == texture && texture->version() == e.key.version &&
                texture->pixels.empty()) {
                return &e;
            }
            // The copy in the GL no longer stands for this object, so it is treated like a new
            // one: its pixels are checked and sent again below.
            e.taken = false;
            e.owner.reset();
        } else if (e.id && e.key == key) {
            return &e;
        }
        // A negative side counts as 0. 64 x 32 at four bytes a pixel makes 8192.
        const size_t expected = static_cast<size_t>(std::max(texture->width, 0)) *
                                static_cast<size_t>(std::max(texture->height, 0)) *
                                static_cast<size_t>(texture->bytesPerPixel());
        if (texture->width <= 0 || texture->height <= 0 || texture->pixels.size() != expected) {
            const std::string name = texture->name.empty() ? "(unnamed)" : texture->name;
            // The GL name lives in the entry alone, so it has to be deleted before the entry is
            // erased.
            if (e.id) glDeleteTextures(1, &e.id);
            textures.erase(texture);
            // Tells an empty texture that gave its pixels away from one that was badly filled, so
            // that the message names the real cause.
            if (!texture->keepPixels && texture->pixels.empty() && texture->width > 0 &&
                texture->height > 0) {
                throw PlatformError("texture '" + name +
                                    "' gave its pixels to the renderer that drew it first");
            }
            throw PlatformError("texture '" + name + "' has " +
                                std::to_string(texture->pixels.size()) + " bytes of pixels for " +
                                std::to_string(texture->width) + " x " +
                                std::to_string(texture->height));
        }
        // Changed contents go into the same GL texture; a new name is made for a new entry.
        if (!e.id) glGenTextures(1, &e.id);
        e.key = key;
        e.coverage = texture->format == TextureFormat::Coverage8;
        glBindTexture(GL_TEXTURE_2D, e.id);
        // Rows are stored without padding. With the GL's default of 4, a one-channel picture three
        // pixels wide would be read with each row shifted further.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, e.coverage ? GL_R8 : GL_RGBA8, texture->width,
                     texture->height, 0, e.coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->pixels.data());
        if (texture->smooth) {
            uploadSmallerLevels(texture->pixels.data(), texture->width, texture->height,
                                texture->bytesPerPixel(), e.coverage);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        } else {
            // Level 0 is enough for this filter, so no smaller levels are made.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        ++stats.textureUploads;
#ifndef __EMSCRIPTEN__
        // Left out under Emscripten, where the pixels stay with the texture whatever keepPixels
        // says.
        if (!texture->keepPixels) {
            // Works for a texture held by a shared_ptr. For others there is no way to learn of
            // their death, so their pixels are left alone.
            if (std::shared_ptr<const Texture> owner = texture->weak_from_this().lock()) {
                // Handed over by the texture's owner (keepPixels); the object
                // itself is not const, only the pointers the frame hands out.
                std::vector<uint8_t>().swap(const_cast<Texture*>(texture)->pixels);
                // From now on this entry is judged by its owner and version, not by its
                // fingerprint, because the emptied pixels would no longer match the key.
                e.taken = true;
                e.owner = owner;
            }
        }
#endif
        return &e;
    }

    // Runs at the very end of draw, when no list points at entries any more.
    void evictUnused() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            // A mesh last met in frame 10 goes at the end of frame 311, the first where the gap
            // exceeds 300. Culled meshes count as met, so looking away does not drop them.
            if (frameNumber - it->second.lastUsed > kEvictAfterFrames) {
                releaseMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            // A texture whose pixels were taken stays while it lives: it could
            // not be uploaded again.
            const TextureEntry& e = it->second;
            // A taken texture is held until its owner is gone, even if it is not drawn for a long
            // time; the others go by age.
            const bool evict =
                e.taken ? e.owner.expired() : frameNumber - e.lastUsed > kEvictAfterFrames;
            if (evict) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    void ensureQuadIndices(size_t quads) {
        // When it does grow it leaves uiVao bound, so callers bind their own vertex array after
        // this call.
        if (quads <= quadIboCapacity) return;
        // Doubles from 256, so a slowly growing interface rarely causes a refill: 300 quads give
        // room for 512.
        size_t capacity = std::max<size_t>(256, quadIboCapacity);
        while (capacity < quads) capacity *= 2;
        std::vector<uint32_t> idx(capacity * 6);
        for (size_t q = 0; q < capacity; ++q) {
            // Quad 2 has vertices 8 to 11 and the triangles 8, 9, 10 and 8, 10, 11. This fits the
            // corner order of appendQuad and drawParticles.
            const uint32_t v = static_cast<uint32_t>(q * 4);
            const uint32_t quad[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
            std::copy(quad, quad + 6, idx.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
        // The index binding belongs to the bound vertex array; bind the quads'
        // own, or a mesh's indices would be replaced.
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        quadIboCapacity = capacity;
    }

    // ---- World geometry --------------------------------------------------------------

    struct Visible {
        // Points into the map `meshes`, so it holds until the eviction at the end of the frame.
        MeshEntry* mesh;
        const Material* material;
        // Points into the frame's item, which therefore has to outlive the list.
        const mat4* model;
        float depth;  // along the view axis, for sorting
    };

    struct Batch {
        MeshEntry* mesh;
        const Material* material;
        // Index of the batch's first instance; the others follow it without gaps.
        size_t first;  // into `instances`
        size_t count;
    };

    // Packs a model matrix with the matrix for its normals. The shader normalises the result, so
    // just its direction matters.
    static InstanceData instanceOf(const mat4& model) {
        InstanceData d{};
        std::memcpy(d.model, glm::value_ptr(model), sizeof(d.model));
        glm::mat3 m(model);
        const float det = glm::determinant(m);
        // The inverse transpose keeps normals at right angles to a surface that is stretched
        // unevenly: a scale of (2, 1, 1) halves a normal's x. A model flattened to no volume has
        // no inverse, so the plain matrix is used. So is it for a tiny even scale such as 0.00005,
        // where the direction is the same either way.
        const glm::mat3 n = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(m)) : m;
        std::memcpy(d.normal, glm::value_ptr(n), sizeof(d.normal));
        return d;
    }

    // Groups runs of the same mesh and material into instanced batches and sends
    // their instance data in one upload.
    std::vector<Batch> makeBatches(const std::vector<Visible>& list, bool keepOrder) {
        std::vector<Batch> batches;
        instances.clear();
        instances.reserve(list.size());
        std::vector<size_t> order(list.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Items of one material and mesh in the order A, B, A make three batches when the order is
        // kept and two when sorted. Blended items need their order; opaque ones are sorted out by
        // the depth test. Sorting by address gives groups, not a meaningful order.
        if (!keepOrder) {
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                if (list[a].material != list[b].material)
                    return list[a].material < list[b].material;
                return list[a].mesh < list[b].mesh;
            });
        }
        for (size_t i : order) {
            const Visible& v = list[i];
            // Compares with the last batch alone: after the sort equal items are neighbours, and
            // with a kept order joining over a gap would change what is drawn first.
            if (batches.empty() || batches.back().mesh != v.mesh ||
                batches.back().material != v.material) {
                batches.push_back({v.mesh, v.material, instances.size(), 0});
            }
            instances.push_back(instanceOf(*v.model));
            ++batches.back().count;
        }
        // Replaces the instances of the list before, so the returned batches hold until the next
        // call.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
                     instances.data(), GL_STREAM_DRAW);
        return batches;
    }

    void drawBatch(const Batch& b, bool shadowPass) {
        // Comes before the bindings below, because upload binds another buffer and ends with no
        // vertex array bound.
        upload(*b.mesh);
        glBindVertexArray(b.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // The batch's place in the shared buffer is given through the attribute offsets, as GLES
        // 3.0 has no draw call that starts at a later instance.
        const size_t base = b.first * sizeof(InstanceData);
        const GLsizei stride = sizeof(InstanceData);
        for (GLuint c = 0; c < 4; ++c) {
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  (void*)(base + offsetof(InstanceData, model) + c * 16));
        }
        for (GLuint c = 0; c < 3; ++c) {
            // Set in the shadow pass too, although its shader reads no normals: the arrays are
            // enabled in the mesh's vertex array and should point at real data.
            glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  (void*)(base + offsetof(InstanceData, normal) + c * 12));
        }
        const GLsizei count = static_cast<GLsizei>(b.count);
        if (b.mesh->indexed) {
            glDrawElementsInstanced(GL_TRIANGLES, b.mesh->count, GL_UNSIGNED_INT, nullptr, count);
        } else {
            glDrawArraysInstanced(GL_TRIANGLES, 0, b.mesh->count, count);
        }
        ++stats.drawCalls;
        if (shadowPass) ++stats.shadowDrawCalls;
        // 36 indices are 12 triangles; with 10 instances that makes 120.
        stats.triangles += b.mesh->count / 3 * count;
    }

    // ---- Shadow pass -----------------------------------------------------------------

    struct ShadowSetup {
        // Stays false on each early return of shadowPass, and the world shader then treats the sun
        // as unblocked.
        bool enabled = false;
        GLuint map = 0;  // the depth texture the world reads
        mat4 viewProjection{1.0f};
        // In world units: how far a point is moved along its normal before its depth is looked up.
        float normalOffset = 0.0f;
    };

    // Fits one map to the first view and draws its casters. The part of the view near the camera
    // is boxed as seen from the sun, items beside that box are dropped, and the map covers what
    // casters and view have in common. The other views read the same map.
    ShadowSetup shadowPass(const RenderFrame& frame, const Material& fallback) {
        ShadowSetup setup;
        if (mapSize <= 0 || frame.views.empty()) return setup;
        const RenderView& main = frame.views.front();
        const vec3 dir = glm::normalize(frame.sunDirection);
        // A direction of zero length cannot be normalised and comes out as not a number; there is
        // then no shadow.
        if (!std::isfinite(dir.x)) return setup;
        // lookAt needs an up vector that is not parallel to the direction, so a sun nearly
        // overhead takes z instead of y.
        const vec3 up = std::abs(dir.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0);
        // Looks from the origin. The projection is orthographic, so the place does not matter; its
        // near and far ends are fitted below.
        const mat4 lightView = glm::lookAt(vec3(0.0f), dir, up);

        // The slice of the main view that shadows fall in, seen from the sun.
        const mat4 inv = glm::inverse(main.projection * main.view);
        vec3 sliceMin(kFloatMax), sliceMax(-kFloatMax);
        for (int i = 0; i < 4; ++i) {
            // The two low bits of i pick the corner: 0 is bottom left, 1 bottom right, 2 top left
            // and 3 top right.
            const vec2 ndc(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f);
            vec4 n = inv * vec4(ndc, -1.0f, 1.0f);
            vec4 f = inv * vec4(ndc, 1.0f, 1.0f);
            const vec3 nearP = vec3(n) / n.w;
            vec3 farP = vec3(f) / f.w;
            const float len = glm::length(farP - nearP);
            // A projection without a far end can give an endless ray, which is skipped. If that
            // happens to all four corners, the slice stays inside out, no item overlaps it, and
            // there is no shadow.
            if (!std::isfinite(len)) continue;
            // Shortens the corner ray to the shadow distance, which keeps the map's texels small:
            // with a limit of 50, a ray of 200 is cut to a quarter.
            if (len > options.shadowDistance) {
                farP = nearP + (farP - nearP) * (options.shadowDistance / len);
            }
            for (const vec3& p : {nearP, farP}) {
                const vec3 l = vec3(lightView * vec4(p, 1.0f));
                sliceMin = glm::min(sliceMin, l);
                sliceMax = glm::max(sliceMax, l);
            }
        }

        std::vector<Visible> casters;
        vec3 castMin(kFloatMax), castMax(-kFloatMax);
        float zMin = kFloatMax, zMax = -kFloatMax;
        for (const DrawItem& item : frame.items) {
            if (!item.mesh || !inMask(main.cullingMask, item.layer)) continue;
            MeshEntry* e = meshEntry(*item.mesh);
            if (!e) continue;
            vec3 c, ext;
            worldBox(item.model, e->boundsMin, e->boundsMax, c, ext);
            vec3 lmin(kFloatMax), lmax(-kFloatMax);
            // The bits of k choose the sign on each axis, which gives the eight corners of the
            // world box.
            for (int k = 0; k < 8; ++k) {
                const vec3 corner = c + ext * vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
                const vec3 l = vec3(lightView * vec4(corner, 1.0f));
                lmin = glm::min(lmin, l);
                lmax = glm::max(lmax, l);
            }
            // Tests just the two axes across the light. An item between the sun and the view lies
            // outside the slice in depth, yet its shadow falls into it.
            if (lmax.x < sliceMin.x || lmin.x > sliceMax.x || lmax.y < sliceMin.y ||
                lmin.y > sliceMax.y) {
                continue;
            }
            // Receivers widen the depth range too, so that a ground that casts
            // nothing still reads the map.
            zMin = std::min(zMin, lmin.z);
            zMax = std::max(zMax, lmax.z);
            // Placed after the depth range has grown, so that receivers count in it, and before
            // the casters' box, which they must not widen.
            if (!item.castsShadow) continue;
            castMin = glm::min(castMin, lmin);
            castMax = glm::max(castMax, lmax);
            casters.push_back({e, item.material ? item.material : &fallback, &item.model, 0.0f});
        }
        if (casters.empty()) return setup;
        // Takes the area that casters and view share: no shadow starts outside the casters' box,
        // and none outside the slice is wanted. A smaller area means finer texels.
        const vec2 lo = glm::max(vec2(castMin), vec2(sliceMin));
        const vec2 hi = glm::min(vec2(castMax), vec2(sliceMax));
        // With nothing in common there is no valid projection to build.
        if (lo.x >= hi.x || lo.y >= hi.y) return setup;
        const float margin = 0.5f;
        // The light looks along its negative z, so near and far are the negated maximum and
        // minimum. For z from -30 to -5 they are 4.5 and 30.5 with the margin.
        const mat4 lightProjection = glm::ortho(lo.x - margin, hi.x + margin, lo.y - margin,
                                                hi.y + margin, -zMax - margin, -zMin + margin);
        setup.viewProjection = lightProjection * lightView;
        // World size of one texel on the longer side: 40 units over 2048 texels is about 0.02.
        // Moving the lookup by one and a half of these keeps a surface from shading itself.
        const float texel = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(mapSize);
        setup.normalOffset = texel * 1.5f;
        setup.enabled = true;

        // One batch per mesh: the shadow pass does not care about materials.
        for (Visible& v : casters) v.material = nullptr;
        // Casters drawn exactly as in the last frame are still; while the
        // light's view holds and the still ones stay the same, their depths
        // are copied from the last time they were drawn and only the moving
        // ones are drawn over them. Depths are the same whichever goes first.
        std::unordered_set<uint64_t> now;
        now.reserve(casters.size());
        std::vector<Visible> still, moving;
        // A change of the light's view or of the map's size makes kept depths useless, so both go
        // into the key.
        const uint64_t lightKey =
            matrixKey(setup.viewProjection) ^ static_cast<uint64_t>(shadowSize);
        // Becomes the name of the still set under this light. Keys are added up, so the order of
        // the items in the frame does not matter.
        uint64_t stillSum = lightKey;
        for (const Visible& v : casters) {
            const uint64_t k = casterKey(v.mesh, *v.model);
            now.insert(k);
            // A caster that stops counts as still from the second frame in its new place.
            if (lastCasters.count(k)) {
                still.push_back(v);
                stillSum += k * 0x9E3779B97F4A7C15ull;
            } else {
                moving.push_back(v);
            }
        }
        // Swapped after the loop, which needed the previous frame's set for its comparison.
        lastCasters.swap(now);
        // Read before the next line overwrites the value it compares with.
        const bool lightHeld = lightKey == lastLightKey;
        lastLightKey = lightKey;
        // 0 is reserved for nothing kept, so a real sum of 0 has to become another number.
        if (stillSum == 0) stillSum = 1;

        // Sets up drawing into one of the two maps but does not clear it, since the moving casters
        // go over depths copied in before.
        auto begin = [&](GLuint target) {
            glBindFramebuffer(GL_FRAMEBUFFER, target);
            glViewport(0, 0, shadowSize, shadowSize);
            // A depth clear obeys this mask, so it must be on before glClear.
            glDepthMask(GL_TRUE);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes the stored depths away from the sun, more so on steep faces, against surfaces
            // shading themselves through rounding.
            glPolygonOffset(1.5f, 2.0f);
            shadow.use();
            setUniform(shadowViewProjection, setup.viewProjection);
        };
        auto drawAll = [&](const std::vector<Visible>& list) {
            for (const Batch& b : makeBatches(list, false)) drawBatch(b, true);
        };
        setup.map = shadowTexture;
        // For a scene at rest, the first frame draws everything here, the second finds the light
        // held and fills the still map, and from the third on that map is reused. An unchanged
        // light is needed for both later steps.
        if (!lightHeld) {
            // The view turns or the board grows: no frame to reuse, draw all at once.
            stillKey = 0;
            begin(shadowFbo);
            glClear(GL_DEPTH_BUFFER_BIT);
            drawAll(casters);
        } else {
            // The still set changed, as when a caster starts or stops moving, so the kept map is
            // drawn once more for the new set.
            if (stillKey != stillSum) {
                begin(stillFbo);
                glClear(GL_DEPTH_BUFFER_BIT);
                drawAll(still);
                stillKey = stillSum;
            } else {
                ++stats.stillShadowReuses;
            }
            if (moving.empty()) {
                // Nothing moves (a board waiting for its player): the kept
                // depths are the whole map, read as they are, with no copy.
                setup.map = stillTexture;
            } else {
                // Copies the still depths so that the moving casters can be added without spoiling
                // the kept map. Depths can be copied only between equal formats and without
                // scaling, which both maps satisfy.
                glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
                glBlitFramebuffer(0, 0, shadowSize, shadowSize, 0, 0, shadowSize, shadowSize,
                                  GL_DEPTH_BUFFER_BIT, GL_NEAREST);
                begin(shadowFbo);
                drawAll(moving);
            }
        }
        // Left on, it would shift the depths of the world's own surfaces as well.
        glDisable(GL_POLYGON_OFFSET_FILL);
        return setup;
    }

    // ---- Views ---------------------------------------------------------------------

    // Drawn after the opaque items, on the far plane: only the pixels they left
    // open are shaded, not the whole screen under the board.
    void drawSky(const RenderFrame& frame, const RenderView& view) {
        glEnable(GL_DEPTH_TEST);
        // The sky's depth equals the cleared depth, so a strict less-than test would reject it
        // everywhere.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        sky.use();
        setUniform(su.inverseViewProjection, glm::inverse(view.projection * view.view));
        setUniform(su.top, frame.skyTop);
        setUniform(su.horizon, frame.skyHorizon);
        // Below the horizon the sky takes the fog's colour, so distant ground fades into it.
        setUniform(su.below, frame.fogColor);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
    }

    void drawView(const RenderFrame& frame, const RenderView& view, bool first,
                  const ShadowSetup& shadows, const Material& fallback) {
        const mat4 viewProjection = view.projection * view.view;
        // The colour is not cleared here even for a clearing view: drawSky later paints the pixels
        // that its opaque items leave open.
        if (view.clear) {
            glClear(GL_DEPTH_BUFFER_BIT);
        } else {
            // An overlay camera keeps the colour below it but not its depths,
            // which belong to another projection.
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
        }

        const auto planes = frustumPlanes(viewProjection);
        // The third row of the view matrix is the camera's backward axis in world space, so its
        // negative points forward.
        const vec3 axis = -vec3(glm::transpose(view.view)[2]);  // camera forward in world space
        std::vector<Visible> opaque, blended;
        for (const DrawItem& item : frame.items) {
            if (!item.mesh) continue;
            if (!inMask(view.cullingMask, item.layer)) {
                ++stats.itemsCulled;
                continue;
            }
            MeshEntry* e = meshEntry(*item.mesh);
            // A mesh without anything to draw is passed over and not counted as culled.
            if (!e) continue;
            vec3 c, ext;
            worldBox(item.model, e->boundsMin, e->boundsMax, c, ext);
            if (boxOutside(planes, c, ext)) {
                ++stats.itemsCulled;
                continue;
            }
            const Material* m = item.material ? item.material : &fallback;
            // The depth is that of the box's centre, so large blended items are ordered by their
            // middles, not by their nearest points.
            const Visible v{e, m, &item.model, glm::dot(c - view.eye, axis)};
            (m->transparent() ? blended : opaque).push_back(v);
        }
        stats.itemsDrawn += static_cast<int>(opaque.size() + blended.size());

        world.use();
        setUniform(wu.viewProjection, viewProjection);
        // The frame gives the way the light travels, while the shader wants the way back to the
        // sun.
        setUniform(wu.toSun, -glm::normalize(frame.sunDirection));
        setUniform(wu.sunColor, frame.sunColor);
        setUniform(wu.ambient, frame.ambient);
        setUniform(wu.eye, view.eye);
        setUniform(wu.fogColor, frame.fogColor);
        // Fog from 20 to 70 is sent as (20, 0.02), so at distance 45 the shader gets 25 x 0.02 =
        // 0.5. The lower bound avoids a division by zero when start and end are equal.
        setUniform(wu.fogRange,
                   vec2(frame.fogStart, 1.0f / std::max(frame.fogEnd - frame.fogStart, 0.0001f)));
        glUniform1i(wu.texture, 0);
        // Set even without shadows. Samplers start out at unit 0, and the GL refuses a draw in
        // which two samplers of different kinds share a unit.
        glUniform1i(wu.shadowMap, 1);
        glUniform1i(wu.shadows, shadows.enabled ? 1 : 0);
        setUniform(wu.lightViewProjection, shadows.viewProjection);
        glUniform1f(wu.normalOffset, shadows.normalOffset);
        // shadowSize is 0 while no map exists, hence the lower bound of 1.
        setUniform(wu.shadowTexel, vec2(1.0f / static_cast<float>(std::max(shadowSize, 1))));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows.enabled ? shadows.map : shadowTexture);
        // Back to unit 0, because bindTexture works on whichever unit is active.
        glActiveTexture(GL_TEXTURE0);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glUniform1i(wu.frontOnly, 0);
        drawWorldList(opaque, false);
        // The sky comes before the blended items, so that they blend over it rather than over the
        // clear colour.
        if (view.clear) {
            drawSky(frame, view);
            // drawSky changed the program, and the uniforms set next belong to the world's.
            world.use();
        }

        // Farthest first, as blending needs. The sort is stable, so items at equal depth keep the
        // frame's order and do not swap from one frame to the next.
        std::stable_sort(blended.begin(), blended.end(),
                         [](const Visible& a, const Visible& b) { return a.depth > b.depth; });
        glEnable(GL_BLEND);
        // Alpha has factors of its own so that the picture stays opaque: 0.5 over 1 gives 0.5 + 1
        // x 0.5 = 1, where the colour's factors would leave 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended items are hidden by opaque ones but do not hide each other.
        glDepthMask(GL_FALSE);
        glUniform1i(wu.frontOnly, 1);
        drawWorldList(blended, true);

        // World canvases and particles belong to the first view; the later views draw items alone.
        if (first) {
            drawWorldCanvases(frame, view, viewProjection, axis);
            drawParticles(frame, view, viewProjection, axis);
        }
        // The next view clears its depth, and the clear would do nothing with the mask off.
        glDepthMask(GL_TRUE);
    }

    void drawWorldList(const std::vector<Visible>& list, bool keepOrder) {
        if (list.empty()) return;
        // Starts as null, which no batch here has, so the first batch sets its material. Later
        // ones do so when it changes.
        const Material* bound = nullptr;
        for (const Batch& b : makeBatches(list, keepOrder)) {
            if (b.material != bound) {
                bound = b.material;
                setUniform(wu.tint, bound->color);
                glUniform1i(wu.unlit, bound->unlit ? 1 : 0);
                bindTexture(bound->texture.get(), wu.coverage);
            }
            drawBatch(b, false);
        }
    }

    // ---- Quads: interface, world canvases, particles ------------------------------------

    static void appendQuad(std::vector<UiVertex>& out, const UiQuad& q) {
        const vec2 fill(clamp01(q.radialFill), q.fillStart);
        out.push_back({q.min, q.uvMin, q.color, vec2(0, 0), fill});
        out.push_back(
            {vec2(q.max.x, q.min.y), vec2(q.uvMax.x, q.uvMin.y), q.color, vec2(1, 0), fill});
        out.push_back({q.max, q.uvMax, q.color, vec2(1, 1), fill});
        out.push_back(
            {vec2(q.min.x, q.max.y), vec2(q.uvMin.x, q.uvMax.y), q.color, vec2(0, 1), fill});
    }

    // Draws quads in order; runs that share a texture go in one call.
    void drawQuads(std::span<const UiQuad> quads, const mat4& transform) {
        uiVertices.clear();
        std::vector<std::pair<const Texture*, size_t>> runs;  // texture, quad count
        for (const UiQuad& q : quads) {
            // Quads that would show nothing are dropped here, so they neither cost a draw nor
            // break a run.
            if (q.radialFill <= 0.0f || q.color.a <= 0.0f) continue;
            // Textures A, A, B, A give three runs of 2, 1 and 1. The last A is not joined to the
            // first, since quads may overlap and their order decides which is on top.
            if (runs.empty() || runs.back().first != q.texture) runs.push_back({q.texture, 0});
            ++runs.back().second;
            appendQuad(uiVertices, q);
        }
        if (uiVertices.empty()) return;
        // Called before the vertex array is bound for drawing, because it may bind one itself.
        ensureQuadIndices(uiVertices.size() / 4);
        ui.use();
        setUniform(uiTransform, transform);
        glUniform1i(uiTexture, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)),
                     uiVertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        size_t first = 0;
        for (const auto& [texture, count] : runs) {
            bindTexture(texture, uiCoverage);
            // The offset is in bytes: a run that starts at quad 3 begins 18 indices in, at byte
            // 72.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT,
                           (void*)(first * 6 * sizeof(uint32_t)));
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(count * 2);
            first += count;
        }
    }

    void drawWorldCanvases(const RenderFrame& frame, const RenderView& view,
                           const mat4& viewProjection, const vec3& axis) {
        if (frame.worldUi.empty()) return;
        std::vector<const RenderFrame::WorldUi*> order;
        for (const auto& canvas : frame.worldUi) order.push_back(&canvas);
        // Ordered far to near by the canvas origin, which is the last column of its matrix.
        std::stable_sort(order.begin(), order.end(), [&](const auto* a, const auto* b) {
            return glm::dot(vec3(a->model[3]) - view.eye, axis) >
                   glm::dot(vec3(b->model[3]) - view.eye, axis);
        });
        // Canvases are hidden by the world in front of them. They write no depth, so quads in one
        // plane do not compete and simply cover each other in order.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        for (const auto* canvas : order) drawQuads(canvas->quads, viewProjection * canvas->model);
    }

    void drawParticles(const RenderFrame& frame, const RenderView& view, const mat4& viewProjection,
                       const vec3& axis) {
        if (frame.particles.empty()) return;
        std::vector<const ParticleSprite*> order;
        order.reserve(frame.particles.size());
        for (const ParticleSprite& p : frame.particles) {
            // Particles without size or opacity are left out before the sort.
            if (p.size > 0.0f && p.color.a > 0.0f) order.push_back(&p);
        }
        std::stable_sort(order.begin(), order.end(), [&](const auto* a, const auto* b) {
            return glm::dot(a->position - view.eye, axis) > glm::dot(b->position - view.eye, axis);
        });
        if (order.empty()) return;
        particleVertices.clear();
        for (const ParticleSprite* p : order) {
            for (const vec2 corner : {vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, 1)}) {
                particleVertices.push_back({p->position, corner, p->size, p->color});
            }
        }
        ensureQuadIndices(order.size());
        // The first two rows of the view matrix are the camera's right and up axes in world space.
        const glm::mat4 t = glm::transpose(view.view);
        particle.use();
        setUniform(pu.viewProjection, viewProjection);
        setUniform(pu.cameraRight, vec3(t[0]));
        setUniform(pu.cameraUp, vec3(t[1]));
        setUniform(pu.eye, view.eye);
        setUniform(pu.fogColor, frame.fogColor);
        // Start and end as they are: this shader does its own division.
        setUniform(pu.fogRange, vec2(frame.fogStart, frame.fogEnd));
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(particleVertices.size() * sizeof(ParticleVertex)),
                     particleVertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        // One call suffices, as particles have no textures to change between them.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(order.size() * 6), GL_UNSIGNED_INT,
                       nullptr);
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(order.size() * 2);
    }

    // ---- The frame -------------------------------------------------------------------

    // The last interface quad that hides all that is drawn before it: plain,
    // opaque, whole and over the whole picture (blending an alpha of 1 leaves
    // nothing of what is below). frame.ui.size() when there is none.
    size_t coverIndex(const RenderFrame& frame) const {
        // Goes from the top quad down, with a counter that stops at 0 without going below it. For
        // a panel, a cover and a button the answer is 1. A textured quad does not count, as its
        // texels might let something through.
        for (size_t i = frame.ui.size(); i-- > 0;) {
            const UiQuad& q = frame.ui[i];
            if (!q.texture && q.color.a >= 1.0f && q.radialFill >= 1.0f && q.min.x <= 0.0f &&
                q.min.y <= 0.0f && q.max.x >= static_cast<float>(width) &&
                q.max.y >= static_cast<float>(height)) {
                return i;
            }
        }
        return frame.ui.size();
    }

    // Whether the last frame's picture goes out through the smoothing pass.
    bool smoothedOut() const {
        // A frame drawn from a cover up lies in `fbo` as it is and goes out by a plain copy.
        return smoothing && !coverOnly;
    }

    // Draws one frame into the renderer's own targets; nothing reaches the screen until present.
    // The shadow map comes first, then the views, then the interface over them.
    void draw(const RenderFrame& frame) {
        if (frame.width <= 0 || frame.height <= 0) {
            throw std::invalid_argument("cannot draw a frame of " + std::to_string(frame.width) +
                                        " x " + std::to_string(frame.height) + " pixels");
        }
        // Raised before anything looks up a mesh or texture, as entries are stamped with this
        // number.
        ++frameNumber;
        stats = RenderStats{};
        ensureTargets(frame.width, frame.height);

        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        // A first frame under a cover (the start screen) is drawn from the
        // cover up, unsmoothed: the picture is the same, and it comes before
        // the world's shaders are made, most of a first start's wait (on a
        // software rasteriser each is compiled at its first draw). The next
        // frame, still under the cover, draws everything.
        const size_t cover = frameNumber == 1 ? coverIndex(frame) : frame.ui.size();
        coverOnly = cover < frame.ui.size();
        ShadowSetup shadows;
        if (!coverOnly) {
            ensureShadowMap();  // made before any target is bound: it binds its own
            // Binds framebuffers of its own, so the picture's target is bound after it.
            shadows = shadowPass(frame, fallback);
        }

        glBindFramebuffer(GL_FRAMEBUFFER, samples ? msFbo : fbo);
        glViewport(0, 0, width, height);
        // Both the clear below and the first view's depths need the mask on.
        glDepthMask(GL_TRUE);
        glClearColor(frame.skyHorizon.r, frame.skyHorizon.g, frame.skyHorizon.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (size_t i = 0; !coverOnly && i < frame.views.size(); ++i) {
            drawView(frame, frame.views[i], i == 0, shadows, fallback);
        }

        // The interface, in screen pixels with the origin at the bottom-left.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Starts at the cover quad itself when there is one, otherwise at the first quad.
        drawQuads(std::span<const UiQuad>(frame.ui).subspan(coverOnly ? cover : 0),
                  glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height)));
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);

        // The depths are done with; the colour waits for present or read-back.
        glBindFramebuffer(GL_FRAMEBUFFER, samples ? msFbo : fbo);
        invalidate(GL_FRAMEBUFFER, {GL_DEPTH_ATTACHMENT});
        // A new picture is in place, so copies resolved or smoothed from the last one no longer
        // count.
        resolved = false;
        smoothed = false;
        // The moving map is cleared or copied over whole before its next use. The still map is
        // left alone, since later frames may read it.
        if (shadows.enabled) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            invalidate(GL_FRAMEBUFFER, {GL_DEPTH_ATTACHMENT});
        }
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        evictUnused();
    }
};

GlRenderer::GlRenderer(RendererOptions options) : impl_(std::make_unique<Impl>(options)) {}
GlRenderer::~GlRenderer() = default;

void GlRenderer::draw(const RenderFrame& frame) {
    impl_->draw(frame);
}

// Copies the last picture into a framebuffer of the caller's, scaled if the sizes differ. It may
// be called again for the same picture.
void GlRenderer::present(unsigned framebuffer, int width, int height) const {
    Impl& r = *impl_;
    // Does nothing before the first draw or for an empty target.
    if (!r.fbo || width <= 0 || height <= 0) return;
    const bool same = width == r.width && height == r.height;
    if (r.smoothedOut()) {
        // Same size: smoothed straight into the target, the pass is the copy.
        if (same) {
            r.smoothInto(framebuffer);
            return;
        }
        r.smoothForReading();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, r.smoothFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glBlitFramebuffer(0, 0, r.width, r.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        return;
    }
    // Same size: the multisampled picture resolves straight into the target,
    // one pass instead of a resolve and a copy. Scaled: resolve, then scale.
    if (!same) r.resolve();
    // When readPixels has already resolved this picture, the plain copy is used in place of a
    // second resolve.
    const bool direct = r.samples && !r.resolved;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, direct ? r.msFbo : r.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // The multisampled source is used just when the sizes agree, as the GL does not scale while
    // resolving.
    glBlitFramebuffer(0, 0, r.width, r.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    // The caller's framebuffer is left bound for both drawing and reading.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

// Returns the last picture as RGBA with the top row first, at the size it was drawn; an empty
// image when nothing was drawn yet. The call waits for the GL to finish the picture.
PixelImage GlRenderer::readPixels() const {
    PixelImage image;
    if (!impl_->fbo) return image;
    impl_->resolve();
    const bool smoothed = impl_->smoothedOut();
    // Gives the pixels the same smoothing that present shows.
    if (smoothed) impl_->smoothForReading();
    image.width = impl_->width;
    image.height = impl_->height;
    const size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(image.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, smoothed ? impl_->smoothFbo : impl_->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    image.rgba.resize(bottomUp.size());
    // The GL delivers the bottom row first, so rows are copied in reverse: of three rows, row 0 of
    // the image comes from row 2.
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(image.height - 1 - y) * row, row);
    }
    return image;
}

// Blocks until the GL has carried out the commands given so far.
void GlRenderer::finish() const {
    glFinish();
}

// Refers to the live record, which the next draw resets; copy it to keep the numbers.
const RenderStats& GlRenderer::stats() const {
    return impl_->stats;
}
// The count in use after the GL's limit was applied, which may be lower than the one asked for.
int GlRenderer::msaaSamples() const {
    return impl_->samples;
}
// Tells how the renderer is set up; a first frame under a cover goes out unsmoothed even when this
// is true.
bool GlRenderer::edgeSmoothing() const {
    return impl_->smoothing;
}
int GlRenderer::shadowTaps() const {
    return impl_->taps;
}
int GlRenderer::shadowMapSize() const {
    return impl_->mapSize;
}
bool GlRenderer::softwareRasteriser() const {
    return impl_->software;
}
const ProgramCacheCounts& GlRenderer::programCacheCounts() const {
    return impl_->programCache.counts();
}
// Counts meshes met but never uploaded too, such as those that were culled.
size_t GlRenderer::cachedMeshes() const {
    return impl_->meshes.size();
}
// The built-in white texture is not counted.
size_t GlRenderer::cachedTextures() const {
    return impl_->textures.size();
}

}  // namespace eng
