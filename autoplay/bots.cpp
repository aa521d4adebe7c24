// Which bot plays which scene.
#include "autoplay/bot.h"

namespace autoplay {

std::unique_ptr<Bot> make_shell_bot(const std::string& scene_name);
// Each mini-game's bot answers for its own scenes and returns nothing for the others.
std::unique_ptr<Bot> make_slap_bot(const std::string& scene_name);
std::unique_ptr<Bot> make_race_bot(const std::string& scene_name);
std::unique_ptr<Bot> make_candy_bot(const std::string& scene_name);
std::unique_ptr<Bot> make_marbles_bot(const std::string& scene_name);

std::unique_ptr<Bot> make_bot(const std::string& scene_name) {
  if (auto b = make_shell_bot(scene_name)) return b;
  if (auto b = make_slap_bot(scene_name)) return b;
  if (auto b = make_race_bot(scene_name)) return b;
  if (auto b = make_candy_bot(scene_name)) return b;
  if (auto b = make_marbles_bot(scene_name)) return b;
  return nullptr;
}

}  // namespace autoplay
