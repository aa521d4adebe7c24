// The offscreen 3D target; see scene_target.h.
#include "app/render/scene_target.h"

#include "app/render/shader.h"

#include "engine/core/log.h"
#include "engine/services/rendering_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace recess::render {

namespace {
// How the scaled picture reaches the window. In the browser WebGL runs through ANGLE, whose
// scaled blit on SwiftShader (Chromium's CPU rasterizer) is a slow copy of its own, while a
// filtered triangle is shaded on all its threads: about 10-20 ms less of its CPU time a frame
// at 780 x 1688. On the desktop the blit stays: Mesa's llvmpipe blits faster than it draws the
// triangle (a 1080 x 1920 frame took 30 ms with the triangle against 20 ms with the blit).
#ifdef __EMSCRIPTEN__
constexpr bool kDrawnUpscale = true;
#else
constexpr bool kDrawnUpscale = false;
#endif
}  // namespace

SceneTarget::~SceneTarget() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (color_tex_) glDeleteTextures(1, &color_tex_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (filter_vao_) glDeleteVertexArrays(1, &filter_vao_);
  if (filter_program_) glDeleteProgram(filter_program_);
  if (upscale_program_) glDeleteProgram(upscale_program_);
}

bool SceneTarget::init() {
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples_);
  filter_program_ = make_program("edge_filter.vert", "edge_filter.frag", "edge filter");
  if (!filter_program_) return false;
  u_scene_ = glGetUniformLocation(filter_program_, "u_scene");
  if (kDrawnUpscale) {
    upscale_program_ = make_program("edge_filter.vert", "upscale.frag", "upscale");
    if (!upscale_program_) return false;
    u_upscale_scene_ = glGetUniformLocation(upscale_program_, "u_scene");
  }
  glGenVertexArrays(1, &filter_vao_);
  return true;
}

void SceneTarget::ensure(int w, int h, const RenderPlan& q) {
  int samples = std::min(q.msaa_samples, static_cast<int>(max_samples_));
  // With no buffers yet there is no earlier count to keep, so the first build takes the plan's.
  if (!rendering::expensive_changes_applied() && fbo_) samples = samples_;
  const float scale = samples > 0 ? 1.0f : scene_scale(q, w, h);
  // A 1280-wide window at scale 0.75 gives 960; the floor of 1 keeps a zero-sized window from
  // asking for empty storage.
  const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
  // The filter smooths full-size, single-sampled pictures; a scaled one is smoothed by its
  // upscale, a multisampled one needs none.
  filter_ = q.edge_filter && samples == 0 && scale >= 0.999f && filter_program_;
  const bool offscreen = scale < 0.999f || samples > 0 || filter_;
  // Drawing straight to the window leaves the buffers alone, so a later return at the same size
  // and sample count reuses them.
  if (offscreen && (sw != w_ || sh != h_ || samples != samples_ || !fbo_)) {
    if (!fbo_) {
      glGenFramebuffers(1, &fbo_);
      glGenRenderbuffers(1, &color_);
      glGenTextures(1, &color_tex_);
      glGenRenderbuffers(1, &depth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (samples > 0) {
      glBindRenderbuffer(GL_RENDERBUFFER, color_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, sw, sh);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    } else {
      glBindTexture(GL_TEXTURE_2D, color_tex_);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sw, sh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_tex_, 0);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Depth must have the colour buffer's sample count or the framebuffer is incomplete; a count
    // of 0 means ordinary single-sampled storage.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, sw, sh);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE && samples > 0) {
      log::warning("renderer: " + std::to_string(samples) + "x multisampling unavailable; drawing without");
      max_samples_ = 0;
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      ensure(w, h, q);
      return;
    }
    w_ = sw;
    h_ = sh;
    samples_ = samples;
  }
  offscreen_ = offscreen;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The viewport follows the chosen framebuffer, since a scaled target is smaller than the window.
void SceneTarget::bind(int window_w, int window_h) {
  glBindFramebuffer(GL_FRAMEBUFFER, offscreen_ ? fbo_ : 0);
  glViewport(0, 0, width(window_w), height(window_h));
}

void SceneTarget::resolve(int window_w, int window_h, Vec2 filter_lo, Vec2 filter_hi) {
  if (!offscreen_) return;
  // The part of the window the filter covers, in pixels; outside it a copy does, which costs
  // the software rasterizer a small part of the filter's reads.
  const int x0 = std::clamp(static_cast<int>(std::floor((filter_lo.x * 0.5f + 0.5f) * static_cast<float>(window_w))) - 2, 0, window_w);
  const int y0 = std::clamp(static_cast<int>(std::floor((filter_lo.y * 0.5f + 0.5f) * static_cast<float>(window_h))) - 2, 0, window_h);
  const int x1 = std::clamp(static_cast<int>(std::ceil((filter_hi.x * 0.5f + 0.5f) * static_cast<float>(window_w))) + 2, 0, window_w);
  const int y1 = std::clamp(static_cast<int>(std::ceil((filter_hi.y * 0.5f + 0.5f) * static_cast<float>(window_h))) + 2, 0, window_h);
  // No outlined figure in view leaves an empty region (lo above hi): then the whole picture is
  // copied, and nothing filtered.
  const bool any = x1 > x0 && y1 > y0;
  const bool whole = any && (x1 - x0) * static_cast<long>(y1 - y0) > static_cast<long>(window_w) * window_h * 9 / 10;
  if (filter_ && !whole) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w_, h_, 0, 0, window_w, window_h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  if (filter_ && any) {
    if (!whole) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(x0, y0, x1 - x0, y1 - y0);
    }
    glUseProgram(filter_program_);
    glUniform1i(u_scene_, 0);
    draw_whole_window(window_w, window_h);
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  if (filter_) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  if (kDrawnUpscale && samples_ == 0) {
    glUseProgram(upscale_program_);
    glUniform1i(u_upscale_scene_, 0);
    draw_whole_window(window_w, window_h);
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A multisampled buffer resolves only into one of its own size.
  glBlitFramebuffer(0, 0, w_, h_, 0, 0, samples_ > 0 ? w_ : window_w, samples_ > 0 ? h_ : window_h,
                    GL_COLOR_BUFFER_BIT, samples_ > 0 ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneTarget::draw_whole_window(int window_w, int window_h) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, window_w, window_h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_tex_);
  glBindVertexArray(filter_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace recess::render
