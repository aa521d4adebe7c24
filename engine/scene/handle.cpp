/*
 * Hands out and takes back index and generation pairs, reusing freed indexes through a free list.
 */
#include "engine/scene/handle.h"

#include <vector>

namespace recess::handles {

using detail::Table;
using detail::table;

Handle create() {
  Table& t = table();
  ++t.live;
  if (!t.free_list.empty()) {
    const std::uint32_t i = t.free_list.back();
    t.free_list.pop_back();
    return {i, t.generations[i]};
  }
  t.generations.push_back(1);
  return {static_cast<std::uint32_t>(t.generations.size() - 1), 1};
}

void release(Handle h) {
  Table& t = table();
  if (h.index == 0 || h.index >= t.generations.size() || t.generations[h.index] != h.generation)
    return;
  // Makes every copy of the handle stale: after {5, 1} is released, the next owner of slot 5 gets
  // {5, 2}.
  ++t.generations[h.index];
  if (t.generations[h.index] == 0) t.generations[h.index] = 1;
  t.free_list.push_back(h.index);
  --t.live;
}

std::uint32_t live_count() { return table().live; }

}  // namespace recess::handles
