// Fitting, caching and the depth target of the shadow pass; see shadow_pass.h.
#include "app/render/shadow_pass.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>

namespace recess::render {

namespace {
// FNV-1a over 32-bit words: the floats' bits, so that any change of a matrix shows.
struct Hasher {
  std::uint64_t h = 1469598103934665603ull;
  void add(std::uint32_t w) {
    for (int i = 0; i < 4; ++i) {
      h ^= (w >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
  void add(const float* f, int n) {
    for (int i = 0; i < n; ++i) {
      std::uint32_t w;
      std::memcpy(&w, f + i, 4);
      add(w);
    }
  }
};
}  // namespace

void fit_shadow(const RenderList& list, Vec3 light_dir, Vec3 eye, Vec3 forward, float reach,
                int map_size, ShadowFit& out) {
  for (auto& l : out.casters) l.clear();
  Vec3 centre = (list.caster_lo + list.caster_hi) * 0.5f;
  float radius = glm::length(list.caster_hi - list.caster_lo) * 0.5f + 0.5f;
  if (radius > reach) {
    centre = eye + forward * (reach * 0.6f);
    radius = reach;
  }
  const Vec3 up = std::abs(light_dir.y) > 0.95f ? kForward : kUp;
  const Mat4 lview = glm::lookAt(centre - light_dir * (radius * 2), centre, up);
  out.light_vp = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 4) * lview;
  const float texels_per_m = static_cast<float>(map_size) / (2 * radius);
  // Only what falls inside the map is drawn into it: on a long course most casters lie behind
  // the camera or far ahead, and their vertices cost the rasterizer as much as the pixels.
  const std::array<Vec4, 6> light_planes = frustum_planes(out.light_vp);
  for (const Caster& k : list.casters) {
    if (outside(light_planes, Vec3(k.inst.model[3]), k.bound)) continue;
    const std::size_t slot = k.primitive * kDetailLevels +
                             static_cast<std::size_t>(detail_for(k.radius * texels_per_m));
    out.casters[slot].push_back(k.inst);
    out.casters[slot].back().extra = {};
  }
}

std::uint64_t shadow_key(const ShadowFit& fit) {
  Hasher h;
  h.add(glm::value_ptr(fit.light_vp), 16);
  for (const auto& list : fit.casters) {
    h.add(static_cast<std::uint32_t>(list.size()));
    for (const Instance& i : list) h.add(glm::value_ptr(i.model), 16);
  }
  return h.h;
}

bool ShadowCache::decide(std::uint64_t key, const Mat4& light_vp, int map_size, int interval) {
  const bool same = has_key_ && key == key_ && map_size_ == map_size;
  const bool keep = same || (has_key_ && map_size_ == map_size && kept_ + 1 < interval);
  if (keep) {
    if (!same) ++kept_;
    return false;
  }
  key_ = key;
  has_key_ = true;
  map_size_ = map_size;
  light_vp_ = light_vp;
  kept_ = 0;
  return true;
}

ShadowMap::~ShadowMap() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
}

void ShadowMap::ensure(int size) {
  if (size <= 0 || size == size_) return;
  if (!texture_) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  if (!fbo_) glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  size_ = size;
}

void ShadowMap::begin() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  // Only the faces turned away from the light: the map keeps the same silhouettes at half the
  // triangles, and a lit face never meets its own depth (faces turned away are unlit anyway).
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
}

void ShadowMap::end() { glDisable(GL_POLYGON_OFFSET_FILL); }

}  // namespace recess::render
