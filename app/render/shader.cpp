// Shader compilation with the preamble of the current context; see shader.h.
#include "app/render/shader.h"

#include "engine/core/log.h"

#include <vector>

namespace recess::render {

namespace {

// Turns a pair of named shader sources into a linked program that suits the current context.
// make_program() looks up both texts, puts the preamble and defines in front, compiles each stage
// and links them. A failure at any step is logged under the caller's label, frees what was made so
// far and comes back as 0.
bool context_is_desktop_gl() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

GLuint compile(GLenum type, const std::string& src, const char* label) {
  const char* text = src.c_str();
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte, so an empty log still reads as a terminated string.
    std::vector<char> buf(static_cast<std::size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, buf.data());
    log::error(std::string("shader ") + label + " does not compile: " + buf.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// ES gives fragment floats and shadow samplers no default precision, so shaders using them would
// not compile without these statements.
std::string shader_preamble(bool desktop_gl) {
  if (desktop_gl) return "#version 330 core\n";
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
         "precision highp sampler2DShadow;\n";
}

GLuint make_program(std::string_view vertex, std::string_view fragment, const char* label,
                    const std::string& defines) {
  const char* vs_text = shader_source(vertex);
  const char* fs_text = shader_source(fragment);
  if (!vs_text || !fs_text) {
    log::error(std::string("shader ") + label + ": no source " +
               std::string(vs_text ? fragment : vertex));
    return 0;
  }
  // GLSL wants #version ahead of everything else, so defines follow it; they run straight into the
  // source and must end in a newline.
  const std::string head = shader_preamble(context_is_desktop_gl()) + defines;
  GLuint vs = compile(GL_VERTEX_SHADER, head + vs_text, label);
  GLuint fs = compile(GL_FRAGMENT_SHADER, head + fs_text, label);
  // Both stages have been compiled by now, so errors in either are logged in one go.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; they go when the program does.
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

}  // namespace recess::render
