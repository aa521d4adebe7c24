// Views that frame a mini-game's closing shot: a camera marker kept where the shooter and the
// one shot both stand in the picture for the current screen, the interface hidden while the shot
// plays, and a gun kept in the shooter's hand. They read the games' states and change no rule.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui.h"

#include <utility>
#include <vector>

namespace scenes {

// World points to keep in view: each a transform and an offset from it in world axes.
struct FramePoints {
  std::vector<std::pair<recess::Ref<recess::Transform>, recess::Vec3>> points;
  std::vector<recess::Vec3> world() const;
};

// Keeps its own object where a camera with `euler` rotation, `camera`'s field of view and the
// screen's aspect sees every point inside the margins. The game moves its camera to this marker.
class FramedMarker : public recess::Component {
 public:
  recess::Ref<recess::Camera> camera;
  FramePoints frame;
  recess::Vec3 euler{0, 0, 0};
  recess::FrameMargins margins;
  float minDistance = 1.5f;
  // An interface rectangle (a score panel at the top) whose lower edge the top margin is kept
  // below, so nothing framed stands under it.
  recess::Ref<recess::GameObject> clearBelow;
  void update() override;
  void place();
};

// Keeps its own object on the line from `through` past its starting place, backed off along it
// (by the least factor up to 3) until every framed point stands below `clearBelow`'s lower edge:
// what lies at `through` keeps its place in the picture (a hint drawn over it still fits) while
// the figures beyond come down out from under a panel at the top. `follower` (the camera) is
// moved with it while it rests at the marker.
class BackedOffBelow : public recess::Component {
 public:
  recess::Ref<recess::Camera> camera;
  recess::Ref<recess::Transform> through;
  recess::Ref<recess::GameObject> clearBelow;
  FramePoints frame;
  float margin = 0.015f;  // of the screen's height, between the panel and the highest point
  void start() override;
  void update() override;

 private:
  recess::Vec3 base_{0};
};

// A camera the game moves between two markers by position alone: while it lies on the way from
// `from` to `to`, its rotation turns with it from the one marker's rotation to the other's, so a
// marker may look another way than the first.
class TurnAlongTravel : public recess::Component {
 public:
  recess::Ref<recess::Transform> from, to;
  void update() override;
};

// Once `watched` goes inactive after having been shown (the candy's clock, hidden as the losing
// sequence starts), hides every object in `hide`.
class HideAfter : public recess::Component {
 public:
  recess::Ref<recess::GameObject> watched;
  std::vector<recess::Ref<recess::GameObject>> hide;
  void update() override;

 private:
  bool seen_ = false;
};

// The marbles' finish: from the moment the guard starts turning (its yaw leaves its rest), the
// camera cuts to a view of the guard and the waiting figure together and the score panel fades.
class GuardShotView : public recess::Component {
 public:
  recess::Ref<recess::Transform> guard;
  float restYaw = 270;
  FramePoints frame;
  recess::Vec3 euler{20, 0, 0};
  recess::Ref<recess::CanvasGroup> hud;
  void update() override;

 private:
  bool on_ = false;
};

// Keeps a gun at the hand of `arm` (a figure's arm pivot; the hand hangs `reach` below it),
// facing the way `body` faces, once the gun has left its holster pose.
class HeldInHand : public recess::Component {
 public:
  recess::Ref<recess::Transform> arm;
  recess::Ref<recess::Transform> body;
  float reach = 0.62f;
  void start() override;
  void update() override;

 private:
  recess::Vec3 holster_{0};
  bool drawn_ = false;
};

}  // namespace scenes
