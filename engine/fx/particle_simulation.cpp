// Particle bursts and streams; see particle_simulation.h.
#include "engine/fx/particle_simulation.h"

#include "engine/fx/particles.h"
#include "engine/scene/transform.h"

#include <cmath>

namespace recess {

namespace {

// Keeps a serial when the whole part of n * share steps up between it and the next, so the kept
// ones are spread evenly and a particle's answer stays the same from frame to frame while the
// share does. With share 0.5, serials 1 and 3 stay, 0 and 2 go.
bool kept(std::uint32_t serial, float share) {
  if (share >= 1) return true;
  const auto at = [share](std::uint32_t n) {
    return static_cast<std::uint64_t>(static_cast<double>(n) * static_cast<double>(share));
  };
  return at(serial + 1) > at(serial);
}

}  // namespace

void ParticleSimulation::add(ParticleSystem& system) {
  // Plays made before the system woke (a builder's, inside a build bracket) burst at the next
  // step, as later ones do.
  State st;
  st.system = Ref<ParticleSystem>(system);
  systems_.push_back(std::move(st));
}

void ParticleSimulation::spawn(State& st, const ParticleSystem& ps, Vec3 origin, float age) {
  std::uniform_real_distribution<float> unit(-1, 1);
  std::uniform_real_distribution<float> fraction(0, 1);
  Vec3 d{unit(rng_), unit(rng_), unit(rng_)};
  if (glm::dot(d, d) < 1e-4f) d = kUp;
  d = glm::normalize(d + Vec3{0, 0.6f, 0});
  const float speed = ps.speed * (0.5f + 0.5f * fraction(rng_));
  const float life = ps.lifetime * (0.6f + 0.4f * fraction(rng_));
  // Origin and velocity stay as they were at birth; draw_list works out the position from the age,
  // so a step only has to advance ages.
  st.particles.push_back({origin, d * speed, age, life, st.born++});
}

void ParticleSimulation::frame_step(float dt) {
  // Must come first: the loop below dereferences each system without a check.
  std::erase_if(systems_, [](const State& st) { return !st.system; });
  for (State& st : systems_) {
    ParticleSystem& ps = *st.system;
    if (!ps.is_active_and_enabled()) {
      st.particles.clear();
      st.emit_debt = 0;
      // Takes over the play count, so plays made while inactive don't burst on return.
      st.plays = ps.play_count();
      continue;
    }
    // Ages the old particles before any are born, as new ones already carry their full age.
    for (Particle& p : st.particles) p.age += dt;
    if (ps.play_count() != st.plays) {
      st.plays = ps.play_count();
      if (!ps.looping && ps.is_playing()) {
        const Vec3 origin = ps.transform().position();
        for (int i = 0; i < ps.count; ++i) spawn(st, ps, origin, 0);
      }
    }
    // A zero interval would keep the loop below from ending.
    if (ps.looping && ps.is_playing() && ps.lifetime > 0 && ps.count > 0) {
      // Each particle of the stream is born at its own instant of the frame and has aged since.
      const float interval = ps.lifetime / static_cast<float>(ps.count);
      st.emit_debt += dt;
      if (st.emit_debt >= interval) {
        const Vec3 origin = ps.transform().position();
        while (st.emit_debt >= interval) {
          // With interval 0.1 and debt 0.25, two are born, aged 0.15 and 0.05, and 0.05 carries
          // over.
          st.emit_debt -= interval;
          spawn(st, ps, origin, st.emit_debt);
        }
      }
    }
    // Runs after the births, since a long frame can bear particles already past their life.
    if (!st.particles.empty())
      std::erase_if(st.particles, [](const Particle& p) { return p.age >= p.life; });
  }
}

void ParticleSimulation::draw_list(float share, std::vector<Point>& out) const {
  out.clear();
  for (const State& st : systems_) {
    const ParticleSystem* ps = st.system.get();
    if (!ps) continue;
    for (const Particle& p : st.particles) {
      if (!kept(p.serial, share)) continue;
      const Vec3 fall{0, -0.5f * ps->gravity * p.age * p.age, 0};
      Color c = ps->color;
      c.a *= 1 - p.age / p.life;
      out.push_back({p.origin + p.velocity * p.age + fall, c, ps->size});
    }
  }
}

std::size_t ParticleSimulation::alive() const {
  std::size_t n = 0;
  for (const State& st : systems_) n += st.particles.size();
  return n;
}

}  // namespace recess
