#include "engine/platform/gl_program.h"

#include <utility>
#include <vector>

#include "engine/platform/platform_error.h"

namespace eng {

namespace {

std::string header(bool fragment) {
    if (glIsEs()) {
        return fragment
                   ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
                   : "#version 300 es\nprecision highp float;\n";
    }
    return "#version 330 core\n";
}

GLuint compile(std::string_view name, GLenum stage, std::string_view body) {
    const std::string source = header(stage == GL_FRAGMENT_SHADER) + std::string(body);
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw PlatformError("shader " + std::string(name) +
                            (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                            " does not compile: " + log.data());
    }
    return shader;
}

}  // namespace

bool glIsEs() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return !epoxy_is_desktop_gl();
#endif
}

GlProgram::GlProgram(std::string_view name, std::string_view vertex, std::string_view fragment) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, vertex);
    const GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment);
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(id_, length, nullptr, log.data());
        glDeleteProgram(id_);
        id_ = 0;
        throw PlatformError("shader " + std::string(name) + " does not link: " + log.data());
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

}  // namespace eng
