// FrameLoop::running(): the slot through which game code reaches the loop's pause.
#include "engine/scene/frame_fixture.h"

#include <memory>

namespace recess {
namespace {

// Two loops run frames in turn to show that the slot names the last one run, reads null rather
// than falling back to the earlier loop when that one is destroyed, and that each loop keeps its
// own pause.
class RunningLoop : public testing::FrameTest {};

TEST_F(RunningLoop, IsTheLoopThatRanLastAndReadsEmptyOnceItIsGone) {
  step();
  EXPECT_EQ(FrameLoop::running(), &loop());
  {
    auto other = std::make_unique<FrameLoop>();
    other->frame(0, {});
    EXPECT_EQ(FrameLoop::running(), other.get());
    other->set_paused(FrameLoop::kPanel, true);
    EXPECT_TRUE(FrameLoop::running()->paused_by(FrameLoop::kPanel));
  }
  EXPECT_EQ(FrameLoop::running(), nullptr) << "a destroyed loop is not left in the slot";
  step();
  EXPECT_EQ(FrameLoop::running(), &loop());
  EXPECT_FALSE(loop().paused()) << "pausing one loop leaves the others running";
}

}  // namespace
}  // namespace recess
