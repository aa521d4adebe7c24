// The page's dynamic resolution: the scale the 3D pass is drawn at (the interface always draws
// at full size), chosen from the measured time between animation frames so that a frame stays
// within its budget. The frame time is taken in windows of frames; a window over the budget lowers
// the scale at once by what its pixels would save, one well under it raises it a step. Under a
// display's refresh the frame time cannot show the room left, so a raise that went over the
// budget is tried again only after a wait that doubles each time it fails.
// Plain arithmetic: no browser interface, so it is tested natively.
#pragma once

#include <vector>

namespace recess::web {

class DynamicResolution {
 public:
  static constexpr int kWindow = 20;           // frames a decision looks at
  static constexpr double kLongFrameMs = 250;  // longer: a hidden page or a scene load, not drawing
  static constexpr float kStep = 1.0f / 16;    // the scale moves in these steps (buffers are remade)

  DynamicResolution(double budget_ms, float lowest, float highest, float start);
  // The time from the start of the previous animation frame to the start of this one.
  void frame(double interval_ms);
  float scale() const { return scale_; }

 private:
  void decide(double median_ms);

  double budget_ms_;
  float lowest_, highest_, scale_;
  std::vector<double> window_;
  float failed_at_ = 2;   // the lowest scale a raise went over the budget at
  int wait_ = 0;          // windows before the next raise may be tried
  int next_wait_ = 1;
  bool raised_ = false;   // the last decision raised the scale
};

}  // namespace recess::web
