// AdEventQueue: hands work from the ads service's thread to the main thread. post() may be
// called from any thread; drain() runs on the main thread, once per frame, everything posted
// before it began, in posting order. What drain runs may post again; that waits for the next
// drain, so one frame's drain always ends.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace recess::ads {

class AdEventQueue {
 public:
  void post(std::function<void()> work);
  // Returns how many were run.
  std::size_t drain();

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace recess::ads
