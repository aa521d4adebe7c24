/*
 * Creates audio sources on named child objects; music_slot takes a plain slot from sound_slot and
 * adds looping and automatic start.
 */
#include "scenes/common/sound_slot.h"

namespace scenes {

recess::Ref<recess::AudioSource> sound_slot(recess::Scene& s, recess::GameObject& parent,
                                            const std::string& name, const std::string& clip) {
  // The source is added to a new child, so several slots can share one parent.
  auto& source = s.create(name, &parent).add_component<recess::AudioSource>();
  source.clip = clip;
  return recess::Ref<recess::AudioSource>(&source);
}

recess::Ref<recess::AudioSource> music_slot(recess::Scene& s, recess::GameObject& parent,
                                            const std::string& name, const std::string& clip) {
  recess::Ref<recess::AudioSource> music = sound_slot(s, parent, name, clip);
  music->loop = true;
  music->play_on_awake = true;
  return music;
}

}  // namespace scenes
