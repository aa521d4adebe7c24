// SlapSoundManager: the duel's eight sound sources. Each single-sound operation plays its source
// from the start; the scene binds them to controls and animation events as it needs.
#pragma once

#include "engine/audio/audio_source.h"
#include "game/shell/singleton.h"

namespace game {

class SlapSoundManager : public Singleton<SlapSoundManager> {
 public:
  recess::Ref<recess::AudioSource> buttonClick, slap, throwing, getSlap, angry, angry2, win,
      inGameMusic;

  void ButtonClickSoundFunc();
  void SlapFunc();
  void ThrowingFunc();
  void GetSlapFunc();
  void AngryFunc();
  void Angry2Func();
  void WinFunc();
};

}  // namespace game
