// The frame's passes in order; see renderer.h. The engine's left-handed camera space is mirrored
// in z into GL's clip space (render_list's projection) and nowhere else, which is why fronts
// wind clockwise.
#include "app/render/renderer.h"

#include "app/render/interface_layout.h"
#include "app/render/shader.h"
#include "app/render/world_batch.h"

#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <string>

namespace recess::render {

Renderer::Renderer(GlyphSourceOpener glyphs) : open_glyphs_(std::move(glyphs)) {}

Renderer::~Renderer() {
  for (const auto& patterns : lit_)
    for (const auto& variants : patterns)
      for (const MeshProgram& p : variants)
        if (p.id) glDeleteProgram(p.id);
  if (outline_.id) glDeleteProgram(outline_.id);
  if (depth_program_) glDeleteProgram(depth_program_);
  if (sky_program_) glDeleteProgram(sky_program_);
  if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
}

Renderer::MeshProgram Renderer::make_mesh_program(const char* fragment, const char* label,
                                                  const std::string& defines) {
  MeshProgram p;
  p.tried = true;
  p.id = make_program("mesh.vert", fragment, label, defines);
  if (!p.id) return p;
  p.view_proj = glGetUniformLocation(p.id, "u_view_proj");
  p.light_vp = glGetUniformLocation(p.id, "u_light_vp");
  p.outline = glGetUniformLocation(p.id, "u_outline");
  p.light_dir = glGetUniformLocation(p.id, "u_light_dir");
  p.shadow = glGetUniformLocation(p.id, "u_shadow");
  p.texel = glGetUniformLocation(p.id, "u_texel");
  p.eye = glGetUniformLocation(p.id, "u_eye");
  p.sky = glGetUniformLocation(p.id, "u_sky");
  p.ground = glGetUniformLocation(p.id, "u_ground");
  p.grain = glGetUniformLocation(p.id, "u_grain");
  return p;
}

const Renderer::MeshProgram& Renderer::lit_program(int taps, PatternKind pattern, bool backdrop) {
  constexpr int kTaps[] = {0, 1, 4, 9};
  const std::size_t i = taps <= 0 ? 0 : taps == 1 ? 1 : taps <= 4 ? 2 : 3;
  MeshProgram& p = lit_[i][pattern][backdrop ? 1 : 0];
  if (!p.tried)
    p = make_mesh_program("mesh.frag", "mesh",
                          "#define TAPS " + std::to_string(kTaps[i]) + "\n#define PATTERN " +
                              std::to_string(static_cast<int>(pattern)) + "\n#define RIM " + (backdrop ? "0" : "1") +
                              "\n#define FLAT " + (backdrop ? "1" : "0") + "\n");
  return p;
}

void Renderer::use(const MeshProgram& p, const FrameUniforms& u, bool outline) {
  glUseProgram(p.id);
  glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(u.view_proj));
  glUniformMatrix4fv(p.light_vp, 1, GL_FALSE, glm::value_ptr(u.light_vp));
  glUniform1f(p.outline, outline ? 1.0f : 0.0f);
  if (outline) return;
  glUniform3fv(p.light_dir, 1, glm::value_ptr(u.light_dir));
  glUniform3fv(p.eye, 1, glm::value_ptr(u.eye));
  glUniform3fv(p.sky, 1, glm::value_ptr(u.sky));
  glUniform3fv(p.ground, 1, glm::value_ptr(u.ground));
  glUniform1f(p.texel, u.texel);
  glUniform1i(p.shadow, 1);
  glUniform1i(p.grain, 2);
}

bool Renderer::init() {
  outline_ = make_mesh_program("outline.frag", "outline", "#define TAPS 0\n#define PATTERN 0\n#define RIM 0\n#define FLAT 0\n");
  depth_program_ = make_program("depth.vert", "depth.frag", "shadow");
  if (!outline_.id || !depth_program_) return false;
  depth_light_vp_ = glGetUniformLocation(depth_program_, "u_light_vp");
  sky_program_ = make_program("sky.vert", "sky.frag", "sky");
  if (!sky_program_) return false;
  sky_bottom_ = glGetUniformLocation(sky_program_, "u_bottom");
  sky_top_ = glGetUniformLocation(sky_program_, "u_top");
  glGenVertexArrays(1, &sky_vao_);
  const auto* gl_renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  software_ = gl_renderer != nullptr && is_software_rasterizer(gl_renderer);
  if (!batch_pass_.init() || !particle_pass_.init()) return false;
  meshes_.init();
  grain_.init();
  return target_.init();
}

void Renderer::draw_interface_only(int w, int h) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  draw_interface(w, h);
}

void Renderer::draw_interface(int w, int h) {
  const Mat4 ortho = glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1.0f, 1.0f);
  batch_pass_.draw(ui_batch_, ortho, false, font_);
  ui_batch_.clear();
}

void Renderer::draw_shadows(const Camera& cam, Vec3 light_dir, const RenderPlan& q, bool& shadows) {
  shadows = q.shadow_size > 0 && !list_.casters.empty();
  if (!shadows) {
    forget_shadows();
    return;
  }
  ShadowMap& shown = shadow_maps_[shown_map_];
  fit_shadow(list_, light_dir, cam.transform().position(), cam.transform().forward(),
             q.shadow_reach, shown.size(), shadow_fit_);
  // A still scene keeps last frame's map: the shadow pass is most of a frame's cost on the
  // software rasterizer, and the splash and result screens hardly move.
  if (!shadow_cache_.decide(shadow_key(shadow_fit_), shadow_fit_.light_vp, shown.size(),
                            q.shadow_interval))
    return;
  // A new map is drawn into the other of the two while this frame samples the one drawn before
  // (a frame's lag, as a kept map has): sampling a map drawn in the same frame would hold the
  // frame's drawing until every caster is in it, and on the software rasterizer its threads
  // and this one would each wait for the other. The first map of all is drawn for the frame.
  const bool first = !shown_vp_;
  ShadowMap& next = first ? shown : shadow_maps_[1 - shown_map_];
  next.begin();
  glUseProgram(depth_program_);
  glUniformMatrix4fv(depth_light_vp_, 1, GL_FALSE, glm::value_ptr(shadow_cache_.light_vp()));
  meshes_.draw(shadow_fit_.casters);
  next.end();
  if (first) shown_vp_ = shadow_cache_.light_vp();
  else next_drawn_ = true;
}

// With no map to sample the next one is drawn for its own frame, and drawn even when its casters
// stand as they did when the last one was.
void Renderer::forget_shadows() {
  shown_vp_.reset();
  next_drawn_ = false;
  shadow_cache_.forget();
}

void Renderer::draw_background(const Camera& cam) {
  if (cam.background_top.a <= 0) return;
  // At the far plane, behind what is already drawn; it writes no depth.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_program_);
  glUniform3f(sky_bottom_, cam.background.r, cam.background.g, cam.background.b);
  glUniform3f(sky_top_, cam.background_top.r, cam.background_top.g, cam.background_top.b);
  glBindVertexArray(sky_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

// A pass per surface pattern present. Grounds and walls go without the rim light (it is there to
// stand figures off what lies behind them, and a ground would pay for it on most of the screen)
// and are lit per vertex: they are flat, or as gently curved as a hill.
void Renderer::draw_lit(ListKind kind, int taps, const FrameUniforms& u) {
  for (std::size_t k = 0; k < kPatternKinds; ++k) {
    const SlotLists& lists = list_.lists[kind][k];
    if (std::all_of(lists.begin(), lists.end(), [](const auto& l) { return l.empty(); })) continue;
    use(lit_program(taps, static_cast<PatternKind>(k), kind == kBackdrop), u, false);
    meshes_.draw(lists, kind == kBackdrop || kind == kTransparent ? nullptr : &list_.slot_order);
  }
}

void Renderer::draw_meshes(const Camera& cam, const FrameUniforms& u, const RenderPlan& q) {
  glClearColor(cam.background.r, cam.background.g, cam.background.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);

  const int taps = u.shadows ? q.shadow_taps : 0;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, u.shadows ? shadow_maps_[shown_map_].texture() : 0);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, grain_.id());
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The figures and props first, then the grounds and walls behind them, so that the depth
  // test rejects the ground's pixels under every figure before they are shaded (on the software
  // rasterizer the ground's shading is the frame's biggest fill). A software rasterizer is
  // flushed after the figures and after their outlines: its threads shade those while this
  // thread still transforms and bins the next (most of its share of the frame), instead of both
  // waiting for each other (a flush per mesh slot was slower: llvmpipe waits once too many
  // flushed scenes queue up).
  draw_lit(kOpaque, q.shadows_on_props ? taps : 0, u);
  if (software_) glFlush();
  // Outlines: the back faces of a shell pushed out along the normals, before the backdrop so
  // that it too is hidden where they show.
  use(outline_, u, true);
  glCullFace(GL_FRONT);
  meshes_.draw(list_.lists[kOutline][kUnpatterned], &list_.slot_order);
  if (software_) glFlush();
  glCullFace(GL_BACK);
  draw_lit(kBackdrop, taps, u);
  // The sky after every opaque surface: only the pixels they leave uncovered are shaded.
  draw_background(cam);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  draw_lit(kTransparent, q.shadows_on_props ? taps : 0, u);
  glDisable(GL_CULL_FACE);
}

void Renderer::draw(Scene* scene, int w, int h, const RenderPlan& q) {
  if (!font_tried_) {
    font_tried_ = true;
    if (open_glyphs_) font_.open(open_glyphs_(FontAtlas::kBaseSize));
  }
  // Another scene, or another map size, starts from a map of its own.
  if (scene != shadow_scene_ || (q.shadow_size > 0 && shadow_maps_[0].size() != q.shadow_size)) forget_shadows();
  shadow_scene_ = scene;
  for (ShadowMap& m : shadow_maps_) m.ensure(q.shadow_size);
  target_.ensure(w, h, q);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glFrontFace(GL_CW);
  Camera* cam = scene ? Camera::active(*scene) : nullptr;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  if (!cam) {
    glClearColor(0.08f, 0.08f, 0.1f, 1);
    if (scene) layout_interface(*scene, w, h, font_, ui_batch_);
    draw_interface_only(w, h);
    return;
  }
  // The interface is laid out first: when an opaque image covers the whole window (an
  // interstitial, a full-screen panel) nothing of the 3D pass would show, so it is not drawn.
  if (layout_interface(*scene, w, h, font_, ui_batch_)) {
    draw_interface_only(w, h);
    return;
  }

  // The light: the scene's "Directional Light" object, else a fixed late-afternoon sun.
  Vec3 light_dir = glm::normalize(euler(Vec3{50, -30, 0}) * kForward);
  if (GameObject* light = scene->find("Directional Light"))
    light_dir = glm::normalize(light->transform().forward());

  const float aspect = static_cast<float>(w) / static_cast<float>(std::max(h, 1));
  const Mat4 proj = projection(*cam, aspect);
  const Mat4 view_proj = proj * cam->view_matrix();
  const int vh = target_.height(h);
  // Screen pixels per metre at clip w = 1: a radius r at clip w lands on r * px_per_m / w pixels.
  const float px_per_m = proj[1][1] * 0.5f * static_cast<float>(vh);

  build_render_list(*scene, view_proj, px_per_m, q.outlines, list_);
  FrameUniforms u;
  draw_shadows(*cam, light_dir, q, u.shadows);
  u.view_proj = view_proj;
  u.light_vp = u.shadows && shown_vp_ ? *shown_vp_ : Mat4(1);
  u.light_dir = light_dir;
  u.eye = cam->transform().position();
  u.texel = u.shadows ? 1.0f / static_cast<float>(shadow_maps_[shown_map_].size()) : 0;
  // The sky's share of the ambient takes a little of the hue of the scene's own sky, at the
  // same brightness, so that a pale or dark sky tints the figures without washing them out.
  const Color sky = cam->background_top.a > 0 ? cam->background_top : cam->background;
  const Vec3 base_sky{0.58f, 0.62f, 0.70f};
  const Vec3 luma{0.299f, 0.587f, 0.114f};
  const Vec3 hue = Vec3{sky.r, sky.g, sky.b} * (glm::dot(base_sky, luma) /
                                                std::max(glm::dot(Vec3{sky.r, sky.g, sky.b}, luma), 0.05f));
  u.sky = glm::mix(base_sky, glm::min(hue, Vec3{1}), 0.3f);
  u.ground = {0.42f, 0.40f, 0.40f};
  target_.bind(w, h);
  draw_meshes(*cam, u, q);
  build_world_batch(*scene, *cam, font_, world_batch_);
  batch_pass_.draw(world_batch_, view_proj, true, font_);
  particles_.clear();
  if (const auto* sim = scene->find_system<ParticleSimulation>())
    sim->draw_list(q.particle_share, particles_);
  particle_pass_.draw(particles_, view_proj, static_cast<float>(vh), proj[1][1]);
  target_.resolve(w, h, list_.outlined_lo, list_.outlined_hi);
  if (next_drawn_) {
    shown_map_ = 1 - shown_map_;
    shown_vp_ = shadow_cache_.light_vp();
    next_drawn_ = false;
  }
  glViewport(0, 0, w, h);
  draw_interface(w, h);
  glDepthMask(GL_TRUE);
}

}  // namespace recess::render
