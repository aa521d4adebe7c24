// The duel's feedback around its rules: after each of the player's throws a short banner says
// whether the rival's card turned over ("Flipped!") or not ("Missed") before the rival's turn
// begins, and "Skip" goes away for good the frame the rival's card lies turned over. A chip says
// whose throw it is, and the winning card is seen close up.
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

// "Your throw" while the player aims, sets the strength and throws; "Rival's throw" from the
// moment the rival takes up a card until the player's next aim; hidden before the colour is
// picked and once the duel is won.
class TurnChip : public recess::Component {
 public:
  recess::Ref<game::SlapGameManager> manager;
  recess::Ref<recess::GameObject> chip;
  recess::Ref<recess::Text> label;
  recess::Ref<recess::Image> back;
  void update() override;
};

// Once the check view finds the rival's card turned over, the camera cuts close to it, low and
// from the player's side, and holds there until the win sequence moves the camera on. The card
// comes to rest at the rival's toes, under his shoes in that view: at the cut he has stepped
// back from it, so that the turned card lies clear of him (and steps up again as the close-up
// ends, for the pay-out).
class WinCloseUp : public recess::Component {
 public:
  recess::Ref<game::SlapGameManager> manager;
  recess::Ref<recess::Transform> rival;
  float stepBack = 0.45f;                      // metres, away from the way he faces
  recess::Vec3 offset{0.35f, 0.75f, -0.75f};  // from the card, in world metres
  float easeIn = 0;                            // seconds from the check view to the close-up
  float holdAtMost = 2.5f;
  void update() override;
  // The camera is closing in on the turned card or holding on it.
  bool on() const { return since_ >= 0 && !done_; }

 private:
  float since_ = -1;
  bool done_ = false;
  recess::Vec3 from_{0};
};

}  // namespace scenes::slap
