// The slap mini-game's bot (none yet: the scene is a stand-in).
#include "autoplay/bot.h"

namespace autoplay {

std::unique_ptr<Bot> make_slap_bot(const std::string& scene_name) {
  (void)scene_name;
  return nullptr;
}

}  // namespace autoplay
