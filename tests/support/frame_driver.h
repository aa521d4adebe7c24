// The one way tests drive frames: exactly as the headless driver does. Frame k runs at driver
// time k / fps, counting from 0 (frame 0 starts the loop's clock, so its frame time is zero),
// through the driver hooks (the ads overlay sees the driver's clock), and every phase of the
// frame runs in the loop's own order. Game time is never a sum kept by the test.
#pragma once

#include "engine/input/input.h"
#include "engine/loop/driver_hooks.h"
#include "engine/loop/frame_loop.h"
#include "engine/scene/scene_manager.h"

#include <cstdint>
#include <functional>
#include <string>

namespace test_support {

class FrameDriver {
 public:
  // Frames per second of driver time; set it before the first frame.
  double fps = 60;

  // Runs n frames with the same input.
  void step(int n = 1, const recess::InputSnapshot& input = {}) {
    for (int i = 0; i < n; ++i) {
      recess::driver_hooks::run_frame(loop_, now(), input);
      ++next_;
    }
  }
  // Runs the frames of s seconds of driver time.
  void run_seconds(double s) { step(static_cast<int>(s * fps + 0.5)); }
  // Runs frames until pred holds (checked after each) or max frames pass; returns how many
  // frames ran, or -1.
  int frames_until(const std::function<bool()>& pred, int max = 10000) {
    for (int i = 1; i <= max; ++i) {
      step();
      if (pred()) return i;
    }
    return -1;
  }

  // The driver time of the next frame to run.
  double now() const { return static_cast<double>(next_) / fps; }
  std::uint64_t frames_run() const { return next_; }
  // Starts again at frame 0 with a fresh loop (its clock restarts at the next frame).
  void restart_frames() {
    next_ = 0;
    loop_ = recess::FrameLoop{};
  }
  recess::FrameLoop& loop() { return loop_; }

 private:
  std::uint64_t next_ = 0;
  recess::FrameLoop loop_;
};

// An empty scene, loaded by the scene manager, driven at 50 frames a second so that every frame
// after the first runs exactly one 0.02 s physics step, in the frame's own order (physics steps
// before the start hooks of components made since the last frame).
class PhysicsFrames : protected FrameDriver {
 protected:
  explicit PhysicsFrames(const std::string& name) : scene(load(name)) {
    fps = 50;
    FrameDriver::step();  // frame 0 starts the clock and steps nothing
  }
  ~PhysicsFrames() { recess::SceneManager::get().unload(); }
  // Runs n frames: n physics steps.
  void step(int n = 1) { FrameDriver::step(n); }

  recess::Scene& scene;

 private:
  static recess::Scene& load(const std::string& name) {
    recess::SceneManager::get().set_build_list({{name, nullptr}});
    recess::SceneManager::get().load_now(0);
    return *recess::SceneManager::get().active();
  }
};

}  // namespace test_support
