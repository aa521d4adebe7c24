// SugarSound: the candy scene's sound board. Each play restarts its source from the beginning.
// The background music is the scene's to start; nothing here touches it.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"

namespace game {

class SugarSound : public recess::Component {
 public:
  inline static recess::Ref<SugarSound> instance;

  recess::Ref<recess::AudioSource> Gun;
  recess::Ref<recess::AudioSource> Break;
  recess::Ref<recess::AudioSource> Break2;
  recess::Ref<recess::AudioSource> Win;
  recess::Ref<recess::AudioSource> Lose;
  recess::Ref<recess::AudioSource> Background;

  void awake() override;

  void Gunplay();
  void BreakSound();
  void BreakSound2();
  void Winplay();
  void Loseplay();
};

}  // namespace game
