// The scene renderer: primitive meshes with their materials and outlines under one directional
// light with soft shadow-mapped ground shadows, seen by the active camera; lines, world labels,
// particles as point sprites; then the interface on top at full window resolution.
// Depends on GL (through libepoxy) and the engine's scene state; reads nothing back from GL.
// Limits: one light; transparent meshes are not sorted; lines, labels, marks and particles are
// depth tested but write no depth; negatively scaled meshes show their inside; particles hold
// still while an opaque interface image hides the 3D pass.
#pragma once

#include "app/desktop/meshes.h"
#include "app/desktop/quality.h"
#include "app/desktop/text.h"

#include "engine/core/math.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace recess {
class Scene;
class Camera;
class ParticleSystem;
}  // namespace recess

namespace recess::desktop {

// One vertex of the 2D / billboard batch: interface quads, glyphs, lines and world labels.
struct BatchVertex {
  Vec3 position;
  Vec2 uv;      // font atlas
  Vec2 local;   // 0..1 across the quad, for shapes and fills
  Vec4 color;
  Vec4 params;  // kind, fill mode, fill amount, width / height of the quad
};

enum class BatchKind { Rect = 0, Text = 1, Circle = 2, Rounded = 3, Ring = 4 };

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current GL context. False when the shaders do not build.
  bool init();
  // Draws the scene (or only a clear when there is none) into the default framebuffer of size
  // w x h. dt is the scaled frame time the particles advance by.
  void draw(Scene* scene, int w, int h, const RenderPlan& q, float dt);
  FontAtlas& font() { return font_; }

 private:
  struct Instance {
    Mat4 model;
    Vec4 color;
    Vec4 extra;  // x: unlit, y: outline width in metres
  };
  struct MeshGpu {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  struct Particle {
    Vec3 position, velocity;
    float age, life;
  };
  struct ParticleState {
    std::uint32_t plays = 0;
    float emit_debt = 0;
    std::vector<Particle> particles;
    bool seen = false;
  };

  // Draws each non-empty list with its slot's mesh, in the slot order given (all slots in index
  // order when none is).
  void draw_meshes(const std::vector<Instance>* lists, const std::vector<int>* order = nullptr);
  void draw_world_batch(Scene& scene, const Camera& cam, const Mat4& view_proj, Vec2 viewport);
  void draw_particles(Scene& scene, const Mat4& view_proj, float viewport_h, float proj_y,
                      const RenderPlan& q, float dt);
  // Lays the interface out into ui_batch_; true when an opaque image covers the whole window.
  bool build_ui(Scene& scene, int w, int h);
  void flush_ui(int w, int h);
  void flush_batch(const Mat4& transform, bool depth_test);
  void add_quad(Vec3 p00, Vec3 p10, Vec3 p11, Vec3 p01, Vec2 uv0, Vec2 uv1, Color c, Vec4 params);
  void add_text(const std::string& text, Vec3 origin, Vec3 right, Vec3 up, float px, float wrap,
                int align, Color c, bool bold);
  void ensure_targets(int w, int h, const RenderPlan& q);

  // One mesh per primitive and level of detail, at primitive * kDetailLevels + level.
  static constexpr int kMeshSlots = kPrimitiveCount * kDetailLevels;
  std::array<MeshGpu, kMeshSlots> meshes_{};
  GLuint instance_vbo_ = 0;
  // Lit meshes, one program per shadow filter: no shadows, 1, 4 and 9 taps.
  std::array<GLuint, 4> mesh_programs_{};
  GLuint outline_program_ = 0, depth_program_ = 0, batch_program_ = 0, point_program_ = 0;
  GLuint batch_vao_ = 0, batch_vbo_ = 0, point_vao_ = 0, point_vbo_ = 0;
  GLuint shadow_fbo_ = 0, shadow_tex_ = 0;
  int shadow_size_ = 0;
  GLuint scene_fbo_ = 0, scene_color_ = 0, scene_depth_ = 0;
  int scene_w_ = 0, scene_h_ = 0, scene_samples_ = 0;
  bool offscreen_ = false;
  GLint max_samples_ = 0;
  GLuint white_tex_ = 0;
  std::vector<BatchVertex> batch_, ui_batch_;
  // Opaque, transparent, outlines, backdrop (opaque grounds, walls and planes, drawn after the
  // other opaques so that what stands on them hides their pixels); per mesh.
  std::vector<Instance> lists_[4][kMeshSlots];
  std::vector<std::pair<float, std::size_t>> depth_order_;  // view depth, index; for sorting
  std::vector<Instance> sorted_;
  std::vector<int> slot_order_;
  std::vector<Instance> casters_[kMeshSlots];
  struct Caster {
    std::size_t primitive;
    float radius;  // of its round cross-section, metres
    float bound;   // of its bounding sphere, metres
    Instance inst;
  };
  std::vector<Caster> caster_pool_;
  std::vector<float> shadow_key_;  // what the shadow map holds: light and caster matrices
  int shadow_key_size_ = 0;
  Mat4 shadow_light_vp_{1};  // the light's view-projection the map was drawn with
  int shadow_kept_ = 0;      // frames the map has been kept for while its casters moved
  FontAtlas font_;
  bool font_tried_ = false;
  std::unordered_map<const ParticleSystem*, ParticleState> particles_;
  std::uint64_t particle_scene_loads_ = ~0ull;
  std::minstd_rand rng_{12345};
};

}  // namespace recess::desktop
