// The scene's routine scheduler. Routines resume in the order they were started; one that
// awaits another resumes in the same frame as the other ends.
#pragma once

#include "engine/routine/routine.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <vector>

namespace recess {

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Takes the routine, runs it up to its first wait and returns its handle.
  RoutineHandle start(Component& owner, Routine routine);
  // Resumes every routine whose wait is over at the current scaled time and frame.
  void resume_due();
  void stop(const RoutineHandle& h);
  void stop_owner(const Component& owner);
  void stop_all();
  bool running(const RoutineHandle& h) const;
  // Routines started and not yet ended (order_ keeps ended ones until the next compaction).
  std::size_t live_count() const;

 private:
  friend struct Routine::promise_type;
  enum class State : std::uint8_t { Free, Running, WaitTime, WaitFrame, WaitChild };

  struct Entry {
    Routine::handle_type coro;
    const Component* owner = nullptr;
    Ref<Component> owner_ref;
    double wake_time = 0;
    std::uint64_t wake_frame = 0;
    std::uint32_t generation = 1;
    std::uint32_t waiter = 0;  // slot of the routine awaiting this one, 0 for none
    std::uint32_t waiter_generation = 0;
    State state = State::Free;
    bool stop_requested = false;
  };

  std::uint32_t allocate(Routine::handle_type coro, const Component& owner);
  RoutineHandle handle_of(std::uint32_t slot) const;
  // Resumes slot and follows on to the routines waiting on it if it ended.
  void run(std::uint32_t slot);
  void finish(std::uint32_t slot);
  void wake_waiter(std::uint32_t slot);
  void release(std::uint32_t slot);
  void compact();

  std::vector<Entry> entries_{1};  // slot 0 is never used
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> order_;  // live slots in start order
  std::vector<std::uint8_t> seen_;    // compaction scratch
  std::vector<std::uint32_t> kept_;   // compaction scratch
  std::uint32_t running_ = 0;
  bool dirty_ = false;
};

}  // namespace recess
