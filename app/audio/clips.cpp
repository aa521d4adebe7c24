// Clip synthesis; see clips.h. The effects are small additive and noise patches, each shaped
// after what it stands for (a hand on a cheek, a folded paper card, glass marbles, sugar
// snapping, a shot outdoors), made in code so that nothing is downloaded.
#include "app/audio/clips.h"

#include "app/audio/music.h"

#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace recess::audio {

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

float note_hz(int semitones_from_a4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitones_from_a4) / 12.0f); }

std::size_t at_sample(float seconds, int rate) { return static_cast<std::size_t>(seconds * static_cast<float>(rate)); }

// A plucked, slightly square tone with a short attack and an exponential tail.
void add_note(std::vector<float>& out, int rate, float start, float length, float hz, float gain,
              float brightness = 0.3f) {
  const auto a = at_sample(start, rate);
  const auto n = at_sample(length, rate);
  for (std::size_t i = 0; i < n && a + i < out.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float env = std::min(1.0f, t / 0.008f) * std::exp(-3.5f * t / length) * std::min(1.0f, (length - t) / 0.01f);
    const float ph = kTau * hz * t;
    const float v = std::sin(ph) + brightness * std::sin(3 * ph) / 3 + brightness * std::sin(5 * ph) / 5;
    out[a + i] += gain * env * v;
  }
}

// Noise through a one-pole low-pass (`lowpass` 0..1, 1 = none), optionally with the low part
// taken away (`highpass`: the band between two poles), decaying exponentially.
void add_noise(std::vector<float>& out, int rate, float start, float length, float gain, float decay,
               float lowpass, std::minstd_rand& rng, float highpass = 0) {
  std::uniform_real_distribution<float> u(-1, 1);
  const auto a = at_sample(start, rate);
  const auto n = at_sample(length, rate);
  float y = 0, low = 0;
  for (std::size_t i = 0; i < n && a + i < out.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    y += lowpass * (u(rng) - y);
    low += highpass * (y - low);
    const float tail = std::min(1.0f, static_cast<float>(n - i) / (0.004f * static_cast<float>(rate)));
    out[a + i] += gain * std::exp(-decay * t) * (y - low) * tail;
  }
}

// A decaying sine, for the ring of a hard object.
void add_ring(std::vector<float>& out, int rate, float start, float hz, float gain, float decay) {
  const auto a = at_sample(start, rate);
  for (std::size_t i = 0; a + i < out.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float e = std::exp(-decay * t);
    if (e < 1e-4f) break;
    out[a + i] += gain * e * std::sin(kTau * hz * t) * std::min(1.0f, t / 0.0005f);
  }
}

// A voiced sound, a grunt or a yelp: a pitch gliding from f0 to f1 over the length, its harmonics
// weighted towards two formants (the vowel), an attack and a fall, and `rasp` of breath noise
// riding on the voice for anger.
void add_voice(std::vector<float>& out, int rate, float start, float length, float f0, float f1,
               float gain, float formant1, float formant2, float rasp, std::minstd_rand& rng) {
  std::uniform_real_distribution<float> u(-1, 1);
  const auto a = at_sample(start, rate);
  const auto n = at_sample(length, rate);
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

void gunshot(std::vector<float>& out, int rate, std::minstd_rand& rng) {
  // A shot outdoors, heard from a little way off: a low thump, a crack that is dark rather than
  // hissing, and the yard answering for half a second.
  const float r = static_cast<float>(rate);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / r;
    out[i] += 0.9f * std::exp(-22 * t) * std::sin(kTau * (95 - 45 * std::min(1.0f, t * 12)) * t);
  }
  add_noise(out, rate, 0, 0.05f, 1.0f, 70, 0.35f, rng);
  add_noise(out, rate, 0.002f, 0.6f, 0.35f, 7, 0.12f, rng);
  add_noise(out, rate, 0.09f, 0.45f, 0.12f, 9, 0.08f, rng);  // the echo off the wall
}

void slap(std::vector<float>& out, int rate, std::minstd_rand& rng) {
  // A flat hand on a cheek: a sharp smack of mid-bright noise, the skin's short thump under it.
  add_noise(out, rate, 0, 0.05f, 1.1f, 80, 0.5f, rng, 0.06f);
  add_noise(out, rate, 0.003f, 0.16f, 0.35f, 30, 0.3f, rng);
  add_ring(out, rate, 0, 170, 0.45f, 45);
}

void card(std::vector<float>& out, int rate, std::minstd_rand& rng) {
  // A folded paper card thrown: the swish of paper through the air, fluttering, then the flat
  // tap as it lands.
  std::uniform_real_distribution<float> u(-1, 1);
  const float r = static_cast<float>(rate);
  float y = 0, low = 0;
  const std::size_t swish = at_sample(0.24f, rate);
  for (std::size_t i = 0; i < swish && i < out.size(); ++i) {
    const float t = static_cast<float>(i) / r;
    const float k = t / 0.24f;
    const float cutoff = 0.05f + 0.3f * std::sin(std::numbers::pi_v<float> * k);
    y += cutoff * (u(rng) - y);
    low += 0.05f * (y - low);
    const float flutter = 0.7f + 0.3f * std::sin(kTau * 28 * t);
    out[i] += 0.7f * std::sin(std::numbers::pi_v<float> * k) * flutter * (y - low);
  }
  add_noise(out, rate, 0.235f, 0.05f, 0.6f, 90, 0.5f, rng, 0.05f);
  add_ring(out, rate, 0.235f, 260, 0.18f, 80);
}

void clack(std::vector<float>& out, int rate, std::minstd_rand& rng) {
  // Two glass marbles meeting: a hard tick with a high, inharmonic ring for an instant.
  add_ring(out, rate, 0, 3150, 0.55f, 110);
  add_ring(out, rate, 0, 5400, 0.35f, 160);
  add_ring(out, rate, 0, 8300, 0.18f, 240);
  add_noise(out, rate, 0, 0.006f, 0.5f, 400, 0.9f, rng);
}

void crack(std::vector<float>& out, int rate, std::minstd_rand& rng) {
  // Hard sugar giving way: a snap and two smaller ones, dry and brittle, each a burst of clicks.
  const float snaps[][2] = {{0, 1.0f}, {0.045f, 0.55f}, {0.11f, 0.4f}, {0.16f, 0.25f}};
  for (const auto& s : snaps) {
    add_noise(out, rate, s[0], 0.03f, s[1], 150, 0.55f, rng, 0.2f);
    add_ring(out, rate, s[0], 2400 + 900 * s[1], 0.25f * s[1], 160);
  }
}

void candy_break(std::vector<float>& out, int rate, std::minstd_rand& rng) {
  // A piece of candy breaking away: a crack, then crumbs pattering on the tin.
  add_noise(out, rate, 0, 0.04f, 1.0f, 110, 0.55f, rng, 0.15f);
  add_ring(out, rate, 0, 2100, 0.25f, 120);
  std::uniform_real_distribution<float> u(0, 1);
  for (int k = 0; k < 7; ++k) {
    const float at = 0.08f + 0.06f * static_cast<float>(k) + 0.03f * u(rng);
    const float g = 0.4f * std::exp(-0.3f * static_cast<float>(k));
    add_noise(out, rate, at, 0.012f, g, 300, 0.6f, rng, 0.25f);
    add_ring(out, rate, at, 3800 + 1500 * u(rng), g * 0.5f, 220);
  }
}

void banknote(std::vector<float>& out, int rate, std::minstd_rand& rng) {
  // A banknote landing on the heap: a soft paper flick and a faint bright bell, for the win.
  add_noise(out, rate, 0, 0.08f, 0.5f, 45, 0.4f, rng, 0.06f);
  add_ring(out, rate, 0.01f, note_hz(27), 0.3f, 9);
  add_ring(out, rate, 0.01f, note_hz(27) * 2.76f, 0.1f, 20);
}

// Scales a clip so that it peaks at `peak`; the mix sets its level by its traits.
void normalize(std::vector<float>& out, float peak) {
  float m = 0;
  for (float v : out) m = std::max(m, std::abs(v));
  if (m > 0)
    for (float& v : out) v *= peak / m;
}

}  // namespace

ClipTraits clip_traits(const std::string& name) {
  ClipTraits t;
  if (is_music_piece(name) || name == "music" || name == "loop") {
    t.music = true;
    t.gain = 0.5f;
    if (name == "music_candy" || name == "music_marbles") t.gain = 0.6f;  // sparse pieces, under busy scenes
    return t;
  }
  struct Entry {
    const char* name;
    float gain;
    bool ducks, varies;
    float pitch_range, gain_range;
  };
  // Levels: a shot or a slap sits highest, jingles a little under, the small clicks well under;
  // the peaks of several at once are the limiter's.
  static const Entry entries[] = {
      {"gunshot", 0.52f, true, true, 1.0f, 2.0f},  {"slap", 0.6f, true, true, 0.8f, 1.5f},
      {"crack", 0.55f, true, true, 0.8f, 1.5f},    {"break", 0.5f, true, true, 1.0f, 2.0f},
      {"win", 0.5f, true, false, 0, 0},            {"lose", 0.5f, true, false, 0, 0},
      {"count", 0.38f, false, false, 0, 0},        {"search", 0.2f, false, false, 0, 0},
      {"click", 0.35f, false, true, 0.5f, 1.0f},   {"whoosh", 0.38f, false, true, 0.8f, 1.5f},
      {"card", 0.42f, false, true, 1.0f, 1.5f},    {"grunt", 0.5f, false, true, 0.6f, 1.0f},
      {"grunt_angry", 0.5f, false, true, 0.6f, 1.0f}, {"ouch", 0.5f, false, true, 0.6f, 1.0f},
      {"clack", 0.4f, false, true, 2.0f, 3.0f},    {"pouch", 0.4f, false, true, 1.0f, 2.0f},
      {"banknote", 0.14f, false, true, 2.0f, 2.0f},
  };
  for (const Entry& e : entries) {
    if (name != e.name) continue;
    t.gain = e.gain;
    t.ducks = e.ducks;
    t.varies = e.varies;
    t.pitch_range = e.pitch_range;
    t.gain_range = e.gain_range;
  }
  return t;
}

const std::vector<std::string>& clip_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"gunshot", "click", "whoosh", "card", "break", "crack", "win", "lose",
                                  "count", "slap", "grunt", "grunt_angry", "ouch", "search", "clack",
                                  "pouch", "banknote"};
    n.insert(n.end(), music_names().begin(), music_names().end());
    return n;
  }();
  return names;
}

std::vector<float> synthesize_clip(const std::string& name, int rate) {
  if (is_music_piece(name)) return synthesize_music(name, rate);
  // The old names of the one music loop are the opener's piece.
  if (name == "music" || name == "loop") return synthesize_music("music_menu", rate);
  const float len = AudioSource::clip_length(name);
  std::vector<float> out(at_sample(len, rate), 0.0f);
  unsigned seed = 2166136261u;  // FNV-1a of the name: the same noise on every platform
  for (char c : name) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
  std::minstd_rand rng(seed);
  const float r = static_cast<float>(rate);
  if (name == "gunshot") {
    gunshot(out, rate, rng);
  } else if (name == "click") {
    // A light tap on a plastic button: a short bright tick and its little body.
    add_ring(out, rate, 0, 2200, 0.5f, 140);
    add_ring(out, rate, 0, 900, 0.4f, 90);
    add_noise(out, rate, 0, 0.004f, 0.4f, 500, 0.9f, rng);
  } else if (name == "whoosh") {
    // The doll's head turning: air moving, a slow rise and fall of a darker band.
    std::uniform_real_distribution<float> u(-1, 1);
    float y = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(out.size());
      const float cutoff = 0.02f + 0.2f * std::sin(std::numbers::pi_v<float> * t);
      y += cutoff * (u(rng) - y);
      out[i] = 0.8f * std::sin(std::numbers::pi_v<float> * t) * y;
    }
  } else if (name == "card") {
    card(out, rate, rng);
  } else if (name == "break") {
    candy_break(out, rate, rng);
  } else if (name == "crack") {
    crack(out, rate, rng);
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
  } else if (name == "slap") {
    slap(out, rate, rng);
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
    clack(out, rate, rng);
  } else if (name == "pouch") {
    // A marble drawn from a cloth bag: a few soft rustles and the marbles inside touching.
    for (int k = 0; k < 3; ++k)
      add_noise(out, rate, 0.07f * static_cast<float>(k), 0.12f, 0.45f, 28, 0.15f, rng);
    add_ring(out, rate, 0.12f, 2900, 0.08f, 150);
  } else if (name == "banknote") {
    banknote(out, rate, rng);
  } else {
    add_note(out, rate, 0, len, 660, 0.2f, 0.1f);
  }
  for (float& s : out) s = std::tanh(s);
  normalize(out, 0.9f);
  return out;
}

}  // namespace recess::audio
