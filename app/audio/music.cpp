// The music pieces and their sequencer; see music.h.
#include "app/audio/music.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <tuple>
#include <numbers>
#include <random>

namespace recess::audio {

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;
constexpr int kRest = -99;

enum class Instrument { Bass, Marimba, MusicBox, Pad, Kick, Snare, Clap, Hat, Tick };

struct Note {
  Instrument instrument;
  float beat;      // from the start of the piece
  float beats;     // how long it is held (the instrument's own tail rings on after)
  int pitch;       // semitones from A4
  float velocity;  // 0 to 1
};

struct Piece {
  float bpm = 120;
  int bars = 8;  // of four beats
  std::vector<Note> notes;
};

// A sine by rotation: each sample turns (x, y) by a fixed angle; renormalized now and then so
// that rounding does not let it grow or fade.
struct Phasor {
  Phasor(float step, float amplitude) : c(std::cos(step)), s(std::sin(step)), gain(amplitude) {}
  float next() {
    const float out = y * gain;
    const float nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
    if (++n % 4096 == 0) {
      const float m = 1 / std::sqrt(x * x + y * y);
      x *= m;
      y *= m;
    }
    return out;
  }
  float c, s, gain;
  float x = 1, y = 0;
  unsigned n = 0;
};

float hz(int pitch) { return 440.0f * std::pow(2.0f, static_cast<float>(pitch) / 12.0f); }

// An exponential fall, a multiply a sample.
struct Decay {
  Decay(float rate_per_second, float sample_rate) : k(std::exp(-rate_per_second / sample_rate)) {}
  float next() {
    const float out = e;
    e *= k;
    return out;
  }
  float k, e = 1;
};

// One note of an instrument, as samples from its onset (held for `held` seconds), at full
// velocity.
std::vector<float> play(Instrument k, float held, int pitch, int rate, std::minstd_rand& rng) {
  const float r = static_cast<float>(rate);
  const float w = kTau * hz(pitch) / r;  // the fundamental's step, radians a sample
  std::uniform_real_distribution<float> u(-1, 1);
  float length = 0;
  // Partials as (multiple of the fundamental, level, decay per second).
  std::vector<std::tuple<float, float, float>> partials;
  switch (k) {
    case Instrument::Bass:  // a round plucked bass
      length = held + 0.15f;
      partials = {{1, 1, 2.5f}, {2, 0.35f, 4}, {3, 0.12f, 6}};
      break;
    case Instrument::Marimba:  // a wooden bar: the bright fourth partial dies at once
      length = 1.2f;
      partials = {{1, 1, 5.5f}, {3.93f, 0.3f, 40}, {9.2f, 0.12f, 70}};
      break;
    case Instrument::MusicBox:
      length = 1.8f;
      partials = {{1, 1, 2.6f}, {2, 0.35f, 7}, {5.4f, 0.15f, 18}};
      break;
    case Instrument::Pad:  // three slightly detuned soft saws
      length = held + 0.8f;
      for (float detune : {0.996f, 1.0f, 1.005f})
        for (int h = 1; h <= 4; ++h) partials.emplace_back(detune * static_cast<float>(h), 0.3f / static_cast<float>(h * h), 0);
      break;
    case Instrument::Kick: length = 0.4f; break;
    case Instrument::Snare: length = 0.25f; break;
    case Instrument::Clap: length = 0.25f; break;
    case Instrument::Hat: length = 0.09f; break;
    case Instrument::Tick:  // a woodblock: two hard, short tones
      length = 0.1f;
      partials = {{1850 / hz(pitch), 0.7f, 70}, {1240 / hz(pitch), 0.3f, 70}};
      break;
  }
  std::vector<float> out(static_cast<std::size_t>(length * r), 0.0f);
  std::vector<Phasor> phasors;
  std::vector<Decay> decays;
  for (const auto& [multiple, level, decay] : partials) {
    if (multiple * w >= 3.1f) continue;  // above half the rate: it would fold back as noise
    phasors.emplace_back(multiple * w, level);
    decays.emplace_back(decay, r);
  }
  float lp = 0, lp2 = 0, phase = 0;
  Decay fast(18, r), faster(30, r), ring(9, r), hat(55, r), room(16, r), knock(200, r);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / r;
    float tone = 0;
    for (std::size_t p = 0; p < phasors.size(); ++p) tone += phasors[p].next() * decays[p].next();
    float v = 0;
    switch (k) {
      case Instrument::Bass:
        v = tone * std::min(1.0f, t / 0.006f) * (t < held ? 1.0f : std::max(0.0f, 1 - (t - held) / 0.15f));
        break;
      case Instrument::Marimba: v = tone * std::min(1.0f, t / 0.002f); break;
      case Instrument::MusicBox: v = tone * std::min(1.0f, t / 0.001f); break;
      case Instrument::Pad:
        // Swelling in and out.
        v = tone * std::min(1.0f, t / 0.35f) * (t < held ? 1.0f : std::max(0.0f, 1 - (t - held) / 0.8f));
        break;
      case Instrument::Kick:
        phase += kTau * (45 + 75 * std::exp(-t * 28)) / r;
        v = ring.next() * std::sin(phase) * std::min(1.0f, t / 0.002f);
        break;
      case Instrument::Snare:
        lp += 0.45f * (u(rng) - lp);
        v = 0.7f * fast.next() * lp + 0.4f * faster.next() * std::sin(kTau * 190 * t);
        break;
      case Instrument::Clap: {
        // Three hands a few milliseconds apart, then the room.
        lp += 0.5f * (u(rng) - lp);
        const float since = std::fmod(t, 0.011f);
        const float burst = since < 0.004f && t < 0.033f ? 1.0f : 0.0f;
        v = lp * (0.8f * burst * (1 - since / 0.011f) + 0.35f * room.next() * (t > 0.022f ? 1.0f : 0.0f));
        break;
      }
      case Instrument::Hat: {
        const float n = u(rng);
        lp += 0.35f * (n - lp);
        v = 0.6f * hat.next() * (n - lp);
        break;
      }
      case Instrument::Tick:
        lp2 += 0.2f * (u(rng) - lp2);
        v = tone + 0.2f * knock.next() * lp2;
        break;
    }
    out[i] = v;
  }
  return out;
}

// Adds one line of notes on `step` beats from `beat`; kRest leaves a step silent.
void line(Piece& p, Instrument k, float beat, float step, float held, std::initializer_list<int> pitches,
          float velocity) {
  for (int pitch : pitches) {
    if (pitch != kRest) p.notes.push_back({k, beat, held, pitch, velocity});
    beat += step;
  }
}

// A drum or tick on every `step` beats over the whole piece, with `accent` on the bar's first.
void pulse(Piece& p, Instrument k, float offset, float step, float velocity, float accent = 0) {
  const float beats = static_cast<float>(p.bars * 4);
  for (float b = offset; b < beats - 1e-3f; b += step) {
    const bool first = std::fmod(b, 4.0f) < 1e-3f;
    p.notes.push_back({k, b, step, 0, velocity + (first ? accent : 0)});
  }
}

// The dance floor's pattern: a kick on one and three, a clap on two and four, `offbeat` between
// the beats.
void backbeat(Piece& p, float kick, float clap, Instrument offbeat, float off) {
  pulse(p, Instrument::Kick, 0, 2, kick);
  pulse(p, Instrument::Clap, 1, 2, clap);
  pulse(p, offbeat, 0.5f, 1, off);
}

Piece menu() {
  // Bright and easy, C major at 120: C, Am, F, G twice; marimba tune over a bouncing bass.
  Piece p{120, 8, {}};
  const int roots[] = {-33, -36, -40, -38};  // C2, A1, F1, G1
  const int chords[][3] = {{-9, -5, -2}, {-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7}};
  for (int bar = 0; bar < 8; ++bar) {
    const float b = static_cast<float>(bar * 4);
    const int r = roots[bar % 4];
    line(p, Instrument::Bass, b, 1, 0.8f, {r, kRest, r + 7, r + 12}, 0.8f);
    for (int n : chords[bar % 4]) p.notes.push_back({Instrument::Pad, b, 3.6f, n, 0.22f});
  }
  const std::initializer_list<int> tune_a = {3, kRest, 7, 10, 7, kRest, 3, 5, 7, kRest, 3, 0, kRest, -2, 0, kRest};
  const std::initializer_list<int> tune_b = {-4, kRest, 0, 3, 5, 3, 0, kRest, -2, kRest, 2, 5, 3, kRest, kRest, kRest};
  line(p, Instrument::Marimba, 0, 0.5f, 0.5f, tune_a, 0.55f);
  line(p, Instrument::Marimba, 8, 0.5f, 0.5f, tune_b, 0.55f);
  line(p, Instrument::Marimba, 16, 0.5f, 0.5f, tune_a, 0.55f);
  line(p, Instrument::Marimba, 24, 0.5f, 0.5f, {-4, kRest, 0, 3, 5, 7, 10, kRest, 7, kRest, 5, 2, 3, kRest, kRest, kRest}, 0.55f);
  backbeat(p, 0.55f, 0.25f, Instrument::Hat, 0.3f);
  return p;
}

Piece duel() {
  // Playful A minor at 128: a walking bass, marimba stabs off the beat, claps on 2 and 4.
  Piece p{128, 8, {}};
  const int walks[][4] = {{-36, -33, -31, -29}, {-31, -29, -28, -26}, {-29, -31, -33, -34},
                          {-36, -24, -29, -33}, {-40, -36, -33, -31}, {-38, -34, -31, -29},
                          {-29, -32, -34, -36}, {-36, -33, -29, -24}};
  const int stabs[][3] = {{-12, -9, -5}, {-7, -4, 0}, {-5, -1, 2}, {-12, -9, -5},
                          {-16, -12, -9}, {-14, -10, -7}, {-5, -1, 2}, {-12, -9, -5}};
  for (int bar = 0; bar < 8; ++bar) {
    const float b = static_cast<float>(bar * 4);
    for (int q = 0; q < 4; ++q) p.notes.push_back({Instrument::Bass, b + static_cast<float>(q), 0.7f, walks[bar][q], 0.85f});
    for (float off : {0.5f, 2.5f, 3.5f})
      for (int n : stabs[bar]) p.notes.push_back({Instrument::Marimba, b + off, 0.3f, n + 12, 0.22f});
  }
  line(p, Instrument::MusicBox, 0, 0.5f, 0.5f, {12, kRest, 10, 12, kRest, kRest, 7, kRest}, 0.3f);
  line(p, Instrument::MusicBox, 16, 0.5f, 0.5f, {15, kRest, 14, 12, kRest, kRest, 10, kRest}, 0.3f);
  backbeat(p, 0.5f, 0.45f, Instrument::Tick, 0.18f);
  return p;
}

Piece race() {
  // The start: a drum pulse on D at 120, hats thickening, the doll's two-note call, a snare
  // roll into the loop's start.
  Piece p{120, 4, {}};
  pulse(p, Instrument::Kick, 0, 1, 0.6f, 0.15f);
  pulse(p, Instrument::Hat, 0.5f, 1, 0.35f);
  for (float b = 8; b < 16; b += 1) p.notes.push_back({Instrument::Hat, b + 0.25f, 0.25f, 0, 0.2f});
  for (float b = 0; b < 16; b += 0.5f) p.notes.push_back({Instrument::Bass, b, 0.4f, -31, b < 8 ? 0.6f : 0.75f});
  line(p, Instrument::MusicBox, 0, 1, 1, {5, 3, kRest, kRest, 5, 3, kRest, kRest}, 0.35f);
  line(p, Instrument::MusicBox, 8, 1, 1, {8, 5, kRest, kRest, 8, 5, 10, kRest}, 0.35f);
  for (float b = 14; b < 16; b += 0.25f) p.notes.push_back({Instrument::Snare, b, 0.25f, 0, 0.2f + 0.15f * (b - 14)});
  p.notes.push_back({Instrument::Pad, 0, 7.5f, -19, 0.2f});
  p.notes.push_back({Instrument::Pad, 8, 7.5f, -16, 0.2f});
  return p;
}

Piece candy() {
  // Tension at 80: a low drone on D, a clock ticking each beat, a slow heartbeat, and a music
  // box that keeps falling a half step.
  Piece p{80, 8, {}};
  for (int bar = 0; bar < 8; bar += 2) {
    const float b = static_cast<float>(bar * 4);
    p.notes.push_back({Instrument::Pad, b, 7.6f, -31, 0.35f});
    p.notes.push_back({Instrument::Pad, b, 7.6f, bar % 4 == 0 ? -24 : -23, 0.2f});
    p.notes.push_back({Instrument::Bass, b, 3.8f, -43, 0.5f});
    p.notes.push_back({Instrument::Bass, b + 4, 3.8f, bar % 4 == 0 ? -43 : -42, 0.5f});
  }
  pulse(p, Instrument::Tick, 0, 1, 0.35f, 0.1f);
  for (float b = 0; b < 32; b += 4) {
    p.notes.push_back({Instrument::Kick, b, 0.5f, 0, 0.45f});
    p.notes.push_back({Instrument::Kick, b + 0.4f, 0.5f, 0, 0.3f});
  }
  line(p, Instrument::MusicBox, 2, 4, 1, {6, 5, kRest, 1, 6, 5, kRest, 0}, 0.3f);
  return p;
}

Piece marbles() {
  // The yard: a lazy F major swing at 96 on marimba and music box over an easy bass.
  Piece p{96, 8, {}};
  const int roots[] = {-40, -43, -38, -36};  // F1, D1, G1, A1... then C
  for (int bar = 0; bar < 8; ++bar) {
    const float b = static_cast<float>(bar * 4);
    const int r = bar == 7 ? -33 : roots[bar % 4];
    line(p, Instrument::Bass, b, 1, 0.6f, {r, kRest, r + 7, kRest}, 0.75f);
    p.notes.push_back({Instrument::Bass, b + 3.667f, 0.3f, r + 5, 0.5f});
  }
  // Swung eighths: the second of each pair lands two thirds into the beat.
  auto swung = [&](float beat, std::initializer_list<int> pitches, Instrument k, float v) {
    int i = 0;
    for (int pitch : pitches) {
      const float at = beat + static_cast<float>(i / 2) + (i % 2 ? 0.667f : 0.0f);
      if (pitch != kRest) p.notes.push_back({k, at, 0.4f, pitch, v});
      ++i;
    }
  };
  swung(0, {-4, 0, 3, 0, 5, 3, 0, kRest}, Instrument::Marimba, 0.5f);
  swung(4, {-7, -4, 0, -4, 2, 0, -4, kRest}, Instrument::Marimba, 0.5f);
  swung(8, {-2, 2, 5, 2, 7, 5, 2, kRest}, Instrument::Marimba, 0.5f);
  swung(12, {0, 4, 7, 4, 8, 7, 4, kRest}, Instrument::Marimba, 0.5f);
  swung(16, {-4, 0, 3, 0, 5, 3, 0, kRest}, Instrument::Marimba, 0.5f);
  swung(20, {-7, -4, 0, -4, 2, 0, -4, kRest}, Instrument::Marimba, 0.5f);
  swung(24, {-2, 2, 5, 7, 8, 7, 5, 2}, Instrument::Marimba, 0.5f);
  swung(28, {3, kRest, 0, kRest, -2, kRest, kRest, kRest}, Instrument::Marimba, 0.5f);
  line(p, Instrument::MusicBox, 2, 8, 1, {15, 12, 15, 19}, 0.25f);
  for (float b = 0; b < 32; b += 1) {
    p.notes.push_back({Instrument::Hat, b, 0.3f, 0, 0.22f});
    p.notes.push_back({Instrument::Hat, b + 0.667f, 0.3f, 0, 0.14f});
  }
  return p;
}

std::vector<float> render(const Piece& piece, int rate, unsigned seed) {
  const float beat_s = 60.0f / piece.bpm;
  const auto total = static_cast<std::size_t>(std::lround(static_cast<double>(piece.bars) * 4 * beat_s * rate));
  std::vector<float> out(total, 0.0f);
  std::minstd_rand rng(seed);
  // A note played again (a drum, a repeated bass note) is rendered once; two takes of each drum
  // alternate so that a beat does not sound stamped.
  std::map<std::tuple<Instrument, int, long, int>, std::vector<float>> takes;
  std::map<std::pair<Instrument, int>, int> hits;
  for (const Note& n : piece.notes) {
    const auto at = static_cast<std::size_t>(std::lround(static_cast<double>(n.beat * beat_s) * rate));
    const long held = std::lround(static_cast<double>(n.beats * beat_s) * 1000);
    const int take = hits[{n.instrument, n.pitch}]++ % 2;
    auto& samples = takes[{n.instrument, n.pitch, held, take}];
    if (samples.empty()) samples = play(n.instrument, n.beats * beat_s, n.pitch, rate, rng);
    // What rings past the end sounds again over the start: the loop has no seam.
    std::size_t to = at % total;
    for (float v : samples) {
      out[to] += v * n.velocity;
      if (++to == total) to = 0;
    }
  }
  // Every piece at one loudness (RMS 0.18), never over 0.95.
  double sum = 0;
  float peak = 0;
  for (float v : out) {
    sum += static_cast<double>(v) * v;
    peak = std::max(peak, std::abs(v));
  }
  const float rms = static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, total))));
  if (rms > 0) {
    const float scale = std::min(0.18f / rms, 0.95f / peak);
    for (float& v : out) v *= scale;
  }
  return out;
}

}  // namespace

const std::vector<std::string>& music_names() {
  static const std::vector<std::string> names = {"music_menu", "music_duel", "music_race", "music_candy",
                                                 "music_marbles"};
  return names;
}

bool is_music_piece(const std::string& name) {
  const auto& n = music_names();
  return std::find(n.begin(), n.end(), name) != n.end();
}

std::vector<float> synthesize_music(const std::string& name, int rate) {
  // FNV-1a: the same noise on every platform (std::hash differs between libraries).
  unsigned seed = 2166136261u;
  for (char c : name) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
  if (name == "music_menu") return render(menu(), rate, seed);
  if (name == "music_duel") return render(duel(), rate, seed);
  if (name == "music_race") return render(race(), rate, seed);
  if (name == "music_candy") return render(candy(), rate, seed);
  if (name == "music_marbles") return render(marbles(), rate, seed);
  return {};
}

}  // namespace recess::audio
