// The mixer's voices and master stage; see mixer.h.
#include "app/audio/mixer.h"

#include "app/audio/clips.h"
#include "app/audio/music.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_switches.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <cmath>

namespace recess::audio {

namespace {

constexpr float kRate = static_cast<float>(kSampleRate);
// Volume changes glide over about 10 ms, so a fade written frame by frame has no steps.
const float kGainGlide = 1 - std::exp(-1 / (0.01f * kRate));
// The music bus under a ducking effect: about -9 dB, down in 10 ms, back over 0.4 s.
constexpr float kDucked = 0.35f;
const float kDuckAttack = 1 - std::exp(-1 / (0.01f * kRate));
const float kDuckRelease = 1 - std::exp(-1 / (0.4f * kRate));
// Copies of one clip started in one frame: at most this many voices, this far apart.
constexpr int kMaxCopies = 3;
constexpr float kCopyGap = 0.02f, kCopyGapSpread = 0.025f;

std::uint64_t key(const AudioSource& source) {
  const Handle h = source.handle();
  return static_cast<std::uint64_t>(h.index) << 32 | h.generation;
}

float fade_step(float seconds) { return 1 / (seconds * kRate); }

}  // namespace

Mixer::Mixer() : limiter_(kSampleRate, kCeiling) {}

Mixer::~Mixer() {
  quitting_ = true;
  if (music_maker_.joinable()) music_maker_.join();
  if (unloading_listener_) SceneManager::get().remove_listener(unloading_listener_);
}

// Keeps the list of playing voices in step with the scene's audio sources and sums them into the
// device's buffer. Once start() has filled the clip cache, sync() compares each source with its
// entry in tracked_, gathers what to start, stop and re-volume without the lock, then applies it
// all in one short locked section. mix() takes the same lock on the device's thread, advances the
// voices and drops finished ones. A voice id is the only link between a tracked source and its
// voice, so neither side holds a pointer into the other's container.
void Mixer::stop() {
  std::lock_guard lock(voices_lock_);
  started_ = false;
  voices_.clear();
}

void Mixer::start(bool background_music) {
  for (const std::string& n : clip_names())
    if (!clip_traits(n).music) clips_.emplace(n, synthesize_clip(n));
  if (background_music && !music_maker_.joinable()) {
    background_music_ = true;
    music_maker_ = std::thread([this] {
      for (const std::string& n : music_names()) {
        if (quitting_) return;
        auto samples = synthesize_clip(n);
        std::lock_guard lock(made_lock_);
        made_.emplace(n, std::move(samples));
      }
    });
  }
  if (!unloading_listener_)
    unloading_listener_ = SceneManager::get().on_unloading([this](Scene& s) { scene_ends(s); });
  started_ = true;
}

const std::vector<float>* Mixer::clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return &it->second;
  if (background_music_ && is_music_piece(name)) {
    std::lock_guard lock(made_lock_);
    auto made = made_.find(name);
    if (made == made_.end()) return nullptr;
    it = clips_.emplace(name, std::move(made->second)).first;
    made_.erase(made);
    return &it->second;
  }
  return &clips_.emplace(name, synthesize_clip(name)).first->second;
}

bool Mixer::is_music(const AudioSource& source) { return source.loop || clip_traits(source.clip).music; }

// Adds the voice into `bus` (its fade reaches 0 once it has ended); true when it sounded and
// ducks the music.
bool Mixer::mix_voice(Voice& v, float* bus, int frames) {
  const auto& s = *v.samples;
  const double size = static_cast<double>(s.size());
  bool ducking = false;
  for (int i = 0; i < frames; ++i) {
    if (v.delay > 0) {
      --v.delay;
      continue;
    }
    if (v.position >= size) {
      if (!v.loop || s.empty()) {
        v.fade = 0;
        break;
      }
      v.position -= size;
    }
    const auto at = static_cast<std::size_t>(v.position);
    const float frac = static_cast<float>(v.position - static_cast<double>(at));
    const float next = at + 1 < s.size() ? s[at + 1] : (v.loop ? s[0] : 0.0f);
    const float sample = s[at] + (next - s[at]) * frac;
    v.gain += (v.target - v.gain) * kGainGlide;
    if (v.fade_step > 0) {
      v.fade -= v.fade_step;
      if (v.fade <= 0) {
        v.fade = 0;
        break;
      }
    }
    bus[i] += sample * v.gain * v.fade;
    ducking = ducking || v.ducks;
    v.position += v.pitch;
  }
  return ducking;
}

void Mixer::mix(float* out, int frames) {
  std::lock_guard lock(voices_lock_);
  const auto n = static_cast<std::size_t>(std::max(0, frames));
  music_bus_.assign(n, 0.0f);
  effects_bus_.assign(n, 0.0f);
  bool ducking = false;
  for (Voice& v : voices_)
    if (mix_voice(v, v.music ? music_bus_.data() : effects_bus_.data(), frames)) ducking = true;
  std::erase_if(voices_, [](const Voice& v) { return v.fade <= 0; });
  const float duck_target = ducking ? kDucked : 1.0f;
  for (std::size_t i = 0; i < n; ++i) {
    duck_ += (duck_target - duck_) * (duck_target < duck_ ? kDuckAttack : kDuckRelease);
    out[i] = music_bus_[i] * duck_ + effects_bus_[i];
  }
  limiter_.process(out, frames);
}

void Mixer::follow(Scene& scene, std::vector<Start>& started, std::vector<std::uint64_t>& stopped,
                   std::vector<std::pair<std::uint64_t, float>>& volumes) {
  std::uniform_real_distribution<float> u(-1, 1);
  for (AudioSource* src : scene.find_objects_of_type<AudioSource>()) {
    Tracked& t = tracked_[key(*src)];
    t.seen = true;
    // With both switches on (the usual case) no source needs its kind looked up every frame.
    const bool audible = (sound_on_ && music_on_) || (is_music(*src) ? music_on_ : sound_on_);
    const bool playing = src->is_playing() && audible;
    const bool restart = src->play_count() != t.plays;
    if (restart || (playing && !t.voice && src->loop)) {
      t.plays = src->play_count();
      if (t.voice) stopped.push_back(t.voice);
      t.voice = 0;
      if (!playing) continue;
      // A piece still being made: a loop is tried again next frame (it has no voice).
      const std::vector<float>* samples = clip(src->clip);
      if (!samples) continue;
      const ClipTraits traits = clip_traits(src->clip);
      Start s;
      s.clip = src->clip;
      Voice& v = s.voice;
      v.samples = samples;
      v.level = traits.gain;
      if (traits.varies) {
        v.pitch = std::pow(2.0f, u(variation_) * traits.pitch_range / 12);
        v.level *= std::pow(10.0f, u(variation_) * traits.gain_range / 20);
      }
      v.gain = v.target = std::max(0.0f, src->volume) * v.level;
      v.loop = src->loop;
      v.music = is_music(*src);
      v.ducks = traits.ducks;
      v.id = t.voice = next_voice_++;
      started.push_back(std::move(s));
    } else if (!playing && t.voice) {
      stopped.push_back(t.voice);
      t.voice = 0;
    } else if (t.voice) {
      volumes.emplace_back(t.voice, std::max(0.0f, src->volume));
    }
  }
}

// Copies of one clip started in one frame: the first few sound a little apart and together a
// little louder than one; the rest add nothing.
void Mixer::spread_copies(std::vector<Start>& started) {
  std::uniform_real_distribution<float> u(0, 1);
  std::map<std::string, int> copies;
  for (const Start& s : started)
    if (!s.voice.music) ++copies[s.clip];
  std::map<std::string, int> seen;
  std::erase_if(started, [&](Start& s) {
    if (s.voice.music) return false;
    const int n = copies[s.clip];
    if (n < 2) return false;
    const int i = seen[s.clip]++;
    if (i >= kMaxCopies) return true;
    const int kept = std::min(n, kMaxCopies);
    const float together = std::min(2.0f, 1 + 0.35f * std::log2(static_cast<float>(n)));
    const float scale = together / std::sqrt(static_cast<float>(kept));
    s.voice.level *= scale;
    s.voice.gain *= scale;
    s.voice.target *= scale;
    s.voice.delay = static_cast<int>(static_cast<float>(i) * (kCopyGap + kCopyGapSpread * u(variation_)) * kRate);
    return false;
  });
}

void Mixer::sync(Scene* scene) {
  if (!started_) return;
  const audio_switches::Switches switches = audio_switches::get();
  sound_on_ = switches.sound;
  music_on_ = switches.music;
  for (auto& [k, t] : tracked_) t.seen = false;
  std::vector<Start> started;
  std::vector<std::uint64_t> stopped;
  std::vector<std::pair<std::uint64_t, float>> volumes;
  if (scene) follow(*scene, started, stopped, volumes);
  // A source that is gone (destroyed with its object) falls silent.
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    if (!it->second.seen) {
      if (it->second.voice) stopped.push_back(it->second.voice);
      it = tracked_.erase(it);
    } else {
      ++it;
    }
  }
  spread_copies(started);
  if (started.empty() && stopped.empty() && volumes.empty()) return;
  std::lock_guard lock(voices_lock_);
  for (Voice& v : voices_) {
    if (std::find(stopped.begin(), stopped.end(), v.id) != stopped.end() && v.fade_step == 0)
      v.fade_step = fade_step(0.01f);
  }
  for (auto& [id, vol] : volumes)
    for (Voice& v : voices_)
      if (v.id == id) v.target = vol * v.level;
  for (Start& s : started) voices_.push_back(s.voice);
}

// The outgoing scene's last frame: what it played starts, its one-shots play on over the next
// scene, its music and loops fade out.
void Mixer::scene_ends(Scene& scene) {
  if (!started_) return;
  sync(&scene);
  tracked_.clear();
  std::lock_guard lock(voices_lock_);
  for (Voice& v : voices_) {
    v.id = 0;
    if ((v.music || v.loop) && v.fade_step == 0) v.fade_step = fade_step(0.25f);
  }
}

int Mixer::voices() const {
  std::lock_guard lock(voices_lock_);
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.fade_step == 0; }));
}

}  // namespace recess::audio
