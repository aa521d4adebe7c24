// Particles as round point sprites, sized in metres and depth tested without writing depth.
#pragma once

#include "app/render/gl.h"

#include "engine/fx/particle_simulation.h"

#include <vector>

namespace recess::render {

class ParticlePass {
 public:
  ParticlePass() = default;
  ~ParticlePass();
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;

  bool init();  // needs a current GL context; false when the shaders do not build
  // viewport_h: pixels of the target's height; proj_y: the projection's [1][1].
  void draw(const std::vector<ParticleSimulation::Point>& points, const Mat4& view_proj,
            float viewport_h, float proj_y);

 private:
  struct PointVertex {
    Vec3 position;
    Vec4 color;
    float size;
  };
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint u_view_proj_ = -1, u_scale_ = -1;
  std::vector<PointVertex> vertices_;
};

}  // namespace recess::render
