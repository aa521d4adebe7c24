#include "engine/services/ads_event_queue.h"

namespace recess::ads {

void AdEventQueue::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(work));
}

std::size_t AdEventQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(pending_);
  }
  // Run outside the lock: a handler may post again.
  for (auto& work : batch) work();
  return batch.size();
}

}  // namespace recess::ads
