// The runners: the user's runner and the crowd, each a procedural figure with a character mover,
// a number label, a blood effect and a blood pool laid out as the runner components expect.
#include "engine/audio/audio_source.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/fx/particles.h"
#include "engine/physics/character_mover.h"
#include "game/red_light/player_ai.h"
#include "scenes/common/figure.h"
#include "scenes/red_light/parts.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace scenes::race {

using namespace recess;

namespace {

// The number printed on a runner's back follows its label, which the race numbers at its start.
// It is drawn only on a back turned to the camera and near enough to read: a crowd's fifty
// numbers far up the field would cost a frame's worth of glyphs for a few pixels each.
class PrintedNumber : public Component {
 public:
  Ref<WorldText> label, print;
  float readable = 16;  // metres from the camera

  void update() override {
    // Each Ref looked up once: a crowd runs this for every runner every frame.
    WorldText* from = label.get();
    WorldText* to = print.get();
    if (!from || !to) return;
    if (to->text != from->text) to->text = from->text;
    bool shown = false;
    if (const Camera* cam = figure::viewing_camera(game_object().scene())) {
      const Transform& t = transform();
      const Vec3 to_camera = cam->transform().position() - t.position();
      shown = glm::dot(to_camera, to_camera) < readable * readable && glm::dot(to_camera, t.forward()) < 0;
    }
    if (shown != to->enabled()) to->set_enabled(shown);
  }
};

// Scared while the doll watches (or once shot), happy over the line.
template <class Runner>
void bind_face(figure::Face* face, Runner& runner, GameObject* doll) {
  if (!face) return;
  face->mood = [r = Ref<Runner>(&runner), d = Ref<GameObject>(doll)] {
    const Runner* self = r.get();
    if (!self) return figure::Expression::Idle;
    if (self->characterState == game::Enums::Finisher) return figure::Expression::Happy;
    if (self->characterState == game::Enums::Dead) return figure::Expression::Scared;
    const GameObject* watcher = d.get();
    const bool watched = watcher && watcher->transform().forward().z < -0.3f;
    return watched ? figure::Expression::Scared : figure::Expression::Idle;
  };
}

struct Body {
  GameObject* root = nullptr;
  figure::Face* face = nullptr;
  WorldText* number = nullptr;
  ParticleSystem* blood = nullptr;
  GameObject* pool = nullptr;
  std::vector<MeshRenderer*> renderers;
};

// Children of the root after the figure's "Hips" (0): the number label (1), the shadow (2),
// the blood effect (3) and the blood pool (4).
Body runner_body(Scene& s, const std::string& name, const figure::Style& style, Vec3 at,
                 const std::string& label) {
  static const ControllerPtr controller = figure::runner_controller(kRunSpeed);
  figure::Figure f = figure::build(s, name, style, controller);
  // Nothing but the renderer (and the face) reads a runner's limbs and nothing but its animator
  // moves them: poses from the clips' tables, a sixth of a 49-runner frame cheaper.
  f.animator->sample_poses = true;
  Body b;
  b.root = f.root;
  b.renderers = f.renderers;
  b.face = f.face;
  f.root->transform().set_position(at);

  GameObject& tag = s.create("Number", f.root);
  tag.transform().set_local_position({0, 2.15f, 0});
  b.number = &tag.add_component<WorldText>();
  b.number->text = label;
  b.number->size = 0.32f;
  // A dark chip, so that a number reads on the pale sand and on the red light's salmon floor.
  b.number->chip = {0.06f, 0.06f, 0.1f, 0.8f};

  GameObject& shadow = s.create("Shadow", f.root);
  shadow.transform().set_local_position({0, 0.01f, 0});
  shadow.transform().set_local_scale({0.7f, 0.01f, 0.7f});
  auto& sr = shadow.add_component<MeshRenderer>();
  sr.mesh = Primitive::Disc;
  sr.material = make_material({0.6f, 0.5f, 0.38f, 1}, "Unlit");
  sr.cast_shadows = false;

  GameObject& fx = s.create("BloodEffect", f.root);
  fx.transform().set_local_position({0, 1.3f, 0});
  b.blood = &fx.add_component<ParticleSystem>();
  b.blood->color = {0.75f, 0.02f, 0.05f, 1};
  b.blood->count = 24;
  b.blood->speed = 2.5f;
  b.blood->lifetime = 0.8f;

  GameObject& pool = s.create("FloorBlood", f.root);
  pool.transform().set_local_position({0, 0.02f, -0.6f});
  pool.transform().set_local_scale({0.01f, 0.01f, 0.01f});
  auto& pr = pool.add_component<MeshRenderer>();
  pr.mesh = Primitive::Disc;
  pr.material = make_material({0.6f, 0.0f, 0.04f, 1}, "Unlit");
  pr.cast_shadows = false;
  b.pool = &pool;

  if (f.back_number) {
    auto& print = f.root->add_component<PrintedNumber>();
    print.label = Ref<WorldText>(b.number);
    print.print = Ref<WorldText>(f.back_number);
  }

  auto& mover = f.root->add_component<CharacterMover>();
  mover.radius = 0.3f;
  mover.height = 1.8f;
  mover.center = {0, 0.9f, 0};
  return b;
}

template <class R>
std::vector<Ref<MeshRenderer>> refs(const std::vector<R*>& v) {
  return {v.begin(), v.end()};
}

}  // namespace

game::MainPlayer& build_player(Scene& s) {
  figure::Style look;
  look.shirt = {0.93f, 0.17f, 0.45f, 1};
  look.trousers = {0.93f, 0.17f, 0.45f, 1};
  look.hair = figure::Hair::Cap;
  look.hair_color = {0.98f, 0.8f, 0.15f, 1};
  look.back_number = true;
  look.outline = true;
  Body b = runner_body(s, "Player", look, {0, 0, kStartLine - 3}, "50");
  b.root->set_tag("player");
  auto& p = b.root->add_component<game::MainPlayer>();
  p.playerNumber = Ref<WorldText>(b.number);
  p.floorBlood = Ref<GameObject>(b.pool);
  p.bloodParticle = Ref<ParticleSystem>(b.blood);
  p.renderers = refs(b.renderers);
  b.number->color = {1, 0.9f, 0.3f, 1};
  bind_face(b.face, p, s.find("Doll"));
  return p;
}

void build_crowd(Scene& s, const RaceLayout& layout) {
  // A crowd of people rather than copies: skin tones, hair and caps vary by place in the crowd.
  static constexpr Color kSkins[] = {{0.98f, 0.8f, 0.66f, 1}, {0.86f, 0.64f, 0.48f, 1},
                                     {0.66f, 0.45f, 0.32f, 1}, {0.99f, 0.86f, 0.74f, 1}};
  static constexpr figure::Hair kHairs[] = {figure::Hair::Short, figure::Hair::Cap, figure::Hair::Short,
                                            figure::Hair::Pigtails};
  static constexpr Color kHairColors[] = {{0.2f, 0.13f, 0.1f, 1}, {0.08f, 0.07f, 0.07f, 1},
                                          {0.55f, 0.32f, 0.15f, 1}};
  static constexpr Color kCaps[] = {{0.95f, 0.95f, 0.92f, 1}, {0.98f, 0.75f, 0.15f, 1}, {0.25f, 0.45f, 0.9f, 1}};
  GameObject* doll = s.find("Doll");
  constexpr float kSpacing = 0.85f;
  const int columns = static_cast<int>((kHalfWidth - 1.5f) * 2 / kSpacing) + 1;
  for (int i = 0; i < layout.runners; ++i) {
    const int row = i / columns, column = i % columns;
    // Rows alternate their offset so the crowd reads as a crowd, not a grid; the user's runner
    // keeps a lane of its own in the middle of the front row.
    float x = -(kHalfWidth - 1.5f) + kSpacing * static_cast<float>(column) +
              (row % 2 ? kSpacing / 2 : 0);
    if (row == 0 && std::abs(x) < 0.6f) x += x < 0 ? -0.6f : 0.6f;
    const Vec3 at{x, 0, kStartLine - 1.2f - kSpacing * static_cast<float>(row)};
    const bool special = layout.special_every > 0 && (i + 1) % layout.special_every == 0;

    figure::Style look;
    const float shade = 0.85f + 0.15f * static_cast<float>((i * 7) % 5) / 4.0f;
    look.shirt = special ? Color{0.2f, 0.2f, 0.22f, 1} : Color{0.1f * shade, 0.55f * shade, 0.45f * shade, 1};
    look.trousers = special ? Color{0.15f, 0.15f, 0.17f, 1} : look.shirt;
    look.outfit = special ? figure::Outfit::Suit : figure::Outfit::Tracksuit;
    look.height = 1.7f + 0.15f * static_cast<float>((i * 5) % 7) / 6.0f;
    look.skin = kSkins[static_cast<std::size_t>((i * 3) % 4)];
    look.hair = kHairs[static_cast<std::size_t>((i * 5) % 4)];
    look.hair_color = look.hair == figure::Hair::Cap ? kCaps[static_cast<std::size_t>(i % 3)]
                                                     : kHairColors[static_cast<std::size_t>((i * 7) % 3)];
    look.back_number = !special;
    look.outline = true;
    Body b = runner_body(s, "Runner_" + std::to_string(i + 1), look, at, special ? "VIP" : "");
    if (special) b.number->color = {1, 0.85f, 0.2f, 1};

    b.root->add_component<AudioSource>().clip = "gunshot";
    auto& ai = b.root->add_component<game::PlayerAI>();
    ai.specialCharacter = special;
    ai.playerNumber = Ref<WorldText>(b.number);
    ai.renderers = refs(b.renderers);
    bind_face(b.face, ai, doll);
  }
}

}  // namespace scenes::race
