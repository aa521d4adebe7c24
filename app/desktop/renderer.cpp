// The renderer's passes; see renderer.h. Meshes are drawn instanced, one call per primitive and
// list, because the software rasterizer the tests run on pays mostly per call. The engine's
// left-handed camera space is mirrored in z into GL's clip space here and nowhere else, which
// is why fronts wind clockwise.
#include "app/desktop/renderer.h"

#include "app/desktop/gl.h"
#include "app/desktop/meshes.h"

#include "engine/core/log.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/fx/particles.h"
#include "engine/fx/surface_painter.h"
#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/rendering_settings.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace recess::desktop {

namespace {

// The normal is divided by the squared scale before the model matrix multiplies the scale back in,
// which leaves rotation times inverse scale: with scale (2, 1, 1), a normal along (1, 1, 0)
// becomes (0.25, 1, 0) and then (0.5, 1, 0), still perpendicular to the stretched surface. The
// max() keeps a zero scale from dividing by zero. The outline push comes after the model matrix,
// so i_extra.y is a width in world units.
const char* kMeshVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_m0;
layout(location = 3) in vec4 i_m1;
layout(location = 4) in vec4 i_m2;
layout(location = 5) in vec4 i_m3;
layout(location = 6) in vec4 i_color;
layout(location = 7) in vec4 i_extra;
uniform mat4 u_view_proj;
uniform mat4 u_light_vp;
uniform float u_outline;
out vec3 v_normal;
out vec4 v_color;
out vec4 v_light;
out float v_unlit;
void main() {
  mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
  vec3 s = vec3(length(m[0].xyz), length(m[1].xyz), length(m[2].xyz));
  vec3 n = normalize(mat3(m) * (a_normal / max(s * s, vec3(1e-8))));
  vec4 w = m * vec4(a_pos, 1.0);
  if (u_outline > 0.5) w.xyz += n * i_extra.y;
  v_normal = n;
  v_color = i_color;
  v_unlit = i_extra.x;
  v_light = u_light_vp * w;
  gl_Position = u_view_proj * w;
}
)";

// Built once per filter (TAPS 0, 1, 4 or 9): the software rasterizer runs every branch of a
// shader for every pixel block, so a filter chosen by a uniform costs all of them.
const char* kMeshFs = R"(
in vec3 v_normal;
in vec4 v_color;
in vec4 v_light;
in float v_unlit;
uniform vec3 u_light_dir;
uniform sampler2DShadow u_shadow;
uniform float u_texel;
out vec4 o_color;
float shadow_at(vec4 lp) {
  vec3 p = lp.xyz / lp.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  p.z -= 0.002;
#if TAPS == 1
  return texture(u_shadow, p);
#elif TAPS == 4
  float sum = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 o = vec2(float(i & 1) * 2.0 - 1.0, float(i >> 1) * 2.0 - 1.0) * 0.9 * u_texel;
    sum += texture(u_shadow, vec3(p.xy + o, p.z));
  }
  return sum * 0.25;
#else
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += texture(u_shadow, vec3(p.xy + vec2(x, y) * 1.4 * u_texel, p.z));
  return sum / 9.0;
#endif
}
void main() {
  if (v_unlit > 0.5) { o_color = v_color; return; }
  vec3 n = normalize(v_normal);
  float ndl = max(dot(n, -u_light_dir), 0.0);
#if TAPS > 0
  float sh = shadow_at(v_light);
#else
  float sh = 1.0;
#endif
  vec3 ambient = mix(vec3(0.42, 0.40, 0.40), vec3(0.58, 0.62, 0.70), n.y * 0.5 + 0.5);
  vec3 c = v_color.rgb * (ambient + 0.62 * ndl * mix(0.3, 1.0, sh));
  o_color = vec4(min(c, vec3(1.0)), v_color.a);
}
)";

// Paired with kMeshVs; it reads v_color alone, and the vertex outputs it does not declare are
// simply dropped at link time.
const char* kOutlineFs = R"(
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

// Uses the same attribute locations for the position and the matrix as kMeshVs, so the shadow pass
// can draw from the same vertex arrays. The colour and extra attributes stay enabled there but go
// unread.
const char* kDepthVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 2) in vec4 i_m0;
layout(location = 3) in vec4 i_m1;
layout(location = 4) in vec4 i_m2;
layout(location = 5) in vec4 i_m3;
uniform mat4 u_light_vp;
void main() { gl_Position = u_light_vp * mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0); }
)";

// Nothing to write: the shadow framebuffer has no colour attachment, and the depth comes from the
// rasterizer.
const char* kDepthFs = R"(
void main() {}
)";

// One vertex format for flat world quads and the interface; flush_batch() passes a view-projection
// for the first and a pixel-sized orthographic matrix for the second.
const char* kBatchVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_params;
uniform mat4 u_transform;
out vec2 v_uv;
out vec2 v_local;
out vec4 v_color;
out vec4 v_params;
void main() {
  v_uv = a_uv; v_local = a_local; v_color = a_color; v_params = a_params;
  gl_Position = u_transform * vec4(a_pos, 1.0);
}
)";

// v_params holds the shape, the fill mode, the fill amount and the width to height ratio; the
// shape numbers must agree with BatchKind. Fill 3 is a clockwise sweep from the top: atan(d.x,
// d.y) is 0 straight up and a quarter turn at the right, so an amount of 0.25 keeps the upper
// right quarter. The rounded shape measures in heights, which keeps its corners circular on a wide
// quad. Edge widths follow fwidth(), about a pixel at whatever size the quad is drawn.
const char* kBatchFs = R"(
in vec2 v_uv;
in vec2 v_local;
in vec4 v_color;
in vec4 v_params;
uniform sampler2D u_font;
out vec4 o_color;
void main() {
  int kind = int(v_params.x + 0.5);
  int fill = int(v_params.y + 0.5);
  float amount = v_params.z;
  if (fill == 1 && v_local.x > amount) discard;
  if (fill == 2 && v_local.y > amount) discard;
  if (fill == 3) {
    vec2 d = v_local - 0.5;
    float a = atan(d.x, d.y);
    if (a < 0.0) a += 6.2831853;
    if (a / 6.2831853 > amount) discard;
  }
  float alpha = v_color.a;
  if (kind == 1) {
    alpha *= texture(u_font, v_uv).r;
  } else if (kind == 2 || kind == 4) {
    float d = length(v_local - 0.5) * 2.0;
    float aa = max(fwidth(d), 1e-4);
    alpha *= 1.0 - smoothstep(1.0 - aa, 1.0, d);
    if (kind == 4) alpha *= smoothstep(0.72 - aa, 0.72, d);
  } else if (kind == 3) {
    float aspect = max(v_params.w, 1e-3);
    vec2 half_size = vec2(aspect, 1.0) * 0.5;
    vec2 p = (v_local - 0.5) * vec2(aspect, 1.0);
    float r = min(0.5 * min(aspect, 1.0), 0.3);
    vec2 q = abs(p) - (half_size - r);
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float aa = max(fwidth(dist), 1e-4);
    alpha *= 1.0 - smoothstep(-aa, aa, dist);
  }
  if (alpha < 0.003) discard;
  o_color = vec4(v_color.rgb, alpha);
}
)";

// Turns a size in world units into pixels: u_scale is half the viewport height times the
// projection's y factor, and dividing by w adds the distance. With a height of 1080 and a 60
// degree field of view u_scale is about 935, so a size of 0.1 at w = 10 gives about 9 pixels.
const char* kPointVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_color;
layout(location = 2) in float a_size;
uniform mat4 u_view_proj;
uniform float u_scale;
out vec4 v_color;
void main() {
  v_color = a_color;
  gl_Position = u_view_proj * vec4(a_pos, 1.0);
  gl_PointSize = clamp(a_size * u_scale / max(gl_Position.w, 1e-3), 1.0, 128.0);
}
)";

// Cuts the square point into a disc that is solid out to 0.55 of its radius and fades to nothing
// at the rim.
const char* kPointFs = R"(
in vec4 v_color;
out vec4 o_color;
void main() {
  float d = length(gl_PointCoord - 0.5) * 2.0;
  float a = v_color.a * (1.0 - smoothstep(0.55, 1.0, d));
  if (a < 0.01) discard;
  o_color = vec4(v_color.rgb, a);
}
)";

// Uploaded as it lies in memory; init() describes these fields to GL at the locations kPointVs
// reads, so a change here needs the matching change in both.
struct PointVertex {
  Vec3 position;
  Vec4 color;
  float size;
};

Vec4 to_vec(Color c) { return {c.r, c.g, c.b, c.a}; }

// The projection for a camera, mirrored in z: engine camera space looks along +Z, GL's along -Z.
Mat4 projection(const Camera& cam, float aspect) {
  Mat4 p = cam.orthographic
      ? glm::ortho(-cam.orthographic_size * aspect, cam.orthographic_size * aspect,
                   -cam.orthographic_size, cam.orthographic_size, cam.near_clip, cam.far_clip)
      : glm::perspective(glm::radians(cam.field_of_view), aspect, cam.near_clip, cam.far_clip);
  // The flip stands on the right so that it is applied before the projection: a point 5 units
  // ahead has camera z = +5 and reaches the GL projection as -5, which it takes as in front.
  return p * glm::scale(Mat4(1), Vec3{1, 1, -1});
}

// Picks a shape from case-sensitive substrings of the sprite's name. The order decides when
// several match: a name with both "ring" and "circle" is a ring. An empty or unmatched name is a
// plain rectangle, the one shape build_ui() accepts as covering the window.
BatchKind sprite_kind(const std::string& sprite) {
  if (sprite.empty()) return BatchKind::Rect;
  auto has = [&](const char* w) { return sprite.find(w) != std::string::npos; };
  if (has("ring")) return BatchKind::Ring;
  if (has("circle") || has("knob") || has("Knob") || has("dot") || has("ball") || has("disc"))
    return BatchKind::Circle;
  if (has("round")) return BatchKind::Rounded;
  return BatchKind::Rect;
}

// Radius of the sphere around each unit primitive, in primitive order.
constexpr float kBoundRadius[kPrimitiveCount] = {0.87f, 0.5f, 1.0f, 1.12f, 7.08f, 0.5f, 0.71f};

// The six clip planes of a view-projection, inward facing, unnormalized.
std::array<Vec4, 6> frustum_planes(const Mat4& m) {
  // GLM indexes a matrix by column first, so the rows have to be gathered across the columns.
  const Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]}, r1{m[0][1], m[1][1], m[2][1], m[3][1]};
  const Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]}, r3{m[0][3], m[1][3], m[2][3], m[3][3]};
  // A clip-space point is inside when -w <= x <= w, and likewise for y and z. Written with rows, w
  // + x >= 0 is (r3 + r0) dotted with the point, and w - x >= 0 uses r3 - r0; the other two pairs
  // follow the same way.
  return {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

// True when the sphere lies wholly behind at least one plane. The test errs towards keeping: a
// sphere near a corner can be beyond the view and still pass. The planes are not unit length, so
// the radius is scaled by the length of the plane's normal instead.
bool outside(const std::array<Vec4, 6>& planes, Vec3 c, float radius) {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -radius * glm::length(Vec3(p))) return true;
  return false;
}

// Points attributes 2 to 7 (four matrix columns, colour, extra) at the instance data starting at
// this byte offset. The caller must have the mesh's vertex array and the instance buffer bound,
// since GL records both with the pointers. The stride is 64 + 2 * 16 = 96 bytes and has to equal
// the size of Instance.
void set_instance_attribs(std::size_t offset) {
  const auto stride = static_cast<GLsizei>(sizeof(Mat4) + 2 * sizeof(Vec4));
  for (GLuint i = 0; i < 6; ++i) {
    glEnableVertexAttribArray(2 + i);
    glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + i * sizeof(Vec4)));
    // A divisor of 1 advances the attribute once per instance rather than once per vertex.
    glVertexAttribDivisor(2 + i, 1);
  }
}

}  // namespace

Renderer::Renderer() = default;

// The GL context that made these objects must still be current here. GL ignores the name 0 when
// deleting buffers and vertex arrays, so those calls go without a test.
Renderer::~Renderer() {
  for (auto& m : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  glDeleteBuffers(1, &instance_vbo_);
  glDeleteVertexArrays(1, &batch_vao_);
  glDeleteBuffers(1, &batch_vbo_);
  glDeleteVertexArrays(1, &point_vao_);
  glDeleteBuffers(1, &point_vbo_);
  for (GLuint p : mesh_programs_)
    if (p) glDeleteProgram(p);
  for (GLuint p : {outline_program_, depth_program_, batch_program_, point_program_})
    if (p) glDeleteProgram(p);
  if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
  if (shadow_tex_) glDeleteTextures(1, &shadow_tex_);
  if (scene_fbo_) glDeleteFramebuffers(1, &scene_fbo_);
  if (scene_color_) glDeleteRenderbuffers(1, &scene_color_);
  if (scene_depth_) glDeleteRenderbuffers(1, &scene_depth_);
  if (white_tex_) glDeleteTextures(1, &white_tex_);
}

// Builds the programs first and returns false as soon as they cannot all be had; make_program()
// has logged the reason by then. Needs a current GL context and has to succeed before draw().
// Sized targets and the font are left to draw().
bool Renderer::init() {
  for (std::size_t i = 0; i < mesh_programs_.size(); ++i) {
    // Entries 0 to 3 hold the filters with 0, 1, 4 and 9 taps; draw() picks with the same mapping,
    // so the two must change together.
    const int taps = i == 0 ? 0 : i == 1 ? 1 : i == 2 ? 4 : 9;
    // The TAPS line goes at the head of the body, which make_program() puts right after the
    // version line, where a #define is allowed.
    mesh_programs_[i] =
        make_program(kMeshVs, "#define TAPS " + std::to_string(taps) + "\n" + kMeshFs, "mesh");
    if (!mesh_programs_[i]) return false;
  }
  outline_program_ = make_program(kMeshVs, kOutlineFs, "outline");
  depth_program_ = make_program(kDepthVs, kDepthFs, "shadow");
  batch_program_ = make_program(kBatchVs, kBatchFs, "batch");
  point_program_ = make_program(kPointVs, kPointFs, "points");
  if (!outline_program_ || !depth_program_ || !batch_program_ || !point_program_) return false;

  glGenBuffers(1, &instance_vbo_);
  // A slot number packs a primitive and a detail level as primitive * kDetailLevels + level;
  // draw() computes the same number when it files an instance. If there were 3 levels, slot 7
  // would be primitive 2 at level 1.
  for (int i = 0; i < kMeshSlots; ++i) {
    const MeshData data = build_mesh(static_cast<Primitive>(i / kDetailLevels), i % kDetailLevels);
    MeshGpu& m = meshes_[static_cast<std::size_t>(i)];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    // The index buffer binding is part of the vertex array's state, so it must be made while m.vao
    // is bound; draw_meshes() then needs to bind nothing but the vertex array.
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    m.count = static_cast<GLsizei>(data.indices.size());
    // Attributes 0 and 1 keep reading m.vbo, because GL noted the buffer when their pointers were
    // set. Rebinding now makes the instance attributes read the buffer shared by the meshes.
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    set_instance_attribs(0);
  }

  glGenVertexArrays(1, &batch_vao_);
  glBindVertexArray(batch_vao_);
  glGenBuffers(1, &batch_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, batch_vbo_);
  const auto bs = static_cast<GLsizei>(sizeof(BatchVertex));
  // The five locations and their component counts mirror the inputs of kBatchVs.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, bs, reinterpret_cast<const void*>(offsetof(BatchVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, bs, reinterpret_cast<const void*>(offsetof(BatchVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, bs, reinterpret_cast<const void*>(offsetof(BatchVertex, local)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, bs, reinterpret_cast<const void*>(offsetof(BatchVertex, color)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, bs, reinterpret_cast<const void*>(offsetof(BatchVertex, params)));

  glGenVertexArrays(1, &point_vao_);
  glBindVertexArray(point_vao_);
  glGenBuffers(1, &point_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, point_vbo_);
  const auto ps = static_cast<GLsizei>(sizeof(PointVertex));
  // The layout for kPointVs: position, colour, size. No divisor is set, since particles are drawn
  // as plain points, one vertex apiece.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<const void*>(offsetof(PointVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<const void*>(offsetof(PointVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<const void*>(offsetof(PointVertex, size)));
  // Unbound so that later attribute or index buffer calls cannot alter the point layout by
  // accident.
  glBindVertexArray(0);

  // Glyphs sample the atlas; everything else samples a white texel bound in its place.
  glGenTextures(1, &white_tex_);
  glBindTexture(GL_TEXTURE_2D, white_tex_);
  const unsigned char white = 255;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // The driver's limit caps the samples a plan asks for; ensure_targets() lowers it to 0 when
  // multisampled buffers turn out to be incomplete.
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples_);
  // Point sizes from the vertex shader are always on in OpenGL ES; desktop GL needs the switch.
  if (epoxy_is_desktop_gl()) glEnable(GL_PROGRAM_POINT_SIZE);
  return true;
}

// Called at the start of draw(), it makes or resizes the shadow map and the offscreen 3D target
// when the size or sample count differs from what exists, and otherwise costs a few comparisons.
// It also decides offscreen_ for this frame and leaves the window's framebuffer bound.
void Renderer::ensure_targets(int w, int h, const RenderPlan& q) {
  // A plan without shadows leaves the old map in place, so switching shadows back on at the same
  // size allocates nothing.
  if (q.shadow_size > 0 && q.shadow_size != shadow_size_) {
    if (!shadow_tex_) glGenTextures(1, &shadow_tex_);
    glBindTexture(GL_TEXTURE_2D, shadow_tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, q.shadow_size, q.shadow_size, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The compare mode is what lets the shader read this texture through sampler2DShadow: a lookup
    // returns the result of comparing p.z with the stored depth, 1 where lit, instead of the depth
    // itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!shadow_fbo_) glGenFramebuffers(1, &shadow_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex_, 0);
    // With depth as the sole attachment, drawing and reading of colour are switched off, since
    // there is no colour buffer for them to name.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadow_size_ = q.shadow_size;
  }
  int samples = std::min(q.msaa_samples, max_samples_);
  // A change not flagged expensive keeps the sample count the buffers were made with.
  if (!rendering::expensive_changes_applied() && scene_fbo_) samples = scene_samples_;
  // Multisampled buffers resolve only into one of their own size, so they ignore the scale.
  const float scale = samples > 0 ? 1.0f : q.render_scale;
  // At scale 0.75 a 1280x720 window gives a 960x540 target. The floor of 1 keeps the storage valid
  // when a window side is 0.
  const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
  // At full scale without multisampling the 3D pass draws straight into the window and the final
  // copy is saved. Offscreen buffers made earlier are kept for a later return.
  const bool offscreen = scale < 0.999f || samples > 0;
  if (offscreen && (sw != scene_w_ || sh != scene_h_ || samples != scene_samples_)) {
    if (!scene_fbo_) {
      glGenFramebuffers(1, &scene_fbo_);
      glGenRenderbuffers(1, &scene_color_);
      glGenRenderbuffers(1, &scene_depth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, scene_color_);
    // With 0 samples this call makes ordinary single-sampled storage, so scaled and multisampled
    // targets share one path. Colour and depth must agree in size and samples for the framebuffer
    // to be complete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, sw, sh);
    glBindRenderbuffer(GL_RENDERBUFFER, scene_depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, sw, sh);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scene_color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE && samples > 0) {
      log::warning("renderer: " + std::to_string(samples) + "x multisampling unavailable; drawing without");
      max_samples_ = 0;
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      ensure_targets(w, h, q);
      return;
    }
    // These three are what the test above compares with; recording them lets the following frames
    // reuse the buffers.
    scene_w_ = sw;
    scene_h_ = sh;
    scene_samples_ = samples;
  }
  offscreen_ = offscreen;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws kMeshSlots instance lists with whatever program, culling and blending the caller has set.
// The optional order names the slots in drawing sequence; without it they go by number. The lists
// are packed one after another into the instance buffer, and an empty list costs no call.
void Renderer::draw_meshes(const std::vector<Instance>* lists, const std::vector<int>* order) {
  std::size_t total = 0;
  for (int i = 0; i < kMeshSlots; ++i) total += lists[i].size();
  if (total == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  // Passing no data gives the buffer fresh storage, so the driver need not wait for earlier draws
  // that still read the old contents. The size covers the lists together; the loop fills it piece
  // by piece.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(Instance)), nullptr,
               GL_STREAM_DRAW);
  std::size_t offset = 0;
  const int n = order ? static_cast<int>(order->size()) : kMeshSlots;
  for (int k = 0; k < n; ++k) {
    const int i = order ? (*order)[static_cast<std::size_t>(k)] : k;
    const auto& list = lists[i];
    if (list.empty()) continue;
    const auto bytes = list.size() * sizeof(Instance);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                    list.data());
    const MeshGpu& m = meshes_[static_cast<std::size_t>(i)];
    glBindVertexArray(m.vao);
    // The vertex array still remembers the offset of its previous draw, so it is pointed at this
    // list's bytes before drawing.
    set_instance_attribs(offset);
    glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(list.size()));
    offset += bytes;
  }
  glBindVertexArray(0);
}

// Appends a quad as two triangles to batch_; nothing is drawn until flush_batch(). Corners run
// round the quad, from the low corner along the first axis. The local coordinates span 0 to 1
// whatever the texture coordinates are, because the shader cuts shapes and fills from them.
// Culling is off for batches, so either winding shows.
void Renderer::add_quad(Vec3 p00, Vec3 p10, Vec3 p11, Vec3 p01, Vec2 uv0, Vec2 uv1, Color c,
                        Vec4 params) {
  const Vec4 col = to_vec(c);
  const BatchVertex a{p00, {uv0.x, uv0.y}, {0, 0}, col, params};
  const BatchVertex b{p10, {uv1.x, uv0.y}, {1, 0}, col, params};
  const BatchVertex cc{p11, {uv1.x, uv1.y}, {1, 1}, col, params};
  const BatchVertex d{p01, {uv0.x, uv1.y}, {0, 1}, col, params};
  batch_.insert(batch_.end(), {a, b, cc, a, cc, d});
}

// Places laid-out glyphs on the plane spanned by right and up, starting at the text's top left.
// The same code serves both uses: px is pixels for the interface and world units for labels,
// depending on the axes and on the matrix given to flush_batch().
void Renderer::add_text(const std::string& text, Vec3 origin, Vec3 right, Vec3 up, float px,
                        float wrap, int align, Color c, bool bold) {
  Vec2 size;
  const auto quads = font_.layout(text, px, wrap, align, size);
  const Vec4 params{static_cast<float>(BatchKind::Text), 0, 1, 1};
  const int passes = bold ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    // Bold is the same text drawn a second time, shifted right by 3.5% of its size: 1.4 pixels at
    // 40.
    const Vec3 o = origin + right * (pass * px * 0.035f);
    for (const GlyphQuad& g : quads) {
      const Vec3 p00 = o + right * g.p0.x + up * g.p0.y;
      const Vec3 p10 = o + right * g.p1.x + up * g.p0.y;
      const Vec3 p11 = o + right * g.p1.x + up * g.p1.y;
      const Vec3 p01 = o + right * g.p0.x + up * g.p1.y;
      add_quad(p00, p10, p11, p01, g.uv0, g.uv1, c, params);
    }
  }
}

// Draws and empties batch_ in one call, in the order the quads were added, so later quads blend
// over earlier ones. World quads pass a depth test against the meshes; the interface passes none.
// Culling and depth writes are off and blending is on when it returns.
void Renderer::flush_batch(const Mat4& transform, bool depth_test) {
  if (batch_.empty()) return;
  font_.flush();
  glUseProgram(batch_program_);
  glUniformMatrix4fv(uniform(batch_program_, "u_transform"), 1, GL_FALSE, glm::value_ptr(transform));
  glUniform1i(uniform(batch_program_, "u_font"), 0);
  glActiveTexture(GL_TEXTURE0);
  // Rectangles and discs do not sample the texture, so without a usable font the white texel
  // merely fills the binding.
  glBindTexture(GL_TEXTURE_2D, font_.ready() ? font_.texture() : white_tex_);
  if (depth_test) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
  // Blended quads must not hide what is drawn after them. Clearing depth obeys this mask as well,
  // which is why draw() turns it on again before it clears.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBindVertexArray(batch_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, batch_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(BatchVertex)),
               batch_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
  glBindVertexArray(0);
  batch_.clear();
}

void Renderer::draw_world_batch(Scene& scene, const Camera& cam, const Mat4& view_proj,
                                Vec2 viewport) {
  (void)viewport;
  const Vec3 eye = cam.transform().position();
  const Quat rot = cam.transform().rotation();
  // The camera's own right and up axes, so that world labels lie parallel to the screen however
  // the camera is turned.
  const Vec3 right = rot * kRight, up = rot * kUp;
  const Vec4 solid{static_cast<float>(BatchKind::Rect), 0, 1, 1};
  for (LineRenderer* line : scene.find_objects_of_type<LineRenderer>()) {
    if (line->points.size() < 2) continue;
    const Transform& t = line->transform();
    std::vector<Vec3> pts;
    pts.reserve(line->points.size());
    // Points given in the object's own space go through its transform first, so the segments below
    // are in world space either way.
    for (const Vec3& p : line->points) pts.push_back(line->world_space ? p : t.transform_point(p));
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      const Vec3 a = pts[i], b = pts[i + 1];
      // Perpendicular to both the segment and the direction from the eye, so the ribbon turns its
      // flat side to the camera.
      Vec3 side = glm::cross(b - a, a - eye);
      const float len = glm::length(side);
      // The product vanishes for two equal points and for a segment aimed straight at the eye;
      // neither has a side to widen, and dividing by the length would fail.
      if (len < 1e-6f) continue;
      side *= line->width * 0.5f / len;
      add_quad(a - side, a + side, b + side, b - side, {0, 0}, {1, 1}, line->color, solid);
    }
  }
  // Painted marks: discs lying on their surface, lifted a hair to stay clear of it in depth.
  const Vec4 disc{static_cast<float>(BatchKind::Circle), 0, 1, 1};
  for (PaintSurface* surface : scene.find_objects_of_type<PaintSurface>()) {
    const Quat r = surface->transform().rotation();
    const Vec3 n = r * kUp, u = r * kRight, v = r * kForward;
    auto mark = [&](const PaintMark& m) {
      const Vec3 c = m.position + n * 0.002f;
      // The quad is the square around the disc; the circle shape in the shader trims its corners.
      const Vec3 du = u * m.radius, dv = v * m.radius;
      add_quad(c - du - dv, c + du - dv, c + du + dv, c - du + dv, {0, 0}, {1, 1}, m.color, disc);
    };
    for (const PaintMark& m : surface->marks()) mark(m);
    // Added after the finished marks, so the preview blends over those it overlaps.
    if (surface->preview()) mark(*surface->preview());
  }
  for (WorldText* label : scene.find_objects_of_type<WorldText>()) {
    if (label->text.empty()) continue;
    Vec2 size;
    // Laid out once just for its size, which is needed to centre the label; add_text() then
    // repeats the layout with the same arguments.
    font_.layout(label->text, label->size, 0, 1, size);
    const Vec3 centre = label->transform().position();
    // Half the width to the left and half the height up from the centre is the top left corner,
    // where add_text() starts.
    const Vec3 origin = centre - right * (size.x * 0.5f) + up * (size.y * 0.5f);
    add_text(label->text, origin, right, up, label->size, 0, 1, label->color, false);
  }
  flush_batch(view_proj, true);
}

// Simulates and draws the scene's particle systems. The particles live here, keyed by system, and
// the engine side supplies settings and a play count. One call advances them by dt, so it should
// run once per frame; a dt of 0 draws them where they were.
void Renderer::draw_particles(Scene& scene, const Mat4& view_proj, float viewport_h, float proj_y,
                              const RenderPlan& q, float dt) {
  // The map is keyed by address, and an object of a newly loaded scene may land where an old one
  // was. Dropping the states on a load keeps it from inheriting the old particles.
  if (SceneManager::get().loads() != particle_scene_loads_) {
    particles_.clear();
    particle_scene_loads_ = SceneManager::get().loads();
  }
  // States not marked again by the loop below belong to systems that are gone and are erased after
  // it.
  for (auto& [ps, st] : particles_) st.seen = false;
  std::vector<PointVertex> points;
  std::uniform_real_distribution<float> unit(-1, 1);
  std::uniform_real_distribution<float> share(0, 1);
  for (ParticleSystem* ps : scene.find_objects_of_type<ParticleSystem>()) {
    ParticleState& st = particles_[ps];
    st.seen = true;
    const Vec3 origin = ps->transform().position();
    auto spawn = [&] {
      Vec3 d{unit(rng_), unit(rng_), unit(rng_)};
      // A draw this close to zero has no useful direction to normalize, so straight up replaces
      // it.
      if (glm::dot(d, d) < 1e-4f) d = kUp;
      // Tilts the random direction upwards, so that a burst rises more than it falls. Speeds then
      // vary from 50% to 100% of the setting and lifetimes from 60% to 100%.
      d = glm::normalize(d + Vec3{0, 0.6f, 0});
      st.particles.push_back({origin, d * ps->speed * (0.5f + 0.5f * share(rng_)), 0,
                              ps->lifetime * (0.6f + 0.4f * share(rng_))});
    };
    // Rounded up, so a small burst survives a low share: 10 particles at 0.25 give 3, not 2.
    const int wanted = static_cast<int>(std::ceil(static_cast<float>(ps->count) * q.particle_share));
    // A changed play count means play was called since the last frame, even if the system was
    // playing already. The count is noted for looping systems too, but those emit over time below
    // instead of bursting.
    if (ps->play_count() != st.plays) {
      st.plays = ps->play_count();
      if (!ps->looping && ps->is_playing())
        for (int i = 0; i < wanted; ++i) spawn();
    }
    if (ps->looping && ps->is_playing() && ps->lifetime > 0) {
      // Emission rarely comes to whole particles per frame, so the fraction is carried over. With
      // 20 wanted over a lifetime of 2 and dt = 0.016 the debt grows by 0.16 a frame, and the
      // seventh frame, at 1.12, spawns one and keeps 0.12.
      st.emit_debt += dt * static_cast<float>(wanted) / ps->lifetime;
      while (st.emit_debt >= 1) {
        spawn();
        st.emit_debt -= 1;
      }
    }
    for (Particle& p : st.particles) {
      p.age += dt;
      // Velocity is updated before the position that uses it; swapping the two would change the
      // arcs slightly.
      p.velocity.y -= ps->gravity * dt;
      p.position += p.velocity * dt;
    }
    // Erased before drawing, so that what remains has an age below its life and the fade factor
    // below stays above 0.
    std::erase_if(st.particles, [](const Particle& p) { return p.age >= p.life; });
    for (const Particle& p : st.particles) {
      Color c = ps->color;
      c.a *= 1 - p.age / p.life;
      points.push_back({p.position, to_vec(c), ps->size});
    }
  }
  std::erase_if(particles_, [](const auto& kv) { return !kv.second.seen; });
  if (points.empty()) return;
  glUseProgram(point_program_);
  glUniformMatrix4fv(uniform(point_program_, "u_view_proj"), 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniform1f(uniform(point_program_, "u_scale"), viewport_h * proj_y * 0.5f);
  glEnable(GL_DEPTH_TEST);
  // Particles are hidden by solid geometry but do not hide one another, so they need no sorting by
  // depth to appear.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBindVertexArray(point_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, point_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(PointVertex)),
               points.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.size()));
  glBindVertexArray(0);
}

// Adds the interface's quads to batch_ in pixels, with the origin at the bottom left, and returns
// whether one opaque image hides the whole window. It draws nothing itself: draw() first needs the
// answer to decide on the 3D pass.
bool Renderer::build_ui(Scene& scene, int w, int h) {
  bool covered = false;
  std::vector<Canvas*> canvases = scene.find_objects_of_type<Canvas>();
  // There is no depth test for the interface, so later means on top. The stable sort leaves
  // canvases of equal order in the sequence in which the scene lists them.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
  const float k = Canvas::scale_factor();
  // The lambda receives itself as an argument in order to recurse. A parent is added before its
  // children, so children appear over it, and an inactive object ends the walk for its whole
  // subtree.
  auto visit = [&](auto&& self, const GameObject& o, bool root) -> void {
    if (!o.active_in_hierarchy()) return;
    if (!root && o.get_component<Canvas>()) return;  // drawn as a root of its own
    const Image* image = o.get_component<Image>();
    const Text* text = o.get_component<Text>();
    if ((image && image->enabled()) || (text && text->enabled() && !text->text.empty())) {
      if (const auto r = ui::screen_rect(o)) {
        const float alpha = ui::effective_alpha(o);
        const Vec2 lo = r->center - r->size * 0.5f, hi = r->center + r->size * 0.5f;
        // An image on the canvas object itself is skipped, while a text there is still drawn.
        if (image && image->enabled() && !root) {
          Color c = image->color;
          c.a *= alpha;
          const int fill = image->fill == Image::Fill::None ? 0 : static_cast<int>(image->fill);
          // Absolute because a mirrored rectangle may have a negative side; a height of 0 or less
          // counts as square instead of being divided by.
          const float aspect = r->size.y > 0 ? std::abs(r->size.x / r->size.y) : 1;
          const Vec4 params{static_cast<float>(sprite_kind(image->sprite)), static_cast<float>(fill),
                            std::clamp(image->fill_amount, 0.0f, 1.0f), aspect};
          if (c.a > 0.001f)
            add_quad({lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}, {0, 0},
                     {1, 1}, c, params);
          // Anything that could let the scene show through disqualifies the image: transparency, a
          // partial fill, a shape with cut corners, or an edge inside the window.
          if (c.a >= 0.999f && fill == 0 && params.x == static_cast<float>(BatchKind::Rect) &&
              lo.x <= 0 && lo.y <= 0 && hi.x >= static_cast<float>(w) && hi.y >= static_cast<float>(h))
            covered = true;
        }
        if (text && text->enabled() && !text->text.empty()) {
          Color c = text->color;
          c.a *= alpha;
          // A font size of 24 on a canvas scaled by 1.5 gives 36 pixels, times the object's own
          // vertical scale.
          const float px = text->font_size * k * std::abs(r->scale.y);
          const int align = static_cast<int>(text->align);
          Vec2 size;
          font_.layout(text->text, px, std::abs(r->size.x), align, size);
          // Left, centre or right within the rectangle. For a rectangle from 50 to 350 and a text
          // 100 wide, x is 50, 150 or 250. Vertically the block is centred, and y is its top edge
          // because the lines run downwards from there.
          const float x = align == 0 ? lo.x : align == 1 ? r->center.x - size.x / 2 : hi.x - size.x;
          const float y = r->center.y + size.y / 2;
          if (c.a > 0.001f && px > 0.5f)
            add_text(text->text, {x, y, 0}, {1, 0, 0}, {0, 1, 0}, px, std::abs(r->size.x), align, c,
                     text->bold);
        }
      }
    }
    for (int i = 0; i < o.child_count(); ++i) self(self, *o.child(i), false);
  };
  for (Canvas* c : canvases) visit(visit, c->game_object(), true);
  // A joystick whose base and handle carry no images of their own still shows where it is held.
  for (Joystick* j : scene.find_objects_of_type<Joystick>()) {
    const auto draw_disc = [&](const GameObject* o, float diameter, BatchKind kind, Color c) {
      // An object with an Image of its own was handled in the canvas walk, even if that image is
      // disabled; a missing or inactive one has nothing to show.
      if (!o || !o->active_in_hierarchy() || o->get_component<Image>()) return;
      const auto r = ui::screen_rect(*o);
      if (!r) return;
      c.a *= ui::effective_alpha(*o);
      const Vec2 lo = r->center - Vec2{diameter / 2}, hi = r->center + Vec2{diameter / 2};
      add_quad({lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}, {0, 0}, {1, 1}, c,
               {static_cast<float>(kind), 0, 1, 1});
    };
    // Diameters in pixels: the ring is twice the joystick's radius across and the knob 0.9 of the
    // radius, so 200 and 90 for a scaled radius of 100. They follow the canvases in the batch and
    // so lie over them.
    draw_disc(j->base.get(), j->radius * 2 * k, BatchKind::Ring, {1, 1, 1, 0.6f});
    draw_disc(j->handle.get(), j->radius * 0.9f * k, BatchKind::Circle, {1, 1, 1, 0.85f});
  }
  return covered;
}

// flush_batch() draws batch_ alone, so the stored interface is swapped into it. batch_ has to be
// empty by now; whatever it held would land in ui_batch_ and be dropped by the clear. One unit of
// the matrix is one window pixel, with y up.
void Renderer::flush_ui(int w, int h) {
  batch_.swap(ui_batch_);
  const Mat4 ortho = glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1.0f, 1.0f);
  flush_batch(ortho, false);
  ui_batch_.clear();
}

// Draws one frame into the window: the interface is laid out, meshes are sorted into lists, the
// shadow map is refreshed if needed, then come solids, outlines, backdrop, transparent meshes,
// world quads and particles, and finally the copy to the window with the interface on top. A null
// scene gives a plain clear, and a scene without a camera just its interface. w and h are drawable
// pixels.
void Renderer::draw(Scene* scene, int w, int h, const RenderPlan& q, float dt) {
  // The font is tried once, on the first frame, so a failure is not repeated on later ones.
  if (!font_tried_) {
    font_tried_ = true;
    font_.open();
  }
  ensure_targets(w, h, q);
  // Alpha gets its own factors so that an opaque target stays opaque: half-transparent over 1
  // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glFrontFace(GL_CW);
  Camera* cam = scene ? Camera::active(*scene) : nullptr;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  if (!cam) {
    glClearColor(0.08f, 0.08f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scene) {
      build_ui(*scene, w, h);
      batch_.swap(ui_batch_);
      flush_ui(w, h);
    }
    return;
  }
  // The interface is laid out first: when an opaque image covers the whole window (an
  // interstitial, a full-screen panel) nothing of the 3D pass would show, so it is not drawn.
  const bool covered = build_ui(*scene, w, h);
  // Sets the interface aside, since the world quads are about to use batch_. The clear drops
  // anything the swap brought back.
  batch_.swap(ui_batch_);
  batch_.clear();
  if (covered) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    flush_ui(w, h);
    return;
  }

  // The light: the scene's "Directional Light" object, else a fixed late-afternoon sun.
  Vec3 light_dir = glm::normalize(euler(Vec3{50, -30, 0}) * kForward);
  if (GameObject* light = scene->find("Directional Light"))
    light_dir = glm::normalize(light->transform().forward());

  const float aspect = static_cast<float>(w) / static_cast<float>(std::max(h, 1));
  const Mat4 proj = projection(*cam, aspect);
  const Mat4 view_proj = proj * cam->view_matrix();
  const std::array<Vec4, 6> planes = frustum_planes(view_proj);
  // Detail is chosen by the pixels really rendered, so a reduced render scale also leads to
  // coarser meshes.
  const float target_h = static_cast<float>(offscreen_ ? scene_h_ : h);
  // Screen pixels per metre at clip w = 1: a radius r at clip w lands on r * px_per_m / w pixels.
  const float px_per_m = proj[1][1] * 0.5f * target_h;

  // Collect the meshes into instance lists; what lies outside the view is left out of them.
  for (auto& kind : lists_)
    for (auto& l : kind) l.clear();
  for (auto& l : casters_) l.clear();
  caster_pool_.clear();
  // Starts inside out, so the first caster sets both corners of the box.
  Vec3 lo{1e9f}, hi{-1e9f};
  for (MeshRenderer* mr : scene->find_objects_of_type<MeshRenderer>()) {
    const Material* mat = mr->material.get();
    if (!mat) continue;
    const Transform& t = mr->transform();
    const Mat4 model = t.world_matrix();
    const auto p = static_cast<std::size_t>(mr->mesh);
    const bool unlit = mat->shader && mat->shader->name == "Unlit";
    // A mirrored object has negative scale; sizes need the magnitude.
    const Vec3 s = glm::abs(t.lossy_scale());
    const Vec3 c = Vec3(model[3]);
    // Lathed shapes turn about their Y axis, so their facets show across x and z.
    const float round_r = 0.5f * (mr->mesh == Primitive::Capsule || mr->mesh == Primitive::Cylinder
                                      ? std::max(s.x, s.z)
                                      : std::max({s.x, s.y, s.z}));
    Instance inst{model, to_vec(mat->color), {unlit ? 1.0f : 0.0f, 0, 0, 0}};
    if (mr->cast_shadows && mat->color.a > 0.5f && mr->mesh != Primitive::Plane &&
        std::max({s.x, s.y, s.z}) < 12) {
      // Huge objects (grounds, walls) only receive: what they would cast falls outside the
      // ground near the toys, and fitting the map around them wastes its texels.
      lo = glm::min(lo, c - s);
      hi = glm::max(hi, c + s);
      // Recorded before the view test below, because an object out of sight can still throw its
      // shadow into view.
      caster_pool_.push_back({p, round_r, kBoundRadius[p] * std::max({s.x, s.y, s.z}), inst});
    }
    const bool outlined = q.outlines && mat->shader && mat->shader->outline;
    // 4% of the smallest side within fixed limits: a 0.5 toy gets 0.02, while a side of 3 would
    // ask for 0.12 and gets 0.05. The width also enlarges the culling sphere, so a shell at the
    // screen's edge is not lost.
    const float outline_w = outlined ? std::clamp(std::min({s.x, s.y, s.z}) * 0.04f, 0.004f, 0.05f) : 0;
    if (outside(planes, c, kBoundRadius[p] * std::max({s.x, s.y, s.z}) + outline_w)) continue;
    const float clip_w = glm::dot(Vec4{view_proj[0][3], view_proj[1][3], view_proj[2][3], view_proj[3][3]},
                                  Vec4(c, 1));
    // With px_per_m at 935, a radius of 0.5 at w = 10 covers about 47 pixels. The lower limit on w
    // handles an object whose centre is at or behind the eye: it counts as very large and is not
    // divided by zero or a negative number.
    const int level = detail_for(round_r * px_per_m / std::max(clip_w, 1e-3f));
    const std::size_t slot = p * kDetailLevels + static_cast<std::size_t>(level);
    // Grounds, walls and planes cover much of the view behind everything else.
    const bool backdrop = mr->mesh == Primitive::Plane || std::max({s.x, s.y, s.z}) >= 12;
    // List 0 holds solids, 1 transparent meshes, 2 outline shells and 3 the backdrop. Transparency
    // is tested first, so a see-through plane goes with the blended meshes.
    lists_[mat->color.a < 0.999f ? 1 : backdrop ? 3 : 0][slot].push_back(inst);
    if (outlined) {
      // The shell uses its body's mesh: a coarser one would cut into the outline between facets.
      inst.color = to_vec(mat->get_color("_OutlineColor", {0, 0, 0, 1}));
      inst.extra.y = outline_w;
      lists_[2][slot].push_back(inst);
    }
  }
  const bool any_caster = !caster_pool_.empty();

  // Opaques go front to back, nearest first within each mesh's batch and batches by their
  // nearest, so that the depth test rejects hidden pixels before they are shaded.
  const Vec4 depth_row{view_proj[0][3], view_proj[1][3], view_proj[2][3], view_proj[3][3]};
  // This row gives clip w, which under perspective is the distance along the view. Under an
  // orthographic camera it is 1 for everything, and the index in the pair then keeps the original
  // order.
  const auto view_depth = [&](const Instance& i) { return glm::dot(depth_row, i.model[3]); };
  std::array<float, kMeshSlots> nearest{};
  for (int i = 0; i < kMeshSlots; ++i) {
    std::vector<Instance>& list = lists_[0][i];
    // A slot without solids sorts last but stays in slot_order_, because the outline pass walks
    // the same order and may have shells there.
    nearest[static_cast<std::size_t>(i)] = 1e30f;
    if (list.empty()) continue;
    depth_order_.clear();
    for (std::size_t k = 0; k < list.size(); ++k) depth_order_.emplace_back(view_depth(list[k]), k);
    std::sort(depth_order_.begin(), depth_order_.end());
    sorted_.clear();
    for (const auto& [d, k] : depth_order_) sorted_.push_back(list[k]);
    list.swap(sorted_);
    nearest[static_cast<std::size_t>(i)] = depth_order_.front().first;
  }
  slot_order_.resize(kMeshSlots);
  for (int i = 0; i < kMeshSlots; ++i) slot_order_[static_cast<std::size_t>(i)] = i;
  std::stable_sort(slot_order_.begin(), slot_order_.end(), [&](int a, int b) {
    return nearest[static_cast<std::size_t>(a)] < nearest[static_cast<std::size_t>(b)];
  });

  Mat4 light_vp(1);
  const bool shadows = q.shadow_size > 0 && any_caster;
  if (shadows) {
    // A sphere around the box of casters, with half a metre to spare, sets the map's extent: the
    // tighter the casters stand, the finer its texels.
    Vec3 centre = (lo + hi) * 0.5f;
    float radius = glm::length(hi - lo) * 0.5f + 0.5f;
    if (radius > q.shadow_reach) {
      // When the casters spread too far, the map follows the camera instead. A reach of 20 puts
      // the centre 12 ahead, so along the view it spans from 8 behind the camera to 32 in front.
      centre = cam->transform().position() + cam->transform().forward() * (q.shadow_reach * 0.6f);
      radius = q.shadow_reach;
    }
    // lookAt() needs an up vector that is not parallel to the view, so a nearly vertical light
    // takes the forward axis.
    const Vec3 up = std::abs(light_dir.y) > 0.95f ? kForward : kUp;
    // The light's eye stands two radii back and the range ends at four, which puts the centre in
    // the middle of the depth range and leaves a radius of slack on both sides of the sphere.
    const Mat4 lview = glm::lookAt(centre - light_dir * (radius * 2), centre, up);
    light_vp = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 4) * lview;
    // Casters get the detail their size in shadow-map texels asks for.
    const float texels_per_m = static_cast<float>(shadow_size_) / (2 * radius);
    // Only what falls inside the map is drawn into it: on a long course most casters lie behind
    // the camera or far ahead, and their vertices cost the rasterizer as much as the pixels.
    const std::array<Vec4, 6> light_planes = frustum_planes(light_vp);
    for (Caster& k : caster_pool_) {
      if (outside(light_planes, Vec3(k.inst.model[3]), k.bound)) continue;
      const std::size_t slot = k.primitive * kDetailLevels +
                               static_cast<std::size_t>(detail_for(k.radius * texels_per_m));
      casters_[slot].push_back(k.inst);
      casters_[slot].back().extra = {};
    }
    // A still scene keeps last frame's map: the shadow pass is most of a frame's cost on the
    // software rasterizer, and the splash and result screens hardly move.
    std::vector<float> key(glm::value_ptr(light_vp), glm::value_ptr(light_vp) + 16);
    for (const auto& list : casters_) {
      // The list sizes belong in the key as well: the same matrices spread differently over meshes
      // or detail levels cast different shadows. Colours are left out since they do not reach the
      // depth map.
      key.push_back(static_cast<float>(list.size()));
      for (const Instance& i : list) key.insert(key.end(), glm::value_ptr(i.model), glm::value_ptr(i.model) + 16);
    }
    const bool same = key == shadow_key_ && shadow_key_size_ == shadow_size_;
    // A kept map is sampled with the light's view it was drawn with, so that it stays put.
    const bool keep = same || (shadow_key_size_ == shadow_size_ && !shadow_key_.empty() &&
                               shadow_kept_ + 1 < q.shadow_interval);
    // With an interval of 2, a moving scene keeps the map once (0 + 1 < 2), then redraws it (1 + 1
    // < 2 fails) and starts again at 0. An unchanged scene keeps it without using up the count,
    // and a new map size forces a redraw.
    if (keep) {
      light_vp = shadow_light_vp_;
      if (!same) ++shadow_kept_;
    } else {
      shadow_key_.swap(key);
      shadow_key_size_ = shadow_size_;
      shadow_light_vp_ = light_vp;
      shadow_kept_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glViewport(0, 0, shadow_size_, shadow_size_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Only the faces turned away from the light: the map keeps the same silhouettes at half the
    // triangles, and a lit face never meets its own depth (faces turned away are unlit anyway).
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Moves the stored depths slightly away from the light, more on steep faces, which with the
    // small bias in the shader reduces surfaces shadowing themselves.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depth_program_);
    glUniformMatrix4fv(uniform(depth_program_, "u_light_vp"), 1, GL_FALSE, glm::value_ptr(light_vp));
    draw_meshes(casters_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    }
  }

  const bool scaled = offscreen_;
  const int vw = scaled ? scene_w_ : w, vh = scaled ? scene_h_ : h;
  glBindFramebuffer(GL_FRAMEBUFFER, scaled ? scene_fbo_ : 0);
  glViewport(0, 0, vw, vh);
  glClearColor(cam->background.r, cam->background.g, cam->background.b, 1);
  glDepthMask(GL_TRUE);
  // The depth mask has been on since the top of the function; had a batch been flushed in between,
  // the clear would leave old depths behind.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);

  const int taps = shadows ? q.shadow_taps : 0;
  // The same table as in init(). Without shadows the program compiled with no lookup is used, so
  // nothing samples the empty binding below.
  const GLuint lit = mesh_programs_[taps <= 0 ? 0 : taps == 1 ? 1 : taps <= 4 ? 2 : 3];
  // Uniforms belong to a program, not to the context, and both programs are built on kMeshVs, so
  // both need the vertex stage's values.
  for (GLuint prog : {lit, outline_program_}) {
    glUseProgram(prog);
    glUniformMatrix4fv(uniform(prog, "u_view_proj"), 1, GL_FALSE, glm::value_ptr(view_proj));
    glUniformMatrix4fv(uniform(prog, "u_light_vp"), 1, GL_FALSE, glm::value_ptr(light_vp));
    glUniform1f(uniform(prog, "u_outline"), prog == outline_program_ ? 1.0f : 0.0f);
  }
  glUseProgram(lit);
  glUniform3fv(uniform(lit, "u_light_dir"), 1, glm::value_ptr(light_dir));
  glUniform1f(uniform(lit, "u_texel"), shadows ? 1.0f / static_cast<float>(shadow_size_) : 0);
  // The shadow map sits on texture unit 1, leaving unit 0 to the glyph atlas; unit 0 is made
  // active again because later binds expect it.
  glUniform1i(uniform(lit, "u_shadow"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadow_tex_ : 0);
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  draw_meshes(lists_[0], &slot_order_);
  // Outlines: the back faces of a shell pushed out along the normals, before the backdrop so
  // that it too is hidden where they show.
  glUseProgram(outline_program_);
  glCullFace(GL_FRONT);
  draw_meshes(lists_[2], &slot_order_);
  glUseProgram(lit);
  glCullFace(GL_BACK);
  // Last of the solids, so the depth test can reject the large areas already hidden by the objects
  // in front.
  draw_meshes(lists_[3]);
  glEnable(GL_BLEND);
  // Transparent meshes are tested against the solids but leave no depth, so the quads and
  // particles that follow are not cut off behind them.
  glDepthMask(GL_FALSE);
  draw_meshes(lists_[1]);
  glDisable(GL_CULL_FACE);

  draw_world_batch(*scene, *cam, view_proj, {static_cast<float>(vw), static_cast<float>(vh)});
  draw_particles(*scene, view_proj, static_cast<float>(vh), proj[1][1], q, dt);

  if (scaled) {
    // Copies colour alone, since the interface needs no depth. A single-sampled 960x540 target is
    // stretched smoothly to 1280x720; a multisampled one was made at scale 1, so its size equals
    // the window's.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A multisampled buffer resolves only into one of its own size.
    glBlitFramebuffer(0, 0, vw, vh, 0, 0, scene_samples_ > 0 ? vw : w, scene_samples_ > 0 ? vh : h,
                      GL_COLOR_BUFFER_BIT, scene_samples_ > 0 ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(0, 0, w, h);
  // Drawn after the copy, straight into the window, so text stays sharp whatever the render scale.
  flush_ui(w, h);
  glDepthMask(GL_TRUE);
}

}  // namespace recess::desktop
