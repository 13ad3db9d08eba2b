#pragma once

#include <string>
#include <string_view>

#include "engine/platform/gl_api.h"

namespace eng {

// A linked shader program. Sources are written once in the language subset
// that GLSL 3.30 core and GLSL ES 3.00 share; the version line is prepended
// here, so the same passes run on desktop GL and on GLES 3.
class GlProgram {
  public:
    GlProgram() = default;
    GlProgram(std::string_view name, std::string_view vertex, std::string_view fragment);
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
