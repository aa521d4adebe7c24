// Sound slots: every scene keeps its sounds as audio sources on named children of one object,
// which the scene's sound manager holds by Ref.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene.h"

#include <string>

namespace scenes {

// Creates `name` under `parent` carrying an audio source of `clip`, at full volume, played
// once when asked (callers set loop, play_on_awake or volume for music).
recess::Ref<recess::AudioSource> sound_slot(recess::Scene& s, recess::GameObject& parent,
                                            const std::string& name, const std::string& clip);
// A scene's music: a slot of the music piece `clip`, looping from the scene's start.
recess::Ref<recess::AudioSource> music_slot(recess::Scene& s, recess::GameObject& parent,
                                            const std::string& name, const std::string& clip);

}  // namespace scenes
