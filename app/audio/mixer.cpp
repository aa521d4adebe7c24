// The mixer's voices; see mixer.h.
#include "app/audio/mixer.h"

#include "app/audio/clips.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/shell/save_system.h"

#include <algorithm>

#include <sys/stat.h>

namespace recess::audio {

void Mixer::stop() {
  std::lock_guard lock(voices_lock_);
  started_ = false;
  voices_.clear();
}

void Mixer::start() {
  for (const std::string& n : clip_names()) clips_.emplace(n, synthesize_clip(n));
  started_ = true;
}

const std::vector<float>& Mixer::clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it == clips_.end()) it = clips_.emplace(name, synthesize_clip(name)).first;
  return it->second;
}

void Mixer::mix(float* out, int frames) {
  std::lock_guard lock(voices_lock_);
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
  if (!started_) return;
  follow_record();
  if (SceneManager::get().loads() != scene_loads_) {
    scene_loads_ = SceneManager::get().loads();
    tracked_.clear();
    std::lock_guard lock(voices_lock_);
    voices_.clear();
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
    if (!it->second.seen) {
      if (it->second.voice) stopped.push_back(it->second.voice);
      it = tracked_.erase(it);
    } else {
      ++it;
    }
  }
  if (started.empty() && stopped.empty() && volumes.empty()) return;
  std::lock_guard lock(voices_lock_);
  std::erase_if(voices_, [&](const Voice& v) {
    return std::find(stopped.begin(), stopped.end(), v.id) != stopped.end();
  });
  for (auto& [id, vol] : volumes)
    for (Voice& v : voices_)
      if (v.id == id) v.volume = vol;
  voices_.insert(voices_.end(), started.begin(), started.end());
}

int Mixer::voices() const {
  std::lock_guard lock(voices_lock_);
  return static_cast<int>(voices_.size());
}

}  // namespace recess::audio
