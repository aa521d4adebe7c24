// Where the 3D pass draws: the window's framebuffer, or an offscreen one when the render scale
// is below 1, multisampling is on or the edge filter runs, resolved (scaled, or filtered) into
// the window afterwards.
// Limits: multisampled buffers resolve only into one of their own size, so they ignore the scale;
// a change not flagged expensive keeps the sample count the buffers were made with.
#pragma once

#include "app/render/gl.h"
#include "app/render/quality.h"

#include "engine/core/math.h"

namespace recess::render {

class SceneTarget {
 public:
  SceneTarget() = default;
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  ~SceneTarget();
  bool init();  // needs a current GL context; false when the edge filter's shaders do not build
  // Sizes the target for a w x h window and the plan.
  void ensure(int w, int h, const RenderPlan& q);
  bool offscreen() const { return offscreen_; }
  int width(int window_w) const { return offscreen_ ? w_ : window_w; }
  int height(int window_h) const { return offscreen_ ? h_ : window_h; }
  void bind(int window_w, int window_h);
  // Copies the offscreen picture into the window's framebuffer (nothing when drawn there). The
  // edge filter runs only inside `filter_lo`..`filter_hi` (normalized device coordinates), the
  // rest is copied as it is.
  void resolve(int window_w, int window_h, Vec2 filter_lo = Vec2{-1}, Vec2 filter_hi = Vec2{1});

 private:
  // Draws the bound program's one triangle over the window, sampling the offscreen colour.
  void draw_whole_window(int window_w, int window_h);
  // A multisampled target keeps its colour in a renderbuffer, any other in a texture the edge
  // filter can sample.
  GLuint fbo_ = 0, color_ = 0, color_tex_ = 0, depth_ = 0;
  int w_ = 0, h_ = 0, samples_ = 0;
  bool filter_ = false;
  GLuint filter_program_ = 0, filter_vao_ = 0;
  GLint u_scene_ = -1;
  GLuint upscale_program_ = 0;
  GLint u_upscale_scene_ = -1;
  bool offscreen_ = false;
  GLint max_samples_ = 0;
};

}  // namespace recess::render
