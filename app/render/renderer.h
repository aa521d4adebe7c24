// The scene renderer: primitive meshes with their materials and outlines under one directional
// light with soft shadow-mapped ground shadows, seen by the active camera; lines, world labels,
// particles as point sprites; then the interface on top at full window resolution.
// Platform-free: needs a current GL 3.3 core or OpenGL ES 3.0 context and a glyph source from
// the platform; reads nothing back from GL. Each pass lives in a file of its own (render_list,
// shadow_pass, mesh_buffers, world_batch, particle_pass, interface_layout, batch_pass).
// Limits: one light; transparent meshes are not sorted; lines, labels, marks and particles are
// depth tested but write no depth; negatively scaled meshes show their inside; particles hold
// still while an opaque interface image hides the 3D pass.
#pragma once

#include "app/render/batch.h"
#include "app/render/batch_pass.h"
#include "app/render/font_atlas.h"
#include "app/render/gl.h"
#include "app/render/grain_texture.h"
#include "app/render/mesh_buffers.h"
#include "app/render/particle_pass.h"
#include "app/render/quality.h"
#include "app/render/render_list.h"
#include "app/render/scene_target.h"
#include "app/render/shadow_pass.h"

#include "engine/fx/particle_simulation.h"

#include <array>
#include <optional>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace recess {
class Scene;
class Camera;
}  // namespace recess

namespace recess::render {

// Opens the platform's glyphs at the given base size; null when there is no font.
using GlyphSourceOpener = std::function<std::unique_ptr<GlyphSource>(int base_size)>;

class Renderer {
 public:
  explicit Renderer(GlyphSourceOpener glyphs = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current GL context. False when the shaders do not build.
  bool init();
  // Draws the scene (or only a clear when there is none) into the default framebuffer of size
  // w x h.
  void draw(Scene* scene, int w, int h, const RenderPlan& q);
  FontAtlas& font() { return font_; }

 private:
  // The programs of the mesh passes with their uniforms, looked up once.
  struct MeshProgram {
    GLuint id = 0;
    bool tried = false;
    GLint view_proj = -1, light_vp = -1, outline = -1, light_dir = -1, shadow = -1, texel = -1;
    GLint eye = -1, sky = -1, ground = -1, grain = -1;
  };
  // What every mesh program of a frame is given.
  struct FrameUniforms {
    Mat4 view_proj{1}, light_vp{1};
    Vec3 light_dir{0, -1, 0}, eye{0}, sky{0}, ground{0};
    float texel = 0;
    bool shadows = false;
  };
  static MeshProgram make_mesh_program(const char* fragment, const char* label,
                                       const std::string& defines);
  // The lit program for a shadow filter and a surface pattern, for figures and props (lit per
  // pixel, with the sky's rim light) or for the backdrop (lit per vertex, no rim); built on
  // first use, since the software rasterizer takes a while over each.
  const MeshProgram& lit_program(int taps, PatternKind pattern, bool backdrop);
  void use(const MeshProgram& p, const FrameUniforms& u, bool outline);
  void draw_background(const Camera& cam);
  void draw_lit(ListKind kind, int taps, const FrameUniforms& u);

  void draw_interface_only(int w, int h);
  void draw_shadows(const Camera& cam, Vec3 light_dir, const RenderPlan& q, bool& shadows);
  void forget_shadows();
  void draw_meshes(const Camera& cam, const FrameUniforms& u, const RenderPlan& q);
  void draw_interface(int w, int h);

  GlyphSourceOpener open_glyphs_;
  bool font_tried_ = false;
  FontAtlas font_;
  // Lit meshes, one program per shadow filter (no shadows, 1, 4 and 9 taps), surface pattern
  // and kind (figures and props, backdrop).
  std::array<std::array<std::array<MeshProgram, 2>, kPatternKinds>, 4> lit_{};
  MeshProgram outline_{};
  GLuint depth_program_ = 0;
  GLint depth_light_vp_ = -1;
  GLuint sky_program_ = 0, sky_vao_ = 0;
  GLint sky_bottom_ = -1, sky_top_ = -1;
  // The rasterizer runs on the CPU (see quality.h): its threads start on the pixels of what was
  // drawn only at a flush, so the frame hands them work early.
  bool software_ = false;
  MeshBuffers meshes_;
  // Two maps: the one the frame samples (drawn in an earlier frame, with its light view) and the
  // one a moving scene's next map is drawn into meanwhile; see draw_shadows.
  std::array<ShadowMap, 2> shadow_maps_;
  int shown_map_ = 0;
  std::optional<Mat4> shown_vp_;
  bool next_drawn_ = false;
  const Scene* shadow_scene_ = nullptr;
  GrainTexture grain_;
  ShadowCache shadow_cache_;
  ShadowFit shadow_fit_;
  SceneTarget target_;
  BatchPass batch_pass_;
  ParticlePass particle_pass_;
  RenderList list_;
  Batch world_batch_, ui_batch_;
  std::vector<ParticleSimulation::Point> particles_;  // this frame's, kept for its buffer
};

}  // namespace recess::render
