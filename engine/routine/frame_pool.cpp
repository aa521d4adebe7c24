/*
 * Rounds a frame's size up to a multiple of 64 bytes and keeps freed frames on one linked list per
 * size, which allocate tries before the heap.
 */
#include "engine/routine/frame_pool.h"

#include <array>
#include <new>

namespace recess::routine_frames {

namespace {

struct FreeFrame {
  FreeFrame* next;
};

constexpr std::size_t kClasses = kLargest / kGranule;

struct Pool {
  std::array<FreeFrame*, kClasses> free{};
  std::size_t pooled = 0;
};

Pool& pool() {
  static Pool p;
  return p;
}

// Size class k holds frames of (k + 1) x kGranule bytes.
std::size_t class_of(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule - 1; }

}  // namespace

void* allocate(std::size_t bytes) {
  if (bytes == 0 || bytes > kLargest) return ::operator new(bytes);
  const std::size_t k = class_of(bytes);
  Pool& p = pool();
  if (FreeFrame* f = p.free[k]) {
    p.free[k] = f->next;
    --p.pooled;
    return f;
  }
  // Allocates the full class size: a request of 100 bytes gets 128, so the block can later serve
  // any frame of class 1.
  return ::operator new((k + 1) * kGranule);
}

// The size must be the one given to allocate, because it alone picks the list or the heap.
void release(void* frame, std::size_t bytes) noexcept {
  if (!frame) return;
  if (bytes == 0 || bytes > kLargest) {
    ::operator delete(frame);
    return;
  }
  const std::size_t k = class_of(bytes);
  Pool& p = pool();
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = p.free[k];
  p.free[k] = f;
  ++p.pooled;
}

std::size_t pooled() { return pool().pooled; }

}  // namespace recess::routine_frames
