// SoundManager: the race's seven sound slots, and the switch that silences the doll's counting
// and searching once a result scene is on its way.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game {

class SoundManager : public recess::Component {
 public:
  inline static recess::Ref<SoundManager> Instance;
  recess::Ref<recess::AudioSource> StartMusic;
  recess::Ref<recess::AudioSource> HeadCounting;
  recess::Ref<recess::AudioSource> GunShot;
  recess::Ref<recess::AudioSource> Searching;
  recess::Ref<recess::AudioSource> Losing;
  recess::Ref<recess::AudioSource> Victory;
  recess::Ref<recess::AudioSource> Turning;

  void awake() override;
  // Cannot be undone within the scene: disabled sources stay silent when asked to play.
  void closeSound();
};

}  // namespace game
