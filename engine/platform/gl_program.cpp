/*
 * Builds GL programs from source and, where the driver allows, keeps the linked binaries on disk
 * for later starts. GlProgramCache decides whether binaries can be used and names a file by
 * hashing the driver, the program's name, the headers and both sources. GlProgram tries that file
 * first; if it is missing, damaged or refused, it compiles and links as usual and then writes a
 * new one. Trouble with the cache costs a compile, while a shader that fails to compile or link
 * throws. A GL context must be current throughout.
 */
#include "engine/platform/gl_program.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/platform/platform_error.h"

namespace eng {

namespace {

// GLSL wants #version ahead of any other code, so the sources passed in must not bring their own.
// GLES fragment shaders have no default precision for floats or for sampler2DShadow, hence the
// extra lines.
std::string header(bool fragment) {
    if (glIsEs()) {
        return fragment
                   ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
                   : "#version 300 es\nprecision highp float;\n";
    }
    return "#version 330 core\n";
}

GLuint compile(std::string_view name, GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so that log.data() is a terminated string even when the driver
        // has no log to give.
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw PlatformError("shader " + std::string(name) +
                            (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                            " does not compile: " + log.data());
    }
    return shader;
}

// `h` lets a hash carry on from an earlier one, which is how fileFor chains several texts into one
// value.
uint64_t fnv1a(const void* data, size_t bytes, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

uint64_t fnv1a(std::string_view text, uint64_t h) {
    h = fnv1a(text.data(), text.size(), h);
    return (h ^ 0xFFu) * 1099511628211ull;  // a separator, so "ab","c" differs from "a","bc"
}

// Makes a name fit for a file name: "sky/box 2" becomes "sky_box_2". The result never contains
// '-', which writeBinary relies on when it looks for older files.
std::string safeName(std::string_view name) {
    std::string out;
    for (char c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        out.push_back(plain ? c : '_');
    }
    return out;
}

#ifndef __EMSCRIPTEN__
// The file: a tag, the layout's version, the driver's binary format, the
// payload's length and checksum, then the payload.
constexpr char kTag[4] = {'S', 'T', 'P', 'B'};
constexpr uint32_t kLayout = 1;
struct FileHead {
    char tag[4];
    uint32_t layout;
    uint32_t format;
    uint32_t length;
    uint64_t checksum;
};
// Four 4-byte fields and one of 8 bytes make 24, so there is no padding. The struct is written and
// read as raw bytes; a change to its fields needs a new `kLayout` so that old files are turned
// away.
static_assert(sizeof(FileHead) == 24);

// The binary kept in `file`, when it is whole: its format and bytes.
bool readBinary(const std::filesystem::path& file, GLenum& format, std::vector<char>& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    FileHead head{};
    if (!in.read(reinterpret_cast<char*>(&head), sizeof head)) return false;
    if (std::memcmp(head.tag, kTag, sizeof kTag) != 0 || head.layout != kLayout) return false;
    // Checked before the resize, since a damaged header could otherwise ask for almost 4 GiB. The
    // limit is 64 MiB.
    if (head.length == 0 || head.length > (64u << 20)) return false;
    bytes.resize(head.length);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
    if (in.peek() != std::char_traits<char>::eof()) return false;  // longer than it says
    if (fnv1a(bytes.data(), bytes.size()) != head.checksum) return false;
    // Set only once the checks have passed; on failure `bytes` may still hold part of a file.
    format = head.format;
    return true;
}

// Written beside, then renamed over: a reader never sees half a file. Other
// binaries of the same program (older sources or drivers) are removed.
bool writeBinary(const std::filesystem::path& file, std::string_view name, GLenum format,
                 const std::vector<char>& bytes) {
    // The error_code overloads turn file system failures into a plain false instead of an
    // exception.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return false;
    // Named after the process too: two copies of the game starting at once
    // each write their own.
    const std::filesystem::path temp = file.string() + "." + std::to_string(getpid()) + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        FileHead head{};
        std::memcpy(head.tag, kTag, sizeof kTag);
        head.layout = kLayout;
        head.format = format;
        head.length = static_cast<uint32_t>(bytes.size());
        head.checksum = fnv1a(bytes.data(), bytes.size());
        out.write(reinterpret_cast<const char*>(&head), sizeof head);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing here brings out write errors, such as a full disk, that the stream's destructor
        // would swallow. The enclosing block then closes the file before it is renamed.
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    // The dash ends the name, so cleaning up after "sky" matches "sky-" files but leaves
    // "sky_box-" files alone.
    const std::string prefix = safeName(name) + "-";
    std::filesystem::directory_iterator it(file.parent_path(), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::filesystem::path& other = it->path();
        if (other != file && other.filename().string().rfind(prefix, 0) == 0 &&
            other.extension() == ".bin") {
            // Kept apart from `ec`, which would end the loop if one old file could not be removed.
            std::error_code ignored;
            std::filesystem::remove(other, ignored);
        }
    }
    return true;
}

std::string glString(GLenum which) {
    const auto* s = reinterpret_cast<const char*>(glGetString(which));
    // glGetString returns null on an error, and a std::string must not be built from null.
    return s ? s : "";
}
#endif

}  // namespace

bool glIsEs() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return !epoxy_is_desktop_gl();
#endif
}

GlProgramCache::GlProgramCache(std::filesystem::path folder) : folder_(std::move(folder)) {
#ifndef __EMSCRIPTEN__
    if (folder_.empty()) return;
    // Program binaries are core in GLES 3.0 and desktop GL 4.1, and an extension before that. A
    // driver may offer the calls and still support no format, so the count is asked for too.
    const bool api =
        glIsEs() ? epoxy_gl_version() >= 30
                 : epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary");
    GLint formats = 0;
    if (api) glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    enabled_ = api && formats > 0;
    counts_.enabled = enabled_;
    // Part of the hash, so a driver update leads to a new file name and not to a stale binary.
    driver_ = glString(GL_VENDOR) + "\n" + glString(GL_RENDERER) + "\n" + glString(GL_VERSION);
#endif
}

std::filesystem::path GlProgramCache::fileFor(std::string_view name, std::string_view vertex,
                                              std::string_view fragment) const {
    uint64_t h = fnv1a(driver_, 1469598103934665603ull);
    h = fnv1a(name, h);
    h = fnv1a(header(false), h);
    h = fnv1a(vertex, h);
    h = fnv1a(header(true), h);
    h = fnv1a(fragment, h);
    static const char* digits = "0123456789abcdef";
    std::string hex(16, '0');
    // Fills from the right, lowest four bits first: a hash of 0x2f gives fourteen zeros and then
    // "2f".
    for (int i = 15; i >= 0; --i, h >>= 4) hex[static_cast<size_t>(i)] = digits[h & 15];
    return folder_ / (safeName(name) + "-" + hex + ".bin");
}

GlProgram::GlProgram(std::string_view name, std::string_view vertex, std::string_view fragment,
                     GlProgramCache* cache) {
#ifndef __EMSCRIPTEN__
    // Never enabled in the browser, which has no program binaries.
    const bool keep = cache && cache->enabled();
    std::filesystem::path file;
    if (keep) {
        file = cache->fileFor(name, vertex, fragment);
        GLenum format = 0;
        std::vector<char> bytes;
        if (readBinary(file, format, bytes)) {
            id_ = glCreateProgram();
            glProgramBinary(id_, format, bytes.data(), static_cast<GLsizei>(bytes.size()));
            GLint ok = 0;
            glGetProgramiv(id_, GL_LINK_STATUS, &ok);
            if (ok) {
                ++cache->counts_.loaded;
                return;
            }
            // Another driver's, or one this driver no longer takes. The error
            // it may have raised is not left for a later check to find.
            glDeleteProgram(id_);
            id_ = 0;
            // Bounded, because a context in a bad state may go on reporting errors for ever.
            for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
            }
            ++cache->counts_.refused;
        } else {
            std::error_code ec;
            // A file that is there but could not be used counts as refused; a missing one is just
            // a first run.
            if (std::filesystem::exists(file, ec)) ++cache->counts_.refused;
        }
    }
#endif
    const GLuint vs = compile(name, GL_VERTEX_SHADER, header(false) + std::string(vertex));
    const GLuint fs = compile(name, GL_FRAGMENT_SHADER, header(true) + std::string(fragment));
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
#ifndef __EMSCRIPTEN__
    // The hint takes effect at the next link, so it must come before glLinkProgram.
    if (keep) glProgramParameteri(id_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
    glLinkProgram(id_);
    // GL keeps a deleted shader alive while it is attached, so detaching first lets the deletes
    // below free both.
    glDetachShader(id_, vs);
    glDetachShader(id_, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(id_, length, nullptr, log.data());
        // The destructor does not run when a constructor throws, so the program is deleted by
        // hand.
        glDeleteProgram(id_);
        id_ = 0;
        throw PlatformError("shader " + std::string(name) + " does not link: " + log.data());
    }
    if (!cache) return;
    ++cache->counts_.compiled;
#ifndef __EMSCRIPTEN__
    if (!keep) return;
    // The program is ready by now; any failure from here on only means that no file is written.
    GLint length = 0;
    glGetProgramiv(id_, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> bytes(static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei got = 0;
    glGetProgramBinary(id_, length, &got, &format, bytes.data());
    if (got <= 0) return;
    // The driver may return fewer bytes than it announced, and just those belong in the file.
    bytes.resize(static_cast<size_t>(got));
    if (writeBinary(file, name, format, bytes)) ++cache->counts_.written;
#endif
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

// The source is left with id 0, which its destructor skips, so one object alone deletes the
// program.
GlProgram::GlProgram(GlProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    // Without this test, assigning a program to itself would delete it and keep the dead id.
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

}  // namespace eng
