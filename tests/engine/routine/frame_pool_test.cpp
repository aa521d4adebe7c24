// Routine frames come from a pool: frames of ended routines serve the next ones of their size,
// each starting from its own arguments, and frames too large for the pool use the heap.
#include "engine/routine/frame_pool.h"
#include "engine/routine/routine.h"
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace recess {
namespace {

class Host : public Component {};

Routine note_after_a_frame(int value, std::vector<int>* out) {
  co_await next_frame();
  out->push_back(value);
}

Routine large_frame(int value, std::vector<int>* out) {
  std::array<volatile char, 2 * routine_frames::kLargest> scratch{};
  scratch[value] = static_cast<char>(value);
  co_await next_frame();
  out->push_back(value + scratch[value]);
}

class RoutineFramePool : public testing::FrameTest {};

TEST_F(RoutineFramePool, EndedFramesServeTheNextRoutinesEachWithItsOwnArguments) {
  Host& host = scene().create("Host").add_component<Host>();
  std::vector<int> out;
  for (int i = 0; i < 8; ++i) host.start_routine(note_after_a_frame(i, &out));
  const std::size_t before = routine_frames::pooled();
  step();
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(routine_frames::pooled(), before + 8) << "ended frames go back to the pool";

  out.clear();
  for (int i = 0; i < 8; ++i) host.start_routine(note_after_a_frame(100 + i, &out));
  EXPECT_EQ(routine_frames::pooled(), before) << "new routines take the pooled frames";
  step();
  EXPECT_EQ(out, (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107}));
}

TEST_F(RoutineFramePool, AFrameTooLargeForThePoolComesFromTheHeap) {
  Host& host = scene().create("Host").add_component<Host>();
  std::vector<int> out;
  const std::size_t before = routine_frames::pooled();
  host.start_routine(large_frame(3, &out));
  step();
  EXPECT_EQ(out, (std::vector<int>{6}));
  EXPECT_EQ(routine_frames::pooled(), before);
}

}  // namespace
}  // namespace recess
