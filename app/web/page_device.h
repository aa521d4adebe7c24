// What the page asks of the phone beside the picture: vibration and keeping the screen on.
// Vibration follows the player's vibration switch: every vibration the game asks for (the
// needle on the candy) and a short pulse when a shot, a slap or a crack sounds, through the
// browser's navigator.vibrate where it has one. The screen wake lock is held while a game is
// played and let go on the other screens (the opening screen, the results, the end of the ring)
// and while the page is hidden.
// Depends on the engine's device service and audio sources; the browser calls are in page.js.
#pragma once

#include <cstdint>
#include <string>

namespace recess {
class Scene;
}

namespace recess::web {

class PageDevice {
 public:
  // After each drawn frame, with the active scene (or none).
  void frame(Scene* scene);
  // The page was hidden or shown (the browser drops a wake lock when hidden).
  void set_hidden(bool hidden);

  // The pulse for a sound that starts, in milliseconds (0: none).
  static int pulse_for(const std::string& clip);
  // Whether the screen stays on in the named scene.
  static bool keeps_screen_on(const std::string& scene_name);

 private:
  std::uint64_t vibrations_seen_ = 0;
  double sounds_seen_until_ = -1;  // unscaled game time of the newest sound start handled
  bool wake_ = false;
  bool hidden_ = false;
};

}  // namespace recess::web
