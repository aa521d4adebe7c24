// Stand-ins for mini-games not built yet: each writes its scene's two keys on start, as the real
// mini-game does, and offers "Win" and "Lose" controls so the ring can be walked end to end.
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "scenes/placeholder.h"
#include "scenes/ui_kit.h"

namespace scenes {

using namespace recess;

namespace {

class PlaceholderGame : public Component {
 public:
  std::string next_scene, last_scene;
  void start() override {
    prefs::set_string("NextScene", next_scene);
    prefs::set_string("LastScene", last_scene);
  }
};

}  // namespace

void build_placeholder(Scene& s, const std::string& title, const std::string& next, bool has_lose,
                       const std::string& win_scene) {
  make_camera(s, {0, 3, -8}, {14, 0, 0}, {0.75f, 0.8f, 0.95f, 1});
  GameObject& canvas = make_canvas(s, "Canvas");
  auto& game = canvas.add_component<PlaceholderGame>();
  game.next_scene = next;
  game.last_scene = s.name();
  make_text(s, canvas, "Title", title, {0, 500}, {1000, 200}, 110, Palette::kInk);
  make_button(s, canvas, "Win", "Win", {0, -300}, {500, 160}, Palette::kTeal,
              [win_scene] { SceneManager::get().load(win_scene); });
  if (has_lose)
    make_button(s, canvas, "Lose", "Lose", {0, -520}, {500, 160}, Palette::kPink,
                [] { SceneManager::get().load("Lose"); });
}

}  // namespace scenes
