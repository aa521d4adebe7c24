#include "engine/scene/handle.h"

#include <vector>

namespace recess::handles {

namespace {
struct Table {
  std::vector<std::uint32_t> generations{0};
  std::vector<std::uint32_t> free_list;
  std::uint32_t live = 0;
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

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
  ++t.generations[h.index];
  if (t.generations[h.index] == 0) t.generations[h.index] = 1;
  t.free_list.push_back(h.index);
  --t.live;
}

bool alive(Handle h) {
  const Table& t = table();
  return h.index != 0 && h.index < t.generations.size() && t.generations[h.index] == h.generation;
}

std::uint32_t live_count() { return table().live; }

}  // namespace recess::handles
