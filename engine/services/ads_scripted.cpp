/*
 * Completes ad loads and shows on demand: requests are appended to two lists, and a later call
 * picks the newest entry of a placement and raises its event. Entries stay listed after
 * completion, so the counts cover what was recorded, and repeated calls reach the same ad until a
 * newer one joins the list.
 */
#include "engine/services/ads_scripted.h"

#include <algorithm>
#include <thread>

namespace recess::ads {

namespace {
// Joining before returning keeps the caller's locals alive for lambdas that capture them by
// reference, and means the handlers have finished when the call returns.
template <class F>
void on_other_thread(F&& f) {
  std::thread t(std::forward<F>(f));
  t.join();
}
int count(const std::vector<std::shared_ptr<Ad>>& v, Placement p) {
  return static_cast<int>(std::count_if(v.begin(), v.end(), [p](auto& a) { return a->placement() == p; }));
}
}  // namespace

void ScriptedAds::request_load(const std::shared_ptr<Ad>& ad) { loaded_.push_back(ad); }

void ScriptedAds::request_show(const std::shared_ptr<Ad>& ad) {
  if (!ad->is_loaded()) {
    if (auto* r = dynamic_cast<RewardedAd*>(ad.get()))
      on_other_thread([r] { raise_failed_to_show(*r, "The ad has not loaded"); });
    return;
  }
  mark_shown(*ad);
  shown_.push_back(ad);
}

std::shared_ptr<Ad> ScriptedAds::latest(Placement p) const {
  for (auto it = loaded_.rbegin(); it != loaded_.rend(); ++it)
    if ((*it)->placement() == p) return *it;
  return nullptr;
}

int ScriptedAds::loads(Placement p) const { return count(loaded_, p); }
int ScriptedAds::shows(Placement p) const { return count(shown_, p); }

void ScriptedAds::finish_load(Placement p, bool filled, const std::string& error) {
  auto ad = latest(p);
  if (!ad) return;
  on_other_thread([&] {
    if (filled)
      raise_loaded(*ad);
    else
      raise_failed_to_load(*ad, error);
  });
}

void ScriptedAds::open(Placement p) {
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
    if ((*it)->placement() == p) {
      auto ad = *it;
      on_other_thread([&] { raise_opening(*ad); });
      return;
    }
}

void ScriptedAds::close(Placement p, bool watched) {
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
    if ((*it)->placement() == p) {
      // Copied because a handler that requests another show appends to shown_, which can
      // invalidate the iterator.
      auto ad = *it;
      on_other_thread([&] {
        // For an ad that is not rewarded the cast gives null, so `watched` has no effect.
        if (auto* r = dynamic_cast<RewardedAd*>(ad.get()); r && watched)
          raise_user_earned_reward(*r, Reward{"skip", 1});
        raise_closed(*ad);
      });
      return;
    }
}

}  // namespace recess::ads
