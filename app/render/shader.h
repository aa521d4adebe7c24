// Shader programs from the sources in app/render/shaders (compiled into the program), one
// source for desktop GL 3.3 core and OpenGL ES 3.0 / WebGL2: the #version line and precision
// statements are chosen when the program is built, for the context that is current.
// Limits: compile and link errors are logged and yield program 0 (draws then do nothing).
#pragma once

#include "app/render/gl.h"

#include <string>
#include <string_view>

namespace recess::render {

// The text of a shader file without its .glsl suffix ("mesh.frag"), or null.
const char* shader_source(std::string_view name);
// The first lines every stage gets: "#version 330 core" on desktop GL, "#version 300 es" with
// precision statements on OpenGL ES.
std::string shader_preamble(bool desktop_gl);
// Builds a program from two shader files; `defines` goes between the preamble and the source.
GLuint make_program(std::string_view vertex, std::string_view fragment, const char* label,
                    const std::string& defines = {});

}  // namespace recess::render
