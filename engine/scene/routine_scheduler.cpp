/*
 * Runs coroutines from a table of reusable slots. An awaiter records in its routine's slot what it
 * waits for, resume_due() later picks the slots that are due, and run() settles how each resume
 * ended: failed, done, stopped or waiting again. Releasing a slot raises its generation, so
 * handles to the ended routine stop matching. A resumed body may start routines and so grow
 * entries_, which moves its elements; references into it have to be fetched again after a resume.
 */
#include "engine/scene/routine_scheduler.h"

#include "engine/core/time.h"
#include "engine/scene/component.h"

#include <algorithm>
#include <string>

namespace recess {

bool RoutineHandle::running() const { return scheduler && scheduler->running(*this); }
void RoutineHandle::stop() const {
  if (scheduler) scheduler->stop(*this);
}

// wake_frame holds even a tiny wait back until the next frame, and zero or negative seconds become
// a plain one-frame wait. With time 1.03 and lateness 0.03, a wait of 0.5 is due at 1.50 rather
// than 1.53, so chained waits do not drift by the frame length.
void Routine::promise_type::TimeAwaiter::await_suspend(handle_type) noexcept {
  auto& e = p->scheduler->entries_[p->slot];
  e.wake_frame = Time::frame_count() + 1;
  if (seconds <= 0) {
    e.state = RoutineScheduler::State::WaitFrame;
  } else {
    e.state = RoutineScheduler::State::WaitTime;
    // Counted from when the earlier wait of this chain was due, not from this late frame.
    e.wake_time = Time::time() - Time::lateness() + static_cast<double>(seconds);
  }
}

void Routine::promise_type::FrameAwaiter::await_suspend(handle_type) noexcept {
  auto& e = p->scheduler->entries_[p->slot];
  e.state = RoutineScheduler::State::WaitFrame;
  e.wake_frame = Time::frame_count() + 1;
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& r) noexcept {
  return {this, r.release()};
}

// Runs the child at once, nested inside the parent's own resume. Returning false lets the parent
// continue immediately; true leaves it suspended. The parent is still Running meanwhile, so a stop
// aimed at it only sets its flag. The waiter link is written after the child's first run, so a
// child that ends straight away finds no waiter to resume, and the parent goes on through the
// false return instead.
bool Routine::promise_type::ChildAwaiter::await_suspend(handle_type) noexcept {
  RoutineScheduler* s = p->scheduler;
  if (!child) return false;
  const Component* owner = s->entries_[p->slot].owner;
  const std::uint32_t parent_slot = p->slot;
  const std::uint32_t slot = s->allocate(child, *owner);
  child.promise().scheduler = s;
  child.promise().slot = slot;
  started = s->handle_of(slot);
  s->run(slot);
  // The child may have stopped this routine (its object went inactive): stay suspended, so that
  // run() ends it here rather than letting its body go on past the await.
  if (s->entries_[parent_slot].stop_requested) return true;
  if (!s->running(started)) return false;  // ended without waiting: go straight on
  auto& c = s->entries_[slot];
  c.waiter = parent_slot;
  c.waiter_generation = s->entries_[parent_slot].generation;
  s->entries_[parent_slot].state = RoutineScheduler::State::WaitChild;
  return true;
}

void Routine::promise_type::HandleAwaiter::await_suspend(handle_type) noexcept {
  RoutineScheduler* s = p->scheduler;
  if (target.scheduler != s) {
    // A routine of another scene cannot be awaited; wait one frame instead.
    auto& e = s->entries_[p->slot];
    e.state = RoutineScheduler::State::WaitFrame;
    e.wake_frame = Time::frame_count() + 1;
    return;
  }
  // The link carries the waiter's generation as well as its slot, so that finish() does not resume
  // an unrelated routine that has since taken over the slot.
  auto& t = s->entries_[target.slot];
  t.waiter = p->slot;
  t.waiter_generation = s->entries_[p->slot].generation;
  s->entries_[p->slot].state = RoutineScheduler::State::WaitChild;
}

RoutineScheduler::~RoutineScheduler() { stop_all(); }

// Resets everything in the slot except its generation, which has to survive reuse for old handles
// to be told apart. The slot begins as Running, so a stop during the first run is deferred.
// References into entries_ held by a caller may dangle after this, as emplace_back can reallocate.
std::uint32_t RoutineScheduler::allocate(Routine::handle_type coro, const Component& owner) {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    entries_.emplace_back();
    slot = static_cast<std::uint32_t>(entries_.size() - 1);
  }
  Entry& e = entries_[slot];
  const std::uint32_t gen = e.generation;
  e = Entry{};
  e.generation = gen;
  e.coro = coro;
  e.owner = &owner;
  owner.had_routines_ = true;
  e.owner_ref = Ref<Component>(const_cast<Component*>(&owner));
  e.state = State::Running;
  order_.push_back(slot);
  return slot;
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
  Routine::handle_type coro = routine.release();
  if (!coro) return {};
  const std::uint32_t slot = allocate(coro, owner);
  coro.promise().scheduler = this;
  coro.promise().slot = slot;
  // Taken before run(), because a routine that never waits is already released when run() returns;
  // its handle then simply reads as not running.
  const RoutineHandle h = handle_of(slot);
  run(slot);
  return h;
}

RoutineHandle RoutineScheduler::handle_of(std::uint32_t slot) const {
  return {const_cast<RoutineScheduler*>(this), slot, entries_[slot].generation};
}

std::size_t RoutineScheduler::live_count() const {
  std::size_t n = 0;
  for (std::size_t slot = 1; slot < entries_.size(); ++slot)
    n += entries_[slot].state != State::Free ? 1 : 0;
  return n;
}

bool RoutineScheduler::running(const RoutineHandle& h) const {
  return h.scheduler == this && h.slot != 0 && h.slot < entries_.size() &&
         entries_[h.slot].generation == h.generation && entries_[h.slot].state != State::Free;
}

// Resumes the body up to its next suspension, then looks the entry up again, since the body may
// have reallocated entries_. An exception is logged only if the owner is still alive, and the
// routine then finishes like any other, so its waiter still continues. If no branch applies, the
// routine has suspended again with the state its awaiter set.
void RoutineScheduler::run(std::uint32_t slot) {
  const std::uint32_t gen = entries_[slot].generation;
  const std::uint32_t previous = running_;
  running_ = slot;
  entries_[slot].state = State::Running;
  entries_[slot].coro.resume();
  running_ = previous;
  Entry& e = entries_[slot];
  if (e.generation != gen) return;
  if (e.coro.promise().error) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(e.coro.promise().error);
    } catch (const std::exception& ex) {
      what = ex.what();
    } catch (...) {
    }
    if (const Component* owner = e.owner_ref.get()) report_hook_error(*owner, "routine", what.c_str());
    finish(slot);
  } else if (e.coro.done()) {
    finish(slot);
  } else if (e.stop_requested) {
    release(slot);
  }
}

// Copies the waiter before release(), after which the slot may be reused. The waiter runs in the
// same call, so a chain of nested routines unwinds within one frame.
void RoutineScheduler::finish(std::uint32_t slot) {
  const std::uint32_t waiter = entries_[slot].waiter;
  const std::uint32_t waiter_gen = entries_[slot].waiter_generation;
  release(slot);
  if (waiter != 0 && entries_[waiter].generation == waiter_gen &&
      entries_[waiter].state == State::WaitChild && !entries_[waiter].stop_requested)
    run(waiter);
}

// Used when a routine is stopped rather than finished. resume_due() skips WaitChild, so without
// this the waiter would hang; a stop in frame 10 lets it go on in frame 11.
void RoutineScheduler::wake_waiter(std::uint32_t slot) {
  const std::uint32_t waiter = entries_[slot].waiter;
  if (waiter != 0 && entries_[waiter].generation == entries_[slot].waiter_generation &&
      entries_[waiter].state == State::WaitChild) {
    entries_[waiter].state = State::WaitFrame;
    entries_[waiter].wake_frame = Time::frame_count() + 1;
  }
}

// The entry is made Free and its generation raised before the coroutine is destroyed, because
// destroying it runs the destructors of the body's locals, and these may call back into the
// scheduler. Nothing touches the entry after that. Generation 0 is skipped when the counter wraps.
void RoutineScheduler::release(std::uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.state == State::Free) return;
  auto coro = e.coro;
  e.coro = {};
  e.state = State::Free;
  e.owner_ref.reset();
  ++e.generation;
  if (e.generation == 0) e.generation = 1;
  free_.push_back(slot);
  dirty_ = true;
  if (coro) coro.destroy();
}

void RoutineScheduler::stop(const RoutineHandle& h) {
  if (!running(h)) return;
  Entry& e = entries_[h.slot];
  if (e.state == State::Running) {
    // It is executing (or starting a child): end it once it next suspends.
    e.stop_requested = true;
    return;
  }
  wake_waiter(h.slot);
  release(h.slot);
}

void RoutineScheduler::stop_owner(const Component& owner) {
  if (!owner.had_routines_) return;
  for (std::uint32_t slot = 1; slot < entries_.size(); ++slot) {
    Entry& e = entries_[slot];
    if (e.state != State::Free && e.owner == &owner)
      stop(handle_of(slot));
  }
}

// Waiters are not woken here, since they are being ended too. A routine that is executing cannot
// have its frame destroyed under it, so it is flagged and run() releases it at its next
// suspension.
void RoutineScheduler::stop_all() {
  for (std::uint32_t slot = 1; slot < entries_.size(); ++slot) {
    Entry& e = entries_[slot];
    if (e.state == State::Running) {
      e.stop_requested = true;
    } else if (e.state != State::Free) {
      release(slot);
    }
  }
  compact();
}

// Goes by index up to the size at entry, because resumed bodies can append to order_. A slot
// listed twice is not resumed twice: after its first resume, any new wait is for a later frame.
// How late a timed wait ended is passed to run_late() for the next wait in the chain.
void RoutineScheduler::resume_due() {
  const double now = Time::time();
  const std::uint64_t frame = Time::frame_count();
  const std::size_t n = order_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t slot = order_[i];
    Entry& e = entries_[slot];
    double late = 0;
    if (e.state == State::WaitFrame) {
      if (frame < e.wake_frame) continue;
    } else if (e.state == State::WaitTime) {
      if (frame < e.wake_frame || now < e.wake_time - Time::kEpsilon) continue;
      late = now - e.wake_time;
    } else {
      continue;
    }
    // The owner was destroyed while the routine slept, so the body is dropped without running
    // again.
    if (!e.owner_ref) {
      release(slot);
      continue;
    }
    Time::run_late(late, [&] { run(slot); });
  }
  compact();
}

void RoutineScheduler::compact() {
  if (!dirty_) return;
  // A slot freed and reused in the same frame appears twice; keep only its last position.
  // The scratch buffers are members so that a frame in which routines end allocates nothing.
  seen_.assign(entries_.size(), 0);
  // Walking backwards meets the newest position first: with slot 3 freed and reused, 3, 5, 3 is
  // kept as 3, 5 and reversed to 5, 3, which is start order.
  kept_.clear();
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    if (entries_[*it].state == State::Free || seen_[*it]) continue;
    seen_[*it] = 1;
    kept_.push_back(*it);
  }
  std::reverse(kept_.begin(), kept_.end());
  order_.swap(kept_);
  dirty_ = false;
}

}  // namespace recess
