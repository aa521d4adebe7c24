// What the race shows around its rules: who is caught and shot (RaceShots), a third-person view
// that keeps those runners in the picture (RaceCamera), the shot itself as a flash by the doll and
// a tracer to the runner (RaceShotFx), and number labels shown for nearby runners only
// (RunnerLabels). None of them changes a rule; they read the runners' states.
#pragma once

#include "engine/core/math.h"
#include "engine/fx/particles.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui.h"
#include "game/red_light/main_player.h"
#include "game/red_light/player_ai.h"

#include <utility>
#include <vector>

namespace scenes::race {

// Watches every runner: caught (its state turned dead) and shot (its blood effect played, the
// moment its gunshot sounds). Runs before the view and the effects that read it.
class RaceShots : public recess::Component {
 public:
  struct Runner {
    recess::Ref<recess::GameObject> root;
    recess::Ref<recess::WorldText> number;
    recess::Ref<recess::ParticleSystem> blood;
    bool own = false;  // the user's runner
    float caught_for = -1;  // seconds since caught; -1 while alive or finished
    bool shot_now = false;  // shot in this frame
    bool finished = false;
    std::uint32_t plays = 0;
    // Whichever of the two carries the runner's state, found once (a search of the object's
    // components per runner per frame was a tenth of a crowded race's frame).
    recess::Ref<game::MainPlayer> player;
    recess::Ref<game::PlayerAI> ai;
    // Its body ("Hips") and its shadow on the ground, found once too: the views and the fader
    // read them for every runner every frame.
    recess::Ref<recess::GameObject> hips, shadow;
  };
  void start() override;
  void update() override;
  const std::vector<Runner>& runners() const { return runners_; }

 private:
  std::vector<Runner> runners_;
};

// The third-person view. Behind the user's runner as a rule; while a runner is caught it moves
// back and up, quickly and without a cut, until every caught runner and the user's runner stand
// inside the lower two thirds of the picture, clear of the interface; the first runner hit in a
// red light is punched in on (framed alone, close, for `punchFor`), and the first green frame
// cuts back to following. When the user's runner is caught it looks at it from behind and to one
// side, far enough back that the runners beside it stay small (RunnerFader hides those in front
// that would not), and shakes at the shot.
//
// With no target it stands where it was placed (the finish view) and frames the caught from
// there, kept inside `boundsLo`..`boundsHi`.
class RaceCamera : public recess::Component {
 public:
  recess::Ref<RaceShots> shots;
  recess::Ref<recess::Transform> target;
  // The doll's turning object: once she faces away again (green), the view cuts back to
  // following the user's runner on that frame.
  recess::Ref<recess::Transform> watcher;
  // The first runner shot in a red light is punched in on: framed alone, close, for this long.
  float punchFor = 0.7f;
  float punchSharpness = 14;  // per second, towards the close view
  float punchPitch = 18;  // degrees down
  // The user's catch: the view's pitch, the room framed round the fallen runner's feet and the
  // least distance from them, in metres.
  float ownPitch = 30;
  float ownRoom = 1.0f;
  float ownDistance = 5.5f;
  // Where the camera may stand (the set's inside), for views that frame from a fixed turn.
  recess::Vec3 boundsLo{-1e9f}, boundsHi{1e9f};
  // A fixed-turn view swings aside from this body (the doll beside the finish view), a column
  // `asideRadius` metres wide, so that it reaches at most `asideShare` of the screen's width in
  // from the edge.
  recess::Ref<recess::Transform> keepAside;
  float asideRadius = 2.2f;
  float asideShare = 0.02f;
  // The doll's head: while following, the view tilts up as the runner nears her so that her head
  // (up to `landmarkTop` metres above this point) stays below the interface, as long as the
  // runner's feet stay on the screen.
  recess::Ref<recess::Transform> landmark;
  float landmarkTop = 0;
  recess::Vec3 offset{0, 4.2f, -6.5f};
  recess::Vec3 lookOffset{0, 1, 8};
  float sharpness = 6;   // per second, while following
  float cutSharpness = 9;  // per second, while framing the caught
  float holdCaught = 2.6f;  // seconds a caught runner stays framed (its shot comes at 0.5)
  float shake = 0.18f;      // metres, at the user's own shot, fading over `shakeTime`
  float shakeTime = 0.45f;

  void start() override;
  void update() override;
  // The close view of the first runner hit in this red light is on.
  bool punching() const { return punching_ >= 0; }
  // The runner the punch-in is on, while it runs.
  const recess::GameObject* punched_on() const { return punching_ >= 0 ? punched_on_.get() : nullptr; }

 private:
  float shaking_ = -1;
  float punching_ = -1;  // seconds into the punch-in, -1 when none runs
  bool punched_ = false; // this red light has had its punch-in
  recess::Ref<recess::GameObject> punched_on_;
  bool framing_ = false;  // framed the caught in the last frame
  recess::Vec3 home_{0};
  recess::Quat home_rotation_{1, 0, 0, 0};
  recess::Vec3 position_{0};
  recess::Quat rotation_{1, 0, 0, 0};
};

// A flash at the doll's hand, a tracer from there to the runner and a burst of light on the
// runner hit, for a few frames at each shot.
class RaceShotFx : public recess::Component {
 public:
  recess::Ref<RaceShots> shots;
  std::vector<recess::Vec3> guns;  // muzzle points by the doll; the one nearer the runner fires
  std::vector<recess::Ref<recess::GameObject>> tracers;
  std::vector<recess::Ref<recess::GameObject>> flashes;
  std::vector<recess::Ref<recess::GameObject>> hits;
  float showFor = 0.3f;

  void update() override;

 private:
  std::vector<float> left_;
  std::vector<recess::Ref<recess::GameObject>> hit_on_;
};

// Keeps the runners still on their feet out of a radius round every caught one, so that nobody
// stands inside a fallen body: each is moved out through its character mover (walls still
// hold) by what it came in.
class CaughtSpace : public recess::Component {
 public:
  recess::Ref<RaceShots> shots;
  float radius = 1.0f;  // metres round the middle of the fallen body
  void update() override;

 private:
  std::vector<recess::Vec3> bodies_;
};

// Hides the runners that would stand across the view: inside the near reach of the camera, or,
// while the view is on one runner (the user's, caught; the one the punch-in is on), standing in
// front of that runner near enough to the camera to take much of the picture, or over it on the
// screen; so nobody in front fills the picture or is passed through on the way in. The
// user's own runner is never hidden. Runs after the views have moved.
class RunnerFader : public recess::Component {
 public:
  recess::Ref<RaceShots> shots;
  recess::Ref<RaceCamera> view;  // the view that punches in
  float nearReach = 1.6f;   // metres from the camera to a runner's body
  float frontClear = 0.7f;  // metres along the view a runner in front must keep from the one seen
  float bigShare = 0.03f;   // of the screen, that a runner in front may take
  void update() override;
};

// The user's runner's mark, drawn over everything: a ring at its feet and a "You" chip over its
// head in its own colour, placed each frame where the active camera sees them.
class PlayerMarker : public recess::Component {
 public:
  recess::Ref<recess::Transform> target;
  recess::Ref<recess::GameObject> ring;  // interface rectangles under a full-screen one
  recess::Ref<recess::GameObject> tag;
  recess::Ref<recess::Transform> watcher;  // the doll's turning object
  // While any of these shows (the start prompt, the countdown), the chip stays away.
  std::vector<recess::Ref<recess::GameObject>> quietWhile;
  float ringRadius = 0.6f;  // metres
  float tagHeight = 2.75f;  // metres over the feet
  void update() override;
};

// Number labels, each on a dark chip: shown only for runners near the user's runner (and the
// user's own), faded out once a runner is caught or has finished, and never two overlapping on
// the screen, fading ones included.
class RunnerLabels : public recess::Component {
 public:
  recess::Ref<RaceShots> shots;
  float nearRadius = 6;    // metres from the user's runner
  float fadeSpeed = 3;     // alpha per second
  void update() override;

 private:
  struct Shown {
    recess::WorldText* label;
    recess::Vec3 at;  // the label's world position
    float distance;
    bool own;
    bool wanted;  // to be shown; else fading out
  };
  // Kept between frames so that a crowded race allocates nothing here.
  std::vector<Shown> wanted_;
  std::vector<std::pair<recess::Vec2, recess::Vec2>> kept_;  // centre, half size in pixels
};

// Builds the watchers and the effects; the views go on the player and finish cameras.
RaceShots& build_race_view(recess::Scene& s, recess::GameObject& player_camera,
                           recess::GameObject& finish_camera, recess::GameObject& player);
// The user's runner's mark on a canvas of its own, under the race's displays; its chip keeps
// away while `quiet` (the start prompt, the countdown's backdrop) shows.
void build_player_marker(recess::Scene& s, recess::GameObject& player,
                         std::vector<recess::GameObject*> quiet);

}  // namespace scenes::race
