// Shader compilation with one preamble for both stages; see gl.h.
#include "app/desktop/gl.h"

#include "engine/core/log.h"

#include <vector>

namespace recess::desktop {

namespace {
// GL 3.3 core; "#version 300 es" with "precision highp float;" is the phone preamble.
constexpr const char* kPreamble = "#version 330 core\n";

// Returns the shader object, or 0 after logging the driver's message and deleting the failed
// object. The preamble is prepended because GLSL wants its version line first, so a body must not
// bring one.
GLuint compile(GLenum type, const std::string& body, const char* label) {
  const std::string src = std::string(kPreamble) + body;
  const char* text = src.c_str();
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed char, so buf.data() is still a valid, empty string when the driver
    // reports a log length of 0.
    std::vector<char> buf(static_cast<std::size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, buf.data());
    log::error(std::string("shader ") + label + " does not compile: " + buf.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GLuint make_program(const std::string& vertex, const std::string& fragment, const char* label) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex, label);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, label);
  // Tested after both stages have compiled, so one run logs the errors of both.
  if (!vs || !fs) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // A shader still attached is merely marked here; GL frees it together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[1024] = {};
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    log::error(std::string("shader ") + label + " does not link: " + buf);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Gives -1 for a name the linked program does not use, and glUniform calls ignore -1, so callers
// may set a uniform that one program lacks.
GLint uniform(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace recess::desktop
