// The scripted ads service for tests: loads and shows only record what was asked; the test then
// completes them, and every event it raises comes from a thread of its own (joined before the
// call returns), as a real service's would.
#pragma once

#include "engine/services/ads.h"

#include <memory>
#include <string>
#include <vector>

namespace recess::ads {

class ScriptedAds final : public AdsService {
 public:
  void request_load(const std::shared_ptr<Ad>& ad) override;
  void request_show(const std::shared_ptr<Ad>& ad) override;

  // The newest ad of a placement, or nothing.
  std::shared_ptr<Ad> latest(Placement p) const;
  int loads(Placement p) const;
  int shows(Placement p) const;

  // Each raises on a new thread: the load's outcome; a shown ad's opening; its close, with the
  // reward first when the rewarded ad was watched to its end.
  void finish_load(Placement p, bool filled = true, const std::string& error = "No fill");
  void open(Placement p);
  void close(Placement p, bool watched);

 private:
  std::vector<std::shared_ptr<Ad>> loaded_;
  std::vector<std::shared_ptr<Ad>> shown_;
};

}  // namespace recess::ads
