#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/platform/gl_api.h"
#include "engine/platform/program_cache_counts.h"

namespace eng {

// Linked programs kept on disk as the driver's own binaries, so that a start
// after the first skips compiling and linking. A file's name holds the
// program's name and a hash of the driver (vendor, renderer, version) and of
// the full sources, so a new driver or a changed shader never meets an old
// binary. A file that is damaged, short or refused by the driver is ignored
// and written again; a folder that cannot be written only costs the compile.
// WebGL has no program binaries: there the cache keeps nothing.
class GlProgramCache {
  public:
    // An empty folder keeps nothing.
    explicit GlProgramCache(std::filesystem::path folder = {});

    // Whether binaries can be kept here: a folder was given and the current
    // context offers at least one binary format.
    bool enabled() const { return enabled_; }
    const std::filesystem::path& folder() const { return folder_; }
    const ProgramCacheCounts& counts() const { return counts_; }

    // The file a program of these sources is kept in.
    std::filesystem::path fileFor(std::string_view name, std::string_view vertex,
                                  std::string_view fragment) const;

  private:
    friend class GlProgram;
    std::filesystem::path folder_;
    std::string driver_;
    bool enabled_ = false;
    ProgramCacheCounts counts_;
};

// A linked shader program. Sources are written once in the language subset
// that GLSL 3.30 core and GLSL ES 3.00 share; the version line is prepended
// here, so the same passes run on desktop GL and on GLES 3.
class GlProgram {
  public:
    GlProgram() = default;
    // With a cache, the program is loaded from its binary when one is kept and
    // the driver takes it, else compiled and its binary kept.
    GlProgram(std::string_view name, std::string_view vertex, std::string_view fragment,
              GlProgramCache* cache = nullptr);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;

    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    void use() const { glUseProgram(id_); }

  private:
    GLuint id_ = 0;
};

// True when the current context is OpenGL ES.
bool glIsEs();

}  // namespace eng
