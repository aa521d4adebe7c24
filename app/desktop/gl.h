// Thin helpers over OpenGL through libepoxy: shader programs and the GLSL preamble. Everything
// here stays inside the OpenGL ES 3.0 subset of GL 3.3 core, so that the renderer ports to phones
// by changing the preamble alone.
// Limits: compile and link errors are logged and yield program 0 (draws then do nothing).
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace recess::desktop {

// Compiles and links a vertex and a fragment shader written without a #version line.
GLuint make_program(const std::string& vertex, const std::string& fragment, const char* label);
GLint uniform(GLuint program, const char* name);

}  // namespace recess::desktop
