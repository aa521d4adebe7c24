// Clip synthesis and the mixer; see audio.h. The clips are small additive and noise patches:
// enough to tell the events apart by ear, made in code so that nothing is downloaded.
#include "app/desktop/audio.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/shell/save_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include <sys/stat.h>

namespace recess::desktop {

namespace {

// Builds named clips from sines and filtered noise, and plays them through an SDL audio device as
// voices that follow the scene's sources. open() synthesizes the common clips before it lets the
// device run; from then on SDL calls callback(), and so mix(), on its own thread. sync() runs on
// the game's side, works out the changes from tracked_ and applies them to voices_ under the
// device lock, which SDL also holds around the callback. Without a device, sync() returns at once
// and the game plays silent.
constexpr float kTau = 2 * std::numbers::pi_v<float>;

// Equal temperament: 12 semitones double the frequency, so -12 gives 220 Hz and 3 gives about 523
// Hz.
float note_hz(int semitones_from_a4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitones_from_a4) / 12.0f); }

// A plucked, slightly square tone with a short attack and an exponential tail.
void add_note(std::vector<float>& out, int rate, float start, float length, float hz, float gain,
              float brightness = 0.3f) {
  const auto a = static_cast<std::size_t>(start * static_cast<float>(rate));
  const auto n = static_cast<std::size_t>(length * static_cast<float>(rate));
  // A note that runs past the clip's end is cut there, so callers may place notes without checking
  // the length.
  for (std::size_t i = 0; i < n && a + i < out.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    // The 8 ms ramp avoids a click at the onset. The tail scales with the length and has fallen to
    // e^-3.5, about 3%, when the note ends.
    const float env = std::min(1.0f, t / 0.008f) * std::exp(-3.5f * t / length);
    const float ph = kTau * hz * t;
    // The third and fifth harmonics at 1/3 and 1/5 are the first terms of a square wave; a
    // brightness of 0 leaves a pure sine.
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
    // A one-pole low-pass: y moves by the fraction `lowpass` towards each new random value. Near 1
    // the noise stays bright, near 0 it turns dull and also quieter.
    y += lowpass * (u(rng) - y);
    out[a + i] += gain * std::exp(-decay * t) * y;
  }
}

}  // namespace

std::vector<float> synthesize_clip(const std::string& name, int rate) {
  const float len = AudioSource::clip_length(name);
  std::vector<float> out(static_cast<std::size_t>(len * static_cast<float>(rate)), 0.0f);
  // Seeded from the name, so a clip's noise comes out the same each time it is made in a run.
  std::minstd_rand rng(static_cast<unsigned>(std::hash<std::string>{}(name)));
  const float r = static_cast<float>(rate);
  if (name == "gunshot") {
    add_noise(out, rate, 0, len, 0.9f, 14, 0.8f, rng);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float t = static_cast<float>(i) / r;
      // The pitch is the slope of the phase, not the bracket itself: (70 - 30t)t has slope 70 -
      // 60t, so the thump falls from 70 Hz to 40 Hz after half a second.
      out[i] += 0.8f * std::exp(-9 * t) * std::sin(kTau * (70 - 30 * t) * t);
    }
  } else if (name == "click") {
    add_note(out, rate, 0, 0.06f, 1800, 0.5f, 0.6f);
  } else if (name == "whoosh") {
    std::uniform_real_distribution<float> u(-1, 1);
    float y = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(out.size());
      // The filter opens from 0.02 to 0.27 at mid-clip and closes again, while the loudness
      // follows the same half sine, so the sound swells and fades without a step at either end.
      const float cutoff = 0.02f + 0.25f * std::sin(std::numbers::pi_v<float> * t);
      y += cutoff * (u(rng) - y);
      out[i] = 0.8f * std::sin(std::numbers::pi_v<float> * t) * y;
    }
  } else if (name == "break") {
    // Odd bursts are delayed by a further 30%, giving starts at 0, 0.065, 0.10, 0.195, 0.20 and
    // 0.325 s: an uneven clatter, each burst quieter than the last.
    for (int k = 0; k < 6; ++k)
      add_noise(out, rate, 0.05f * static_cast<float>(k) * (1 + 0.3f * static_cast<float>(k % 2)), 0.25f,
                0.7f - 0.08f * static_cast<float>(k), 30, 0.6f, rng);
    add_note(out, rate, 0, 0.5f, 180, 0.25f, 0.8f);
  } else if (name == "crack") {
    // Squaring k spreads the cracks out: 0, 0.04, 0.16 and 0.36 s.
    for (int k = 0; k < 4; ++k)
      add_noise(out, rate, 0.04f * static_cast<float>(k * k), 0.12f, 0.8f, 60, 0.95f, rng);
  } else if (name == "win") {
    const int notes[] = {3, 7, 10, 15};  // C, E, G, C above A4
    for (int i = 0; i < 4; ++i)
      add_note(out, rate, 0.16f * static_cast<float>(i), i == 3 ? 1.4f : 0.4f, note_hz(notes[i]), 0.35f);
  } else if (name == "lose") {
    const int notes[] = {-2, -4, -7, -9};
    // Notes start 0.3 s apart but last 0.45 s, so each overlaps the next; the last is held longer.
    for (int i = 0; i < 4; ++i)
      add_note(out, rate, 0.3f * static_cast<float>(i), i == 3 ? 1.0f : 0.45f, note_hz(notes[i]), 0.35f, 0.5f);
  } else if (name == "count") {
    // The counting song: a short rising-and-falling phrase, slower at its end.
    const int notes[] = {-2, 1, 1, 3, 1, 1, -2, -2, 1, 1, -2, 1};
    float t = 0;
    for (int i = 0; i < 12; ++i) {
      const float d = i >= 10 ? 0.55f : 0.32f;
      // Each note rings 20% past its slot to join the next. Ten slots of 0.32 s and two of 0.55 s
      // make 4.3 s.
      add_note(out, rate, t, d * 1.2f, note_hz(notes[i]), 0.32f, 0.15f);
      t += d;
    }
  } else if (name == "music" || name == "loop") {
    // Four bars at 128 beats a minute, repeated: bass, a chord stab and a hat.
    const float beat = 60.0f / 128.0f;
    const int roots[] = {-12, -16, -19, -14};
    // A pass is 16 beats, or 7.5 s. The last one may run beyond the clip, where add_note() and
    // add_noise() write nothing.
    for (float bar_t = 0; bar_t < len; bar_t += beat * 16) {
      for (int bar = 0; bar < 4; ++bar) {
        const float b0 = bar_t + static_cast<float>(bar) * beat * 4;
        for (int q = 0; q < 4; ++q) {
          add_note(out, rate, b0 + beat * static_cast<float>(q), beat * 0.9f, note_hz(roots[bar] - 12), 0.22f, 0.5f);
          add_noise(out, rate, b0 + beat * (static_cast<float>(q) + 0.5f), 0.05f, 0.08f, 80, 0.9f, rng);
        }
        // Semitone offsets 0, 4 and 7 form a major triad, placed two octaves above the bass and
        // struck on the bar's second beat.
        for (int off : {0, 4, 7})
          add_note(out, rate, b0 + beat, beat * 1.5f, note_hz(roots[bar] + off + 12), 0.06f, 0.2f);
      }
    }
  } else {
    // A name without a patch still gets an audible tone, for as long as clip_length() gives.
    add_note(out, rate, 0, len, 660, 0.2f, 0.1f);
  }
  // Overlapping layers can add up beyond 1. tanh bends them back smoothly, 1.5 to about 0.91, and
  // barely alters quiet samples.
  for (float& s : out) s = std::tanh(s);
  return out;
}

Mixer::~Mixer() { close(); }

// The device is closed first: after that no callback can be reading voices_, so clearing needs no
// lock. A second call, as from the destructor, finds device_ at 0 and does no harm.
void Mixer::close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  voices_.clear();
}

bool Mixer::open() {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warning(std::string("sound: no audio device (") + SDL_GetError() + "); playing silent");
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &Mixer::callback;
  want.userdata = this;
  // The final 0 allows no changes to the format, so SDL converts for the hardware and mix() can
  // rely on mono floats at kSampleRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    log::warning(std::string("sound: no audio device (") + SDL_GetError() + "); playing silent");
    return false;
  }
  for (const char* n : {"gunshot", "click", "whoosh", "break", "crack", "win", "lose", "count", "music"})
    clips_.emplace(n, synthesize_clip(n));
  // SDL opens devices paused, so the callback starts only here, once the clips are ready.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

const std::vector<float>& Mixer::clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it == clips_.end()) it = clips_.emplace(name, synthesize_clip(name)).first;
  return it->second;
}

void Mixer::callback(void* self, Uint8* stream, int len) {
  // SDL gives the length in bytes: 4096 bytes are 1024 mono float samples.
  static_cast<Mixer*>(self)->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
}

// Takes no lock itself, since SDL already holds the device lock during the callback.
void Mixer::mix(float* out, int frames) {
  std::fill(out, out + frames, 0.0f);
  for (Voice& v : voices_) {
    const auto& s = *v.samples;
    for (int i = 0; i < frames && !s.empty(); ++i) {
      if (v.position >= s.size()) {
        if (!v.loop) break;
        v.position = 0;
      }
      out[i] += s[v.position++] * v.volume;
    }
  }
  // A loop stays in the list even when it stands at its end; the next call wraps it.
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.samples->size(); });
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::set_switches(bool sound, bool music) {
  sound_on_ = sound;
  music_on_ = music;
}

bool Mixer::is_music(const AudioSource& source) {
  return source.loop || source.clip == "music" || source.clip == "loop";
}

bool Mixer::audible(const AudioSource& source) const { return is_music(source) ? music_on_ : sound_on_; }

// A stat a frame: the settings panel saves the record, and the mixer hears it in the next frame.
// Every save renames a new file into place, so a new inode tells a save apart even where the
// clock is too coarse for the modification time to change.
void Mixer::follow_record() {
  struct stat st {};
  if (::stat(game::SaveSystem::SavePath().c_str(), &st) != 0) return;
  const std::pair<std::uint64_t, std::int64_t> seen{st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
  if (seen == record_seen_) return;
  record_seen_ = seen;
  if (const auto record = game::SaveSystem::ReadPlayer()) set_switches(record->soundValue, record->musicValue);
}

void Mixer::sync(Scene* scene) {
  if (!device_) return;
  follow_record();
  if (SceneManager::get().loads() != scene_loads_) {
    scene_loads_ = SceneManager::get().loads();
    tracked_.clear();
    SDL_LockAudioDevice(device_);
    voices_.clear();
    SDL_UnlockAudioDevice(device_);
  }
  for (auto& [src, t] : tracked_) t.seen = false;
  std::vector<Voice> started;
  std::vector<std::uint64_t> stopped;
  std::vector<std::pair<std::uint64_t, float>> volumes;
  if (scene) {
    for (AudioSource* src : scene->find_objects_of_type<AudioSource>()) {
      Tracked& t = tracked_[src];
      t.seen = true;
      const bool playing = src->is_playing() && audible(*src);
      const bool restart = src->play_count() != t.plays;
      // play_count() tells a replay apart even if the source was still playing, so the old voice
      // is replaced by one from the start. A loop with no voice also starts here, for instance
      // after music is switched back on.
      if (restart || (playing && !t.voice && src->loop)) {
        t.plays = src->play_count();
        if (t.voice) stopped.push_back(t.voice);
        t.voice = 0;
        if (playing) {
          t.voice = next_voice_++;
          started.push_back({&clip(src->clip), 0, std::max(0.0f, src->volume), src->loop, t.voice});
        }
      } else if (!playing && t.voice) {
        stopped.push_back(t.voice);
        t.voice = 0;
      } else if (t.voice) {
        volumes.emplace_back(t.voice, std::max(0.0f, src->volume));
      }
    }
  }
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    // Sources no longer found in the scene are dropped here and their voices stopped. The pointer
    // serves only as a key, because the object may be gone.
    if (!it->second.seen) {
      if (it->second.voice) stopped.push_back(it->second.voice);
      it = tracked_.erase(it);
    } else {
      ++it;
    }
  }
  if (started.empty() && stopped.empty() && volumes.empty()) return;
  // Clips were synthesized above, outside the lock, so a slow first use does not hold up the
  // callback.
  SDL_LockAudioDevice(device_);
  std::erase_if(voices_, [&](const Voice& v) {
    return std::find(stopped.begin(), stopped.end(), v.id) != stopped.end();
  });
  for (auto& [id, vol] : volumes)
    for (Voice& v : voices_)
      if (v.id == id) v.volume = vol;
  voices_.insert(voices_.end(), started.begin(), started.end());
  SDL_UnlockAudioDevice(device_);
}

void Mixer::set_paused(bool paused) {
  // While paused SDL does not call mix(), so voices keep their positions and resume where they
  // stopped.
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

int Mixer::voices() const {
  if (!device_) return 0;
  SDL_LockAudioDevice(device_);
  const int n = static_cast<int>(voices_.size());
  SDL_UnlockAudioDevice(device_);
  return n;
}

}  // namespace recess::desktop
