// The shadow pass: an orthographic light view fitted around the casters (or, on a long course,
// around the stretch ahead of the camera), the casters that fall inside it at the detail their
// size in map texels asks for, and a cache that keeps last frame's map while nothing moved.
// The cache compares a 64-bit hash of the light view and every caster's matrix, not the
// matrices themselves. ShadowFit and ShadowCache are pure; ShadowMap owns the GL target.
// Limits: one directional light; a kept map is sampled with the light view it was drawn with.
#pragma once

#include "app/render/gl.h"
#include "app/render/render_list.h"

#include <cstdint>

namespace recess::render {

struct ShadowFit {
  Mat4 light_vp{1};
  SlotLists casters;  // per mesh slot, with no unlit or outline flags
};

// Fits the light's view around the casters' bounds, and sorts the casters that fall inside it
// into mesh slots. eye / forward: the camera's, for a spread wider than `reach` allows.
void fit_shadow(const RenderList& list, Vec3 light_dir, Vec3 eye, Vec3 forward, float reach,
                int map_size, ShadowFit& out);
// What a shadow map drawn from `fit` holds: changes when the light view or any caster moves,
// or when a caster appears or goes.
std::uint64_t shadow_key(const ShadowFit& fit);

// Whether to redraw the map this frame. A same key keeps the map; a different one still keeps it
// for up to interval - 1 frames in a row (the lower quality levels follow moving casters every
// other frame). A kept map is sampled with the light view it was drawn with: light_vp() after
// decide() is the one to sample with.
class ShadowCache {
 public:
  bool decide(std::uint64_t key, const Mat4& light_vp, int map_size, int interval);
  // No map kept: the next decide() redraws whatever its key.
  void forget() { has_key_ = false; }
  const Mat4& light_vp() const { return light_vp_; }

 private:
  std::uint64_t key_ = 0;
  bool has_key_ = false;
  int map_size_ = 0;
  Mat4 light_vp_{1};
  int kept_ = 0;
};

class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // (Re)makes the depth texture at size x size texels.
  void ensure(int size);
  int size() const { return size_; }
  GLuint texture() const { return texture_; }
  // Binds the map's framebuffer, clears it, and sets the state for drawing casters into it.
  void begin();
  void end();

 private:
  GLuint fbo_ = 0, texture_ = 0;
  int size_ = 0;
};

}  // namespace recess::render
