// Particle bursts and streams; see particle_simulation.h.
#include "engine/fx/particle_simulation.h"

#include "engine/fx/particles.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

#include <cmath>

namespace recess {

void ParticleSimulation::clear() {
  state_.clear();
  points_.clear();
}

void ParticleSimulation::step(Scene& scene, float dt, float share) {
  points_.clear();
  // Clears every mark; the loop below sets it again for each system found, and states still
  // unmarked at the end are erased.
  for (auto& [k, st] : state_) st.seen = false;
  std::uniform_real_distribution<float> unit(-1, 1);
  std::uniform_real_distribution<float> fraction(0, 1);
  for (ParticleSystem* ps : scene.find_objects_of_type<ParticleSystem>()) {
    State& st = state_[key(ps->handle())];
    st.seen = true;
    const Vec3 origin = ps->transform().position();
    auto spawn = [&] {
      Vec3 d{unit(rng_), unit(rng_), unit(rng_)};
      // A vector this short has no dependable direction to normalize, so it becomes straight up.
      if (glm::dot(d, d) < 1e-4f) d = kUp;
      d = glm::normalize(d + Vec3{0, 0.6f, 0});
      st.particles.push_back({origin, d * ps->speed * (0.5f + 0.5f * fraction(rng_)), 0,
                              ps->lifetime * (0.6f + 0.4f * fraction(rng_))});
    };
    // Rounds up, so a small share still leaves something to see: 30 particles at a share of 0.25
    // give 8.
    const int wanted = static_cast<int>(std::ceil(static_cast<float>(ps->count) * share));
    // Several plays between two steps show as one changed count, and so give one burst.
    if (ps->play_count() != st.plays) {
      st.plays = ps->play_count();
      if (!ps->looping && ps->is_playing())
        for (int i = 0; i < wanted; ++i) spawn();
    }
    if (ps->looping && ps->is_playing() && ps->lifetime > 0) {
      // The fraction carries over between steps: 30 wanted over 1 s at a dt of 1/60 adds 0.5, so
      // one particle is born every second step.
      st.emit_debt += dt * static_cast<float>(wanted) / ps->lifetime;
      while (st.emit_debt >= 1) {
        spawn();
        st.emit_debt -= 1;
      }
    }
    for (Particle& p : st.particles) {
      p.age += dt;
      p.velocity.y -= ps->gravity * dt;
      p.position += p.velocity * dt;
    }
    // Expired particles go before the fade below, which keeps age / life under 1 and the alpha
    // factor above 0.
    std::erase_if(st.particles, [](const Particle& p) { return p.age >= p.life; });
    for (const Particle& p : st.particles) {
      Color c = ps->color;
      c.a *= 1 - p.age / p.life;
      points_.push_back({p.position, c, ps->size});
    }
  }
  std::erase_if(state_, [](const auto& kv) { return !kv.second.seen; });
}

}  // namespace recess
