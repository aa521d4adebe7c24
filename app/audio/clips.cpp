// Clip synthesis; see clips.h. The clips are small additive and noise patches: enough to tell
// the events apart by ear, made in code so that nothing is downloaded.
#include "app/audio/clips.h"

#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>

namespace recess::audio {

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

float note_hz(int semitones_from_a4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitones_from_a4) / 12.0f); }

// A plucked, slightly square tone with a short attack and an exponential tail.
void add_note(std::vector<float>& out, int rate, float start, float length, float hz, float gain,
              float brightness = 0.3f) {
  const auto a = static_cast<std::size_t>(start * static_cast<float>(rate));
  const auto n = static_cast<std::size_t>(length * static_cast<float>(rate));
  for (std::size_t i = 0; i < n && a + i < out.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float env = std::min(1.0f, t / 0.008f) * std::exp(-3.5f * t / length);
    const float ph = kTau * hz * t;
    const float v = std::sin(ph) + brightness * std::sin(3 * ph) / 3 + brightness * std::sin(5 * ph) / 5;
    out[a + i] += gain * env * v;
  }
}

void add_noise(std::vector<float>& out, int rate, float start, float length, float gain,
               float decay, float lowpass, std::minstd_rand& rng) {
  std::uniform_real_distribution<float> u(-1, 1);
  const auto a = static_cast<std::size_t>(start * static_cast<float>(rate));
  const auto n = static_cast<std::size_t>(length * static_cast<float>(rate));
  float y = 0;
  for (std::size_t i = 0; i < n && a + i < out.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    y += lowpass * (u(rng) - y);
    out[a + i] += gain * std::exp(-decay * t) * y;
  }
}

// A voiced sound, a grunt or a yelp: a pitch gliding from f0 to f1 over the length, its harmonics
// weighted towards two formants (the vowel), an attack and a fall, and `rasp` of breath noise
// riding on the voice for anger.
void add_voice(std::vector<float>& out, int rate, float start, float length, float f0, float f1,
               float gain, float formant1, float formant2, float rasp, std::minstd_rand& rng) {
  std::uniform_real_distribution<float> u(-1, 1);
  const auto a = static_cast<std::size_t>(start * static_cast<float>(rate));
  const auto n = static_cast<std::size_t>(length * static_cast<float>(rate));
  float phase = 0, breath = 0;
  for (std::size_t i = 0; i < n && a + i < out.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float k = t / length;
    const float hz = f0 + (f1 - f0) * k + 4 * std::sin(kTau * 6 * t);  // a little tremble
    phase += kTau * hz / static_cast<float>(rate);
    float v = 0;
    for (int h = 1; h <= 14; ++h) {
      const float fh = hz * static_cast<float>(h);
      const float w = std::exp(-std::pow((fh - formant1) / 250, 2.0f)) +
                      0.6f * std::exp(-std::pow((fh - formant2) / 400, 2.0f)) + 0.15f / static_cast<float>(h);
      v += w * std::sin(phase * static_cast<float>(h));
    }
    breath += 0.5f * (u(rng) - breath);
    const float env = std::min(1.0f, t / 0.03f) * std::pow(1.0f - k, 0.7f);
    out[a + i] += gain * env * (0.35f * v * (1 + rasp * breath) + 0.3f * rasp * breath);
  }
}

}  // namespace

const std::vector<std::string>& clip_names() {
  static const std::vector<std::string> names = {"gunshot", "click", "whoosh", "break", "crack", "win", "lose",
                                                 "count", "music", "slap", "grunt", "grunt_angry", "ouch",
                                                 "search", "clack", "pouch"};
  return names;
}

std::vector<float> synthesize_clip(const std::string& name, int rate) {
  const float len = AudioSource::clip_length(name);
  std::vector<float> out(static_cast<std::size_t>(len * static_cast<float>(rate)), 0.0f);
  std::minstd_rand rng(static_cast<unsigned>(std::hash<std::string>{}(name)));
  const float r = static_cast<float>(rate);
  if (name == "gunshot") {
    add_noise(out, rate, 0, len, 0.9f, 14, 0.8f, rng);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float t = static_cast<float>(i) / r;
      out[i] += 0.8f * std::exp(-9 * t) * std::sin(kTau * (70 - 30 * t) * t);
    }
  } else if (name == "click") {
    add_note(out, rate, 0, 0.06f, 1800, 0.5f, 0.6f);
  } else if (name == "whoosh") {
    std::uniform_real_distribution<float> u(-1, 1);
    float y = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(out.size());
      const float cutoff = 0.02f + 0.25f * std::sin(std::numbers::pi_v<float> * t);
      y += cutoff * (u(rng) - y);
      out[i] = 0.8f * std::sin(std::numbers::pi_v<float> * t) * y;
    }
  } else if (name == "break") {
    for (int k = 0; k < 6; ++k)
      add_noise(out, rate, 0.05f * static_cast<float>(k) * (1 + 0.3f * static_cast<float>(k % 2)), 0.25f,
                0.7f - 0.08f * static_cast<float>(k), 30, 0.6f, rng);
    add_note(out, rate, 0, 0.5f, 180, 0.25f, 0.8f);
  } else if (name == "crack") {
    for (int k = 0; k < 4; ++k)
      add_noise(out, rate, 0.04f * static_cast<float>(k * k), 0.12f, 0.8f, 60, 0.95f, rng);
  } else if (name == "win") {
    const int notes[] = {3, 7, 10, 15};  // C, E, G, C above A4
    for (int i = 0; i < 4; ++i)
      add_note(out, rate, 0.16f * static_cast<float>(i), i == 3 ? 1.4f : 0.4f, note_hz(notes[i]), 0.35f);
  } else if (name == "lose") {
    const int notes[] = {-2, -4, -7, -9};
    for (int i = 0; i < 4; ++i)
      add_note(out, rate, 0.3f * static_cast<float>(i), i == 3 ? 1.0f : 0.45f, note_hz(notes[i]), 0.35f, 0.5f);
  } else if (name == "count") {
    // The counting song: a short rising-and-falling phrase, slower at its end.
    const int notes[] = {-2, 1, 1, 3, 1, 1, -2, -2, 1, 1, -2, 1};
    float t = 0;
    for (int i = 0; i < 12; ++i) {
      const float d = i >= 10 ? 0.55f : 0.32f;
      add_note(out, rate, t, d * 1.2f, note_hz(notes[i]), 0.32f, 0.15f);
      t += d;
    }
  } else if (name == "music" || name == "loop") {
    // Four bars at 128 beats a minute, repeated: bass, a chord stab and a hat.
    const float beat = 60.0f / 128.0f;
    const int roots[] = {-12, -16, -19, -14};
    for (float bar_t = 0; bar_t < len; bar_t += beat * 16) {
      for (int bar = 0; bar < 4; ++bar) {
        const float b0 = bar_t + static_cast<float>(bar) * beat * 4;
        for (int q = 0; q < 4; ++q) {
          add_note(out, rate, b0 + beat * static_cast<float>(q), beat * 0.9f, note_hz(roots[bar] - 12), 0.22f, 0.5f);
          add_noise(out, rate, b0 + beat * (static_cast<float>(q) + 0.5f), 0.05f, 0.08f, 80, 0.9f, rng);
        }
        for (int off : {0, 4, 7})
          add_note(out, rate, b0 + beat, beat * 1.5f, note_hz(roots[bar] + off + 12), 0.06f, 0.2f);
      }
    }
  } else if (name == "slap") {
    // A flat hand on a cheek: a sharp crack of bright noise over a short, dull thump.
    add_noise(out, rate, 0, 0.12f, 1.1f, 45, 0.95f, rng);
    add_noise(out, rate, 0.004f, 0.2f, 0.5f, 25, 0.25f, rng);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float t = static_cast<float>(i) / r;
      out[i] += 0.5f * std::exp(-35 * t) * std::sin(kTau * 140 * t);
    }
  } else if (name == "grunt") {
    // A low, displeased "hmph": a short falling voice, closed vowel.
    add_voice(out, rate, 0, 0.45f, 125, 95, 0.9f, 400, 900, 0.3f, rng);
  } else if (name == "grunt_angry") {
    // An angry "argh": louder and rougher, rising then breaking off, open vowel.
    add_voice(out, rate, 0, 0.3f, 150, 185, 0.9f, 750, 1250, 0.8f, rng);
    add_voice(out, rate, 0.28f, 0.35f, 185, 130, 0.8f, 700, 1200, 0.9f, rng);
  } else if (name == "ouch") {
    // A yelp at the blow: high, short, falling.
    add_voice(out, rate, 0.02f, 0.35f, 330, 220, 0.85f, 800, 1700, 0.4f, rng);
  } else if (name == "search") {
    // The doll looking over the field: a slow, wavering scan between two high tones.
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float t = static_cast<float>(i) / r;
      const float hz = 760 + 140 * std::sin(kTau * 1.3f * t);
      const float env = std::min(1.0f, t / 0.15f) * std::min(1.0f, (len - t) / 0.3f);
      out[i] += 0.22f * env * (std::sin(kTau * hz * t) + 0.3f * std::sin(kTau * 2 * hz * t));
    }
  } else if (name == "clack") {
    // Two glass marbles meeting: a hard, bright tick that rings for an instant.
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float t = static_cast<float>(i) / r;
      out[i] += std::exp(-90 * t) * (0.6f * std::sin(kTau * 2700 * t) + 0.4f * std::sin(kTau * 4300 * t));
    }
    add_noise(out, rate, 0, 0.01f, 0.4f, 300, 0.9f, rng);
  } else if (name == "pouch") {
    // A marble drawn from a cloth bag: a few soft rustles.
    for (int k = 0; k < 3; ++k)
      add_noise(out, rate, 0.07f * static_cast<float>(k), 0.12f, 0.45f, 28, 0.15f, rng);
  } else {
    add_note(out, rate, 0, len, 660, 0.2f, 0.1f);
  }
  for (float& s : out) s = std::tanh(s);
  return out;
}

}  // namespace recess::audio
