// Which bot plays which scene.
#include "autoplay/bot.h"

#include "engine/scene/game_object.h"

namespace autoplay {

std::unique_ptr<Bot> make_shell_bot(const std::string& scene_name);
std::unique_ptr<Bot> make_placeholder_bot();

std::unique_ptr<Bot> make_bot(const std::string& scene_name) {
  if (auto b = make_shell_bot(scene_name)) return b;
  return make_placeholder_bot();
}

}  // namespace autoplay
