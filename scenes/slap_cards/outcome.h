// The duel's feedback around its rules: after each of the player's throws a short banner says
// whether the rival's card turned over ("Flipped!") or not ("Missed") before the rival's turn
// begins, and "Skip" goes away for good once the win sequence starts.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui.h"
#include "game/slap_cards/slap_game_manager.h"

namespace scenes::slap {

class ThrowOutcome : public recess::Component {
 public:
  recess::Ref<game::SlapGameManager> manager;
  recess::Ref<recess::GameObject> banner;
  recess::Ref<recess::Text> label;
  recess::Ref<recess::Image> back;
  recess::Ref<recess::AudioSource> music;  // turned down as the win sequence starts
  float decideAfter = 0.1f;  // the check view shows this long before the throw is judged
  float showFor = 1.3f;
  void update() override;

 private:
  bool checking_ = false;
  bool judged_ = false;
  float since_ = 0;
  float shown_ = -1;
  bool won_ = false;
};

}  // namespace scenes::slap
