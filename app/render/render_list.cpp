// Culling, levels of detail and ordering; see render_list.h.
#include "app/render/render_list.h"

#include "engine/fx/mesh_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace recess::render {

namespace {
Vec4 to_vec(Color c) { return {c.r, c.g, c.b, c.a}; }

// Nearest first within each slot and slots by their nearest, so that the depth test rejects
// hidden pixels before they are shaded.
void sort_front_to_back(const Mat4& view_proj, RenderList& out) {
  const Vec4 depth_row{view_proj[0][3], view_proj[1][3], view_proj[2][3], view_proj[3][3]};
  std::array<float, kMeshSlots> nearest;
  nearest.fill(1e30f);
  std::vector<std::pair<float, std::size_t>> order;
  std::vector<Instance> sorted;
  for (SlotLists& lists : out.lists[kOpaque])
    for (int i = 0; i < kMeshSlots; ++i) {
      std::vector<Instance>& list = lists[static_cast<std::size_t>(i)];
      if (list.empty()) continue;
      order.clear();
      for (std::size_t k = 0; k < list.size(); ++k) order.emplace_back(glm::dot(depth_row, list[k].model[3]), k);
      std::sort(order.begin(), order.end());
      sorted.clear();
      for (const auto& [d, k] : order) sorted.push_back(list[k]);
      list.swap(sorted);
      nearest[static_cast<std::size_t>(i)] = std::min(nearest[static_cast<std::size_t>(i)], order.front().first);
    }
  out.slot_order.resize(kMeshSlots);
  for (int i = 0; i < kMeshSlots; ++i) out.slot_order[static_cast<std::size_t>(i)] = i;
  std::stable_sort(out.slot_order.begin(), out.slot_order.end(), [&](int a, int b) {
    return nearest[static_cast<std::size_t>(a)] < nearest[static_cast<std::size_t>(b)];
  });
}
}  // namespace

// The camera's own answer for the screen's shape, so that clicks and projections in the game
// meet what is drawn on a screen of any aspect.
Mat4 projection(const Camera& cam, float aspect) {
  const float half = cam.orthographic_half_height(aspect);
  Mat4 p = cam.orthographic
      ? glm::ortho(-half * aspect, half * aspect, -half, half, cam.near_clip, cam.far_clip)
      : glm::perspective(glm::radians(cam.vertical_fov(aspect)), aspect, cam.near_clip, cam.far_clip);
  return p * glm::scale(Mat4(1), Vec3{1, 1, -1});
}

std::array<Vec4, 6> frustum_planes(const Mat4& m) {
  const Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]}, r1{m[0][1], m[1][1], m[2][1], m[3][1]};
  const Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]}, r3{m[0][3], m[1][3], m[2][3], m[3][3]};
  return {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

bool outside(const std::array<Vec4, 6>& planes, Vec3 c, float radius) {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -radius * glm::length(Vec3(p))) return true;
  return false;
}

void build_render_list(Scene& scene, const Mat4& view_proj, float px_per_m, bool outlines,
                       RenderList& out) {
  for (auto& kind : out.lists)
    for (auto& pattern : kind)
      for (auto& l : pattern) l.clear();
  out.casters.clear();
  out.caster_lo = Vec3{1e9f};
  out.caster_hi = Vec3{-1e9f};
  out.outlined_lo = Vec2{1e9f};
  out.outlined_hi = Vec2{-1e9f};
  // A sphere of radius r at clip w spans r * scale / w in each screen axis.
  const Vec2 ndc_scale{glm::length(Vec3{view_proj[0][0], view_proj[1][0], view_proj[2][0]}),
                       glm::length(Vec3{view_proj[0][1], view_proj[1][1], view_proj[2][1]})};
  const std::array<Vec4, 6> planes = frustum_planes(view_proj);
  const Vec4 depth_row{view_proj[0][3], view_proj[1][3], view_proj[2][3], view_proj[3][3]};
  for (MeshRenderer* mr : scene.find_objects_of_type<MeshRenderer>()) {
    const Material* mat = mr->material.get();
    if (!mat) continue;
    const Transform& t = mr->transform();
    const Mat4 model = t.world_matrix();
    const auto p = static_cast<std::size_t>(mr->mesh);
    const bool unlit = mat->shader && mat->shader->name == "Unlit";
    const Vec3 s = glm::abs(t.lossy_scale());
    const Vec3 c = Vec3(model[3]);
    const float largest = std::max({s.x, s.y, s.z});
    // Lathed shapes turn about their Y axis, so their facets show across x and z.
    const float round_r = 0.5f * (mr->mesh == Primitive::Capsule || mr->mesh == Primitive::Cylinder
                                      ? std::max(s.x, s.z)
                                      : largest);
    Instance inst{model, to_vec(mat->color), {unlit ? 1.0f : 0.0f, 0, 0, 0}, {}};
    const float pattern = unlit || mat->floats().empty() ? 0 : std::round(mat->get_float("_Pattern"));
    if (pattern >= 1 && pattern <= 3) {
      inst.extra.z = pattern;
      inst.extra.w = std::max(mat->get_float("_PatternScale", 1), 1e-3f);
      const Color shade{mat->color.r * 0.7f, mat->color.g * 0.7f, mat->color.b * 0.7f, 1};
      inst.pattern_color = to_vec(mat->get_color("_PatternColor", shade));
    }
    if (mr->cast_shadows && mat->color.a > 0.5f && mr->mesh != Primitive::Plane && largest < 12) {
      // Huge objects (grounds, walls) only receive: what they would cast falls outside the
      // ground near the toys, and fitting the map around them wastes its texels.
      out.caster_lo = glm::min(out.caster_lo, c - s);
      out.caster_hi = glm::max(out.caster_hi, c + s);
      out.casters.push_back({p, round_r, kBoundRadius[p] * largest, inst});
    }
    bool outlined = outlines && mat->shader && mat->shader->outline;
    const float outline_w = outlined ? std::clamp(std::min({s.x, s.y, s.z}) * 0.04f, 0.004f, 0.05f) : 0;
    if (outside(planes, c, kBoundRadius[p] * largest + outline_w)) continue;
    const float clip_w = glm::dot(depth_row, Vec4(c, 1));
    // An outline under half a pixel wide would only show as a broken dotted line, at the cost
    // of drawing the mesh a second time: far figures go without.
    if (outlined && outline_w * px_per_m / std::max(clip_w, 1e-3f) < 0.5f) outlined = false;
    const int level = detail_for(round_r * px_per_m / std::max(clip_w, 1e-3f));
    const std::size_t slot = p * kDetailLevels + static_cast<std::size_t>(level);
    // Grounds, walls and planes cover much of the view behind everything else.
    const bool backdrop = mr->mesh == Primitive::Plane || largest >= 12;
    const ListKind kind = mat->color.a < 0.999f ? kTransparent : backdrop ? kBackdrop : kOpaque;
    out.lists[kind][static_cast<std::size_t>(inst.extra.z)][slot].push_back(inst);
    if (outlined) {
      const Vec4 clip = view_proj * Vec4(c, 1);
      const float w = std::max(clip.w, 1e-3f);
      const Vec2 half = ndc_scale * ((kBoundRadius[p] * largest + outline_w) / w);
      out.outlined_lo = glm::min(out.outlined_lo, Vec2(clip) / w - half);
      out.outlined_hi = glm::max(out.outlined_hi, Vec2(clip) / w + half);
      // The shell uses its body's mesh: a coarser one would cut into the outline between facets.
      inst.color = to_vec(mat->get_color("_OutlineColor", {0, 0, 0, 1}));
      inst.extra.y = outline_w;
      inst.extra.z = 0;
      out.lists[kOutline][kUnpatterned][slot].push_back(inst);
    }
  }
  sort_front_to_back(view_proj, out);
}

}  // namespace recess::render
