// The step's touching pairs and their difference from the last step's. Most pairs go on
// touching from step to step: those are found in the last step's sorted list and only stamped,
// so a substep costs a binary search per touching pair and nothing is sorted or copied for them.
// Depends on engine/physics/contact_pairs.h.
#include "engine/physics/contact_pairs.h"

#include <algorithm>
#include <iterator>

namespace recess::physics_detail {

std::vector<ContactPairs::Entry>::iterator ContactPairs::find(std::vector<Entry>& in,
                                                              const PairKey& key) {
  return std::lower_bound(in.begin(), in.end(), key,
                          [](const Entry& e, const PairKey& k) { return e.key < k; });
}

void ContactPairs::begin_step() {
  ++step_;
  fresh_.clear();
}

FirstContact* ContactPairs::touch(const PairKey& key, const Ref<Collider>& ca,
                                  const Ref<Collider>& cb) {
  auto old = find(last_, key);
  if (old != last_.end() && old->key == key) {
    old->seen = step_;
    return nullptr;
  }
  auto it = find(fresh_, key);
  if (it != fresh_.end() && it->key == key) return nullptr;
  it = fresh_.insert(it, Entry{key, ca, cb, {}, step_});
  return &it->first;
}

std::vector<PairEvent> ContactPairs::end_step() {
  std::vector<PairEvent> events;
  for (const Entry& e : last_)
    if (e.seen != step_ && e.key.trigger) events.push_back({false, true, e.ca, e.cb, {}});
  for (Entry& e : fresh_)
    events.push_back({true, e.key.trigger, e.ca, e.cb, std::move(e.first)});
  // The next step compares with this one's pairs: those still touching and the new ones.
  merged_.clear();
  merged_.reserve(last_.size() + fresh_.size());
  auto kept = last_.begin();
  for (Entry& e : fresh_) {
    for (; kept != last_.end() && kept->key < e.key; ++kept)
      if (kept->seen == step_) merged_.push_back(std::move(*kept));
    e.first = {};
    merged_.push_back(std::move(e));
  }
  for (; kept != last_.end(); ++kept)
    if (kept->seen == step_) merged_.push_back(std::move(*kept));
  last_.swap(merged_);
  fresh_.clear();
  return events;
}

void ContactPairs::drop(std::uint64_t id) {
  auto involves = [id](const Entry& e) { return e.key.a == id || e.key.b == id; };
  std::erase_if(last_, involves);
  std::erase_if(fresh_, involves);
}

bool ContactPairs::touching(const PairKey& key) const {
  auto it = std::lower_bound(last_.begin(), last_.end(), key,
                             [](const Entry& e, const PairKey& k) { return e.key < k; });
  return it != last_.end() && it->key == key;
}

}  // namespace recess::physics_detail
