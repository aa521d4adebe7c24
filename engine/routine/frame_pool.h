// Routine frame pool: where routines' coroutine frames live. A frame freed goes on a free list
// of its size class and serves the next routine of that class, so a game that starts short
// routines every frame (effects, one-shot waits) allocates nothing once the first ones have come
// and gone. Frames of more than kLargest bytes come from the heap as usual.
// A documented singleton, main thread only (like the scenes whose routines it serves); the
// memory it keeps is the most that was ever live at once, and is not returned until exit.
// Depends on: nothing.
#pragma once

#include <cstddef>

namespace recess::routine_frames {

inline constexpr std::size_t kGranule = 64;
inline constexpr std::size_t kLargest = 4096;

void* allocate(std::size_t bytes);
void release(void* frame, std::size_t bytes) noexcept;

// Frames on the free lists, for tests and measurements.
std::size_t pooled();

}  // namespace recess::routine_frames
