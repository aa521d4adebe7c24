// The figure's face: parts laid on the head's unit sphere (radius 0.5 in its own units) and
// the poses of the three expressions.
#include "engine/core/time.h"
#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "scenes/common/figure.h"
#include "scenes/common/figure_parts.h"

#include "engine/scene/ref.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace scenes::figure {

using recess::GameObject;
using recess::Primitive;
using recess::Vec3;

namespace {

constexpr float kEyeX = 0.17f;
// The skin over the head's front: an ellipsoid a little forward of the head's centre, whose edge
// on the head is the hairline and the jaw.
constexpr Vec3 kSkinAt{0, -0.04f, 0.12f};
constexpr Vec3 kSkinHalf{0.47f, 0.42f, 0.4f};

// How far forward the skin's surface lies at (x, y) of the head, less `inset`.
float on_skin(float x, float y, float inset = 0) {
  const float u = x / kSkinHalf.x, v = (y - kSkinAt.y) / kSkinHalf.y;
  return kSkinAt.z + kSkinHalf.z * std::sqrt(std::max(0.0f, 1 - u * u - v * v)) - inset;
}

struct Look {
  Vec3 eye;          // scale of each eye
  float brow_y;      // height of the brows
  float brow_turn;   // degrees, the left brow's inner end up when positive
  Vec3 mouth;        // scale of the mouth
  float mouth_y;
};

Look look_of(Expression e) {
  switch (e) {
    case Expression::Scared:  // wide eyes, brows up and knotted, an open O
      return {{0.15f, 0.21f, 0.08f}, 0.24f, 18, {0.1f, 0.14f, 0.06f}, -0.18f};
    case Expression::Happy:  // eyes squeezed to smiles, brows lifted, a wide open grin
      return {{0.15f, 0.08f, 0.08f}, 0.23f, -8, {0.22f, 0.13f, 0.06f}, -0.17f};
    case Expression::Idle:
      break;
  }
  return {{0.13f, 0.17f, 0.08f}, 0.2f, -4, {0.13f, 0.04f, 0.05f}, -0.16f};
}

// The camera the faces are seen through, looked up once a frame for all who ask.
class FaceView : public recess::SceneSystem {
 public:
  explicit FaceView(recess::Scene& scene) : scene_(scene) {}
  const recess::Camera* camera() {
    const std::uint64_t frame = recess::Time::frame_count();
    if (frame != frame_ || !looked_) {
      camera_ = recess::Camera::active(scene_);
      frame_ = frame;
      looked_ = true;
    }
    return camera_;
  }

 private:
  recess::Scene& scene_;
  const recess::Camera* camera_ = nullptr;
  std::uint64_t frame_ = 0;
  bool looked_ = false;
};

}  // namespace

Face& add_face(recess::Scene& s, GameObject& head, const recess::MaterialPtr& skin, float head_radius) {
  GameObject& parts = s.create("Face", &head);
  part(s, "Skin", parts, Primitive::Sphere, kSkinAt, kSkinHalf * 2.0f, skin, {}, false);
  const auto dark = recess::make_material({0.13f, 0.08f, 0.08f, 1});
  const auto shine = recess::make_material({1, 1, 1, 1}, "Unlit");
  const auto brow = recess::make_material({0.25f, 0.15f, 0.1f, 1});
  const auto mouth = recess::make_material({0.62f, 0.14f, 0.18f, 1});
  const auto blush = recess::make_material({1, 0.58f, 0.6f, 1});
  Face::Parts p;
  p.face = &parts;
  p.head_radius = head_radius;
  for (int i = 0; i < 2; ++i) {
    const float x = i == 0 ? -1.0f : 1.0f;
    const char* side = i == 0 ? "L" : "R";
    p.eye[i] = &part(s, std::string("Eye") + side, parts, Primitive::Sphere, {kEyeX * x, 0.02f, on_skin(kEyeX, 0.02f, 0.02f)},
                     {0.13f, 0.17f, 0.08f}, dark, {}, false).game_object();
    p.shine[i] = &part(s, std::string("Shine") + side, parts, Primitive::Sphere,
                       {kEyeX * x + 0.03f, 0.07f, on_skin(kEyeX, 0.07f, -0.02f)}, {0.05f, 0.05f, 0.03f}, shine, {}, false)
                      .game_object();
    p.brow[i] = &part(s, std::string("Brow") + side, parts, Primitive::Cube, {kEyeX * x, 0.2f, on_skin(kEyeX, 0.2f)},
                      {0.15f, 0.035f, 0.04f}, brow, {}, false).game_object();
    part(s, std::string("Cheek") + side, parts, Primitive::Sphere, {0.28f * x, -0.09f, on_skin(0.28f, -0.09f, 0.015f)},
         {0.12f, 0.07f, 0.05f}, blush, {0, 35 * x, 0}, false);
  }
  p.mouth = &part(s, "Mouth", parts, Primitive::Sphere, {0, -0.16f, on_skin(0, -0.16f, 0.01f)}, {0.13f, 0.04f, 0.05f}, mouth,
                  {}, false).game_object();
  Face& face = head.add_component<Face>();
  face.attach(p);
  return face;
}

void add_details(Face& face, std::vector<GameObject*> details) {
  Face::Parts p = face.parts();
  p.details.insert(p.details.end(), details.begin(), details.end());
  face.attach(p);
}

void Face::attach(const Parts& parts) {
  parts_ = parts;
  pose();
}

void Face::set_expression(Expression e) {
  if (e == expression_) return;
  expression_ = e;
  pose();
}

void Face::pose() {
  if (!parts_.face) return;
  const Look l = look_of(expression_);
  for (int i = 0; i < 2; ++i) {
    const float x = i == 0 ? -1.0f : 1.0f;
    parts_.eye[i]->transform().set_local_scale(l.eye);
    // The highlight sits on the eye's upper edge, whatever its size.
    const float shine_y = 0.02f + l.eye.y * 0.3f;
    parts_.shine[i]->transform().set_local_position({kEyeX * x + 0.03f, shine_y, on_skin(kEyeX, shine_y, -0.02f)});
    parts_.brow[i]->transform().set_local_position({kEyeX * x, l.brow_y, on_skin(kEyeX, l.brow_y)});
    parts_.brow[i]->transform().set_local_euler_angles({0, 0, l.brow_turn * x});
  }
  parts_.mouth->transform().set_local_scale(l.mouth);
  parts_.mouth->transform().set_local_position({0, l.mouth_y, on_skin(0, l.mouth_y, 0.01f)});
}

void Face::update() {
  if (!parts_.face) return;
  if (mood) set_expression(mood());
  if (!looked_) look_phase_ = static_cast<std::uint32_t>(game_object().scene().components().size() & 3);
  if (looked_ && ((recess::Time::frame_count() + look_phase_) & 3) != 0) return;
  looked_ = true;
  // Off when turned from the camera or too far to make out: its parts would only cost vertices.
  bool show = false, near = true;
  if (const recess::Camera* cam = viewing_camera(game_object().scene())) {
    const recess::Transform& t = transform();
    const Vec3 to_camera = cam->transform().position() - t.position();
    const float d = glm::length(to_camera);
    show = d < visible_radii * parts_.head_radius && glm::dot(to_camera, t.forward()) > -0.25f * d;
    near = d < detail_radii * parts_.head_radius;
  }
  if (show != parts_.face->active_self()) parts_.face->set_active(show);
  if (near != details_shown_) {
    details_shown_ = near;
    for (GameObject* o : parts_.details) o->set_active(near);
  }
}

std::function<Expression()> mood_from_states(recess::Animator& animator, std::vector<std::string> happy,
                                             std::vector<std::string> scared) {
  return [a = recess::Ref<recess::Animator>(&animator), happy = std::move(happy), scared = std::move(scared)] {
    if (!a) return Expression::Idle;
    const auto& state = a->current_state();
    for (const std::string& s : happy)
      if (state == s) return Expression::Happy;
    for (const std::string& s : scared)
      if (state == s) return Expression::Scared;
    return Expression::Idle;
  };
}

std::function<Expression()> mood_against(recess::Animator& self, recess::Animator& other, std::string own_loss,
                                         std::string other_loss) {
  return [me = recess::Ref<recess::Animator>(&self), them = recess::Ref<recess::Animator>(&other),
          own_loss = std::move(own_loss), other_loss = std::move(other_loss)] {
    if (me && me->is_in_state(own_loss)) return Expression::Scared;
    if (them && them->is_in_state(other_loss)) return Expression::Happy;
    return Expression::Idle;
  };
}

const recess::Camera* viewing_camera(recess::Scene& scene) { return scene.system<FaceView>().camera(); }

void set_expression(const GameObject& figure_root, Expression e) {
  if (auto* face = figure_root.get_component_in_children<Face>()) face->set_expression(e);
}

}  // namespace scenes::figure
