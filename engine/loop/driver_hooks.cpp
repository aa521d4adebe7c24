#include "engine/loop/driver_hooks.h"

#include <algorithm>
#include <vector>

namespace recess::driver_hooks {

namespace {
struct Registry {
  std::vector<DriverHook*> hooks;
  double now = 0;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

void add(DriverHook* hook) {
  auto& h = registry().hooks;
  if (std::find(h.begin(), h.end(), hook) == h.end()) h.push_back(hook);
}

void remove(DriverHook* hook) {
  auto& h = registry().hooks;
  h.erase(std::remove(h.begin(), h.end(), hook), h.end());
}

double driver_now() { return registry().now; }

void run_frame(FrameLoop& loop, double now, const InputSnapshot& input) {
  registry().now = now;
  // A hook may remove itself (a service replaced by a test), so walk a copy.
  const std::vector<DriverHook*> hooks = registry().hooks;
  for (DriverHook* h : hooks) h->before_frame(loop, now);
  loop.frame(now, input);
}

}  // namespace recess::driver_hooks
