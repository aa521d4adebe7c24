// Timed routines: C++20 coroutines owned by a component and resumed by the scene's scheduler
// once per frame, after the per-frame hooks.
//
//   Routine Blink() {
//     co_await wait(0.5f);        // resumes in the first frame in which 0.5 s of scaled time
//     co_await next_frame();      // have passed; a wait of 0 or less lasts one frame
//     co_await Other();           // runs Other at once and resumes when it ends
//   }
//   start_routine(Blink());      // runs the body at once up to its first wait
//
// A routine ends with its body, when its owner's object is deactivated or destroyed, or when its
// scene unloads. Keep every co_await a statement of its own with no lambda temporaries in it
// (g++ 12 mishandles temporaries that live across a suspension).
#pragma once

#include "engine/routine/coroutine_support.h"
#include "engine/routine/frame_pool.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace recess {

class Component;
class RoutineScheduler;
class Routine;

struct WaitSeconds {
  float seconds;
};
struct NextFrame {};

inline WaitSeconds wait(float seconds) { return {seconds}; }
inline NextFrame next_frame() { return {}; }

// Names a started routine; stale once it has ended.
struct RoutineHandle {
  RoutineScheduler* scheduler = nullptr;
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  bool running() const;
  void stop() const;
};

class Routine {
 public:
  struct promise_type;
  using handle_type = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    std::uint32_t slot = 0;
    std::exception_ptr error;

    // Frames come from the routine frame pool: starting a routine allocates nothing once one of
    // its size has ended.
    static void* operator new(std::size_t bytes) { return routine_frames::allocate(bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept {
      routine_frames::release(frame, bytes);
    }

    Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    struct TimeAwaiter {
      promise_type* p;
      float seconds;
      bool await_ready() const noexcept { return false; }
      void await_suspend(handle_type) noexcept;
      void await_resume() const noexcept {}
    };
    struct FrameAwaiter {
      promise_type* p;
      bool await_ready() const noexcept { return false; }
      void await_suspend(handle_type) noexcept;
      void await_resume() const noexcept {}
    };
    struct ChildAwaiter {
      promise_type* p;
      handle_type child;
      RoutineHandle started{};
      bool await_ready() const noexcept { return false; }
      bool await_suspend(handle_type) noexcept;
      void await_resume() const noexcept {}
    };
    struct HandleAwaiter {
      promise_type* p;
      RoutineHandle target;
      bool await_ready() const noexcept { return !target.running(); }
      void await_suspend(handle_type) noexcept;
      void await_resume() const noexcept {}
    };

    TimeAwaiter await_transform(WaitSeconds w) noexcept { return {this, w.seconds}; }
    FrameAwaiter await_transform(NextFrame) noexcept { return {this}; }
    ChildAwaiter await_transform(Routine&& r) noexcept;
    HandleAwaiter await_transform(RoutineHandle h) noexcept { return {this, h}; }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  handle_type release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  explicit Routine(handle_type h) : h_(h) {}
  handle_type h_;
};

}  // namespace recess
