#pragma once
// Routines: resumable tasks written as C++20 coroutines, stepped by the world once per frame.
//
//   host::Routine Blink(Light& l) {
//     while (true) {
//       l.Toggle();
//       co_await host::WaitSeconds{0.5f};          // scaled time
//     }
//   }
//   RoutineHandle h = component.StartRoutine(Blink(light));   // first step runs inside this call
//
// Waits: WaitFrame{} (one frame), WaitSeconds{s} (scaled time), WaitRealSeconds{s} (unscaled
// time), WaitUntil{pred} / WaitWhile{pred} (tested once per frame), and another Routine (nested: it
// starts at once and the caller continues as soon as it finishes). Every wait but a nested routine
// lasts at least until the next frame. Each frame resumes one-frame waits first, then timed waits,
// then condition waits, each group in start order.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/core/object.h"

// How an awaiter hands the thread to the next coroutine (a nested routine starting, or the caller
// of a finished one). With symmetric transfer await_suspend returns that coroutine's handle; clang 14
// lowers that to a guaranteed tail call, which WebAssembly without its tail-call feature cannot
// make. There the awaiter leaves the handle in its task and the scheduler resumes it once the
// current resume returns (a trampoline): the same steps in the same order, on a flat stack.
#ifndef HOST_ROUTINE_SYMMETRIC_TRANSFER
#ifdef __EMSCRIPTEN__
#define HOST_ROUTINE_SYMMETRIC_TRANSFER 0
#else
#define HOST_ROUTINE_SYMMETRIC_TRANSFER 1
#endif
#endif

namespace host {

enum class RoutineState { Running, Paused, Finished, Cancelled };

struct WaitFrame {};
struct WaitSeconds {
  float seconds;
};
struct WaitRealSeconds {
  float seconds;
};

// What WaitUntil and WaitWhile test: a callable returning bool that owns nothing, so copying its
// bytes copies it and destroying it does nothing. Capture references, pointers and plain values; a
// routine's locals live in its frame while it waits, so `[&handle] { return !handle.IsActive(); }`
// watches a local safely. The rule stands because GCC 12.2 (Debian 12.2.0, the arm64 cross
// build's compiler) destroys a lambda made inside a `co_await` expression twice and fills an
// aggregate operand's member from a byte copy of a temporary it also destroys: a condition that
// owned a shared_ptr, a std::function or a string was freed twice.
template <class F>
concept RoutineCondition =
    std::is_invocable_r_v<bool, F&> && std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>;

template <class F>
struct WaitUntil {
  static_assert(RoutineCondition<F>,
                "a routine's wait condition must own nothing: capture by reference (see host/routine/routine.h)");
  F condition;
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

template <class F>
struct WaitWhile {
  static_assert(RoutineCondition<F>,
                "a routine's wait condition must own nothing: capture by reference (see host/routine/routine.h)");
  F condition;
};
template <class F>
WaitWhile(F) -> WaitWhile<F>;

namespace routine_detail {
struct Task;
enum class WaitKind { None, Frame, Seconds, RealSeconds, Condition };
#if HOST_ROUTINE_SYMMETRIC_TRANSFER
using Transfer = std::coroutine_handle<>;
#else
using Transfer = void;
#endif
}  // namespace routine_detail

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  Handle Release() { return std::exchange(h_, {}); }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

struct Routine::promise_type {
  routine_detail::Task* task = nullptr;
  std::coroutine_handle<> continuation;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    routine_detail::Transfer await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  // Awaiters stay trivially destructible: a condition waits in the promise until the suspension
  // hands it to the task.
  std::function<bool()> pendingCondition;
  struct WaitAwaiter {
    promise_type* promise;
    routine_detail::WaitKind kind;
    float seconds;
    bool await_ready() noexcept { return false; }
    void await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };
  WaitAwaiter await_transform(WaitFrame) { return {this, routine_detail::WaitKind::Frame, 0}; }
  WaitAwaiter await_transform(WaitSeconds w) { return {this, routine_detail::WaitKind::Seconds, w.seconds}; }
  WaitAwaiter await_transform(WaitRealSeconds w) {
    return {this, routine_detail::WaitKind::RealSeconds, w.seconds};
  }
  template <class F>
  WaitAwaiter await_transform(WaitUntil<F>&& w) {
    pendingCondition = w.condition;
    return {this, routine_detail::WaitKind::Condition, 0};
  }
  template <class F>
  WaitAwaiter await_transform(WaitWhile<F>&& w) {
    pendingCondition = [c = w.condition]() mutable -> bool { return !c(); };
    return {this, routine_detail::WaitKind::Condition, 0};
  }

  struct NestedAwaiter {
    promise_type* promise;
    Routine child;
    bool await_ready() noexcept { return !child.valid(); }
    routine_detail::Transfer await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };
  NestedAwaiter await_transform(Routine&& child) { return {this, std::move(child)}; }
};

// Watches one started routine. Copies share the same routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineState state() const { return status_ ? status_->state : RoutineState::Finished; }
  bool IsRunning() const { return state() == RoutineState::Running || state() == RoutineState::Paused; }
  explicit operator bool() const { return static_cast<bool>(status_); }
  std::uint64_t id() const { return status_ ? status_->id : 0; }

  struct Status {
    std::uint64_t id = 0;
    RoutineState state = RoutineState::Running;
  };

 private:
  friend class RoutineScheduler;
  explicit RoutineHandle(std::shared_ptr<Status> s) : status_(std::move(s)) {}
  std::shared_ptr<Status> status_;
};

// Runs the routines of one world.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Starts a routine owned by `owner` (it stops when the owner dies); runs its first step now.
  RoutineHandle Start(Routine routine, const Object* owner);
  void Stop(const RoutineHandle& handle);
  void StopAll(const Object* owner);
  void Pause(const RoutineHandle& handle);
  void Resume(const RoutineHandle& handle);

  // Resumes the routines whose waits are over. time/realTime: scaled and unscaled seconds;
  // frame: the current frame number (waits made during this frame wait for the next one).
  void Step(double time, double realTime, std::uint64_t frame);
  // Sets the clock that waits made from now on measure from (the world calls it every frame).
  void SetClock(double time, double realTime, std::uint64_t frame);

  std::size_t RunningCount() const;

 private:
  friend struct Routine::promise_type;
  void Resume(routine_detail::Task& task);
  void Finish(routine_detail::Task& task, RoutineState state);
  void Collect();

  std::vector<std::unique_ptr<routine_detail::Task>> tasks_;
  std::uint64_t nextId_ = 1;
  double time_ = 0;
  double realTime_ = 0;
  std::uint64_t frame_ = 0;
  bool hasFinished_ = false;
};

namespace routine_detail {
struct Task {
  std::shared_ptr<RoutineHandle::Status> status;
  const Object* owner = nullptr;
  std::weak_ptr<char> ownerLife;
  bool hasOwner = false;
  Routine::Handle root;
  std::coroutine_handle<> resumePoint;
  RoutineScheduler* scheduler = nullptr;
  WaitKind wait = WaitKind::None;
  double until = 0;
  std::function<bool()> condition;
  std::uint64_t waitFrame = 0;
  bool executing = false;
#if !HOST_ROUTINE_SYMMETRIC_TRANSFER
  std::coroutine_handle<> next;  // resumed by the scheduler once the current resume returns
#endif
};
}  // namespace routine_detail

}  // namespace host
