// The point sprite program and buffer; see particle_pass.h.
#include "app/render/particle_pass.h"

#include "app/render/shader.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>

namespace recess::render {

// The names stay 0 until init() creates them, so a pass that was never initialised makes no GL
// calls here.
ParticlePass::~ParticlePass() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (program_) glDeleteProgram(program_);
}

bool ParticlePass::init() {
  program_ = make_program("point.vert", "point.frag", "points");
  if (!program_) return false;
  u_view_proj_ = glGetUniformLocation(program_, "u_view_proj");
  u_scale_ = glGetUniformLocation(program_, "u_scale");
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  // Must be bound before the attribute pointers below: each one records the buffer bound at that
  // moment into the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto ps = static_cast<GLsizei>(sizeof(PointVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<const void*>(offsetof(PointVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<const void*>(offsetof(PointVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<const void*>(offsetof(PointVertex, size)));
  glBindVertexArray(0);
#ifndef __EMSCRIPTEN__
  // Point sizes from the vertex shader are always on in OpenGL ES; desktop GL needs the switch.
  if (epoxy_is_desktop_gl()) glEnable(GL_PROGRAM_POINT_SIZE);
#endif
  return true;
}

void ParticlePass::draw(const std::vector<ParticleSimulation::Point>& points, const Mat4& view_proj,
                        float viewport_h, float proj_y) {
  if (points.empty()) return;
  vertices_.clear();
  for (const auto& p : points) vertices_.push_back({p.position, {p.color.r, p.color.g, p.color.b, p.color.a}, p.size});
  glUseProgram(program_);
  glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
  // Pixels per metre at clip w = 1: a height of 960 and proj_y of 2 give 960, so 0.1 m spans 96
  // pixels there.
  glUniform1f(u_scale_, viewport_h * proj_y * 0.5f);
  glEnable(GL_DEPTH_TEST);
  // Particles are hidden by the scene but never hide one another. The mask stays off on return,
  // and Renderer::draw turns it back on.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBindVertexArray(vao_);
  // The vertex array does not keep this binding, and the upload below needs it.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Respecifies the whole store, so it fits any count while the recorded attribute pointers stay
  // valid.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(PointVertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
}

}  // namespace recess::render
