/*
 * Builds a full-screen ad panel out of scene objects and keeps its countdown text and close button
 * in step with the time passed in. open() creates the whole tree between begin_build() and
 * end_build() and stores references to the countdown and the button in the component on the root.
 * show_remaining() works through those references, and close() destroys the root. Nothing here
 * measures time; the caller must keep calling show_remaining().
 */
#include "engine/services/ads_overlay.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

#include <cmath>
#include <string>

namespace recess::ads {

namespace {

// Interface objects sit on layer 5, as every scene's do.
GameObject& rect(Scene& s, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
  GameObject& o = s.create(name, &parent);
  o.set_layer(5);
  o.transform().set_local_position({pos.x, pos.y, 0});
  o.add_component<UIRect>().size = size;
  return o;
}

Text& label(Scene& s, GameObject& parent, const std::string& name, const std::string& text,
            Vec2 pos, Vec2 size, float font_size) {
  Text& t = rect(s, parent, name, pos, size).add_component<Text>();
  t.text = text;
  t.font_size = font_size;
  t.color = {1, 1, 1, 1};
  return t;
}

}  // namespace

AdOverlay& AdOverlay::open(Scene& s, bool rewarded, std::function<void()> on_close) {
  s.begin_build();
  GameObject& root = s.create("AdOverlay");
  root.set_layer(5);
  root.add_component<Canvas>().sort_order = kSortOrder;
  AdOverlay& overlay = root.add_component<AdOverlay>();
  overlay.rewarded_ = rewarded;

  // The whole screen at any shape, as an ad service's own full-screen ad covers it.
  GameObject& panel = rect(s, root, "Advertisement", {0, 0}, {kReferenceWidth, kReferenceHeight});
  panel.get_component<UIRect>()->stretch = true;
  panel.add_component<Image>().color = {0.08f, 0.08f, 0.1f, 1};
  label(s, panel, "AdTitle", "Advertisement", {0, 300}, {1000, 200}, 110);
  overlay.countdown_ = Ref<Text>(&label(s, panel, "AdCountdown", "", {0, 0}, {1000, 160}, 64));

  // Pinned to the top right corner, wherever that is on this screen.
  GameObject& close = rect(s, panel, "AdClose", {-140, -100}, {200, 160});
  close.get_component<UIRect>()->anchor = {1, 1};
  Image& back = close.add_component<Image>();
  back.sprite = "rounded";
  back.color = {0.3f, 0.3f, 0.34f, 1};
  Button& b = close.add_component<Button>();
  // The button keeps this callback, so whatever it captures must stay valid for as long as the
  // panel can be clicked.
  b.add_listener(std::move(on_close));
  overlay.close_ = Ref<Button>(&b);
  label(s, close, "AdCloseLabel", "X", {0, 0}, {200, 160}, 72);
  s.end_build();
  return overlay;
}

void AdOverlay::show_remaining(double remaining) {
  // Rounds up, so 4.2 s left reads 5 and 0 appears when the time is really over. The small
  // tolerance stops a clock remainder such as 3.0000001 from reading 4; negative times count as 0.
  const int seconds = static_cast<int>(std::ceil(std::max(0.0, remaining) - 1e-6));
  if (countdown_) {
    if (seconds > 0)
      countdown_->text = rewarded_ ? "Reward in " + std::to_string(seconds)
                                   : "Close in " + std::to_string(seconds);
    else
      countdown_->text = rewarded_ ? "Reward earned" : "";
  }
  // A rewarded ad may be left at any moment, while an interstitial holds the button back until the
  // count reaches 0.
  if (close_) close_->interactable = rewarded_ || seconds == 0;
}

void AdOverlay::close() { scene().destroy(game_object()); }

}  // namespace recess::ads
