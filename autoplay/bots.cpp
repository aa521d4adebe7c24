// Which bot plays which scene.
#include "autoplay/bot.h"

namespace autoplay {

std::unique_ptr<Bot> make_shell_bot(const std::string& scene_name);
// Each mini-game's bot answers for its own scenes and returns nothing for the others.
std::unique_ptr<Bot> make_slap_cards_bot(const std::string& scene_name);
std::unique_ptr<Bot> make_red_light_bot(const std::string& scene_name);
std::unique_ptr<Bot> make_candy_bot(const std::string& scene_name);
std::unique_ptr<Bot> make_marbles_bot(const std::string& scene_name);

std::unique_ptr<Bot> make_bot(const std::string& scene_name) {
  if (auto b = make_shell_bot(scene_name)) return b;
  if (auto b = make_slap_cards_bot(scene_name)) return b;
  if (auto b = make_red_light_bot(scene_name)) return b;
  if (auto b = make_candy_bot(scene_name)) return b;
  if (auto b = make_marbles_bot(scene_name)) return b;
  return nullptr;
}

}  // namespace autoplay
