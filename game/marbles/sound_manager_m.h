// The marbles scenes' sound slots, and the scene keys: on start each marbles scene records which
// scene comes after it and which one a replay loads.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"

namespace game {

class SoundManager_M : public recess::Component {
 public:
  recess::Ref<recess::AudioSource> kesedenCikarir;   // a marble is dealt
  recess::Ref<recess::AudioSource> failed;           // the "Lose" scene is on its way
  recess::Ref<recess::AudioSource> win;              // the "Win" scene is on its way
  recess::Ref<recess::AudioSource> shoot;            // the guard fires
  recess::Ref<recess::AudioSource> cilliCarpismasi;  // two marbles knock together

  void start() override;
};

}  // namespace game
