// AdOverlay: the simulated service's full-screen ad, built as interface objects in the active
// scene so that the window draws it and headless dumps show it: a canvas above every other
// ("AdOverlay"), the panel ("Advertisement") with its label and countdown, and the close control
// ("AdClose"). The service drives it with its own clock, since game time stands still under it.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui.h"

#include <functional>

namespace recess::ads {

class AdOverlay final : public Component {
 public:
  static constexpr int kSortOrder = 30000;

  // Builds the panel in `scene`; `on_close` runs when the close control is used.
  static AdOverlay& open(Scene& scene, bool rewarded, std::function<void()> on_close);
  // `remaining`: seconds left of the ad; the interstitial's close control works once it is 0.
  void show_remaining(double remaining);
  Button* close_button() const { return close_.get(); }
  void close();

 private:
  bool rewarded_ = false;
  Ref<Button> close_;
  Ref<Text> countdown_;
};

}  // namespace recess::ads
