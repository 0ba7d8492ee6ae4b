/*
 * Runs coroutines as cooperative routines, stepped once per frame. Start runs a routine up to its
 * first wait; each wait records in the Task what it needs and which frame to resume, and Step
 * resumes those that are ready. Nested routines share their caller's Task and hand control back
 * through a continuation. Finish destroys a routine's frame, while the Task entry stays in tasks_
 * until Collect removes it at the end of Step. SetClock or Step must supply the times and frame
 * number that waits are measured against.
 */
#include "host/routine/routine.h"

#include <algorithm>

#include "host/core/log.h"

namespace host {

using routine_detail::Task;
using routine_detail::WaitKind;

namespace {

#if !HOST_ROUTINE_SYMMETRIC_TRANSFER
// Runs `next` once the current resume returns; a coroutine no scheduler runs resumes it at once.
void TransferTo(Task* t, std::coroutine_handle<> next) {
  if (t != nullptr) {
    // Resume picks this handle up in its loop, so a chain of nested routines does not deepen the
    // native stack.
    t->next = next;
  } else {
    next.resume();
  }
}
#endif

}  // namespace

routine_detail::Transfer Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  // Only a nested routine has a continuation. A root has none, so control falls back to Resume,
  // which then sees root.done().
  if (p.continuation) {
    if (p.task != nullptr) p.task->resumePoint = p.continuation;
#if HOST_ROUTINE_SYMMETRIC_TRANSFER
    return p.continuation;
#else
    TransferTo(p.task, p.continuation);
    return;
#endif
  }
#if HOST_ROUTINE_SYMMETRIC_TRANSFER
  return std::noop_coroutine();
#endif
}

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrowing gives access to the exception's type. It is logged and goes no further; the
    // coroutine then reaches its final suspend, so a calling routine continues as if the nested
    // one had ended normally.
    throw;
  } catch (const std::exception& e) {
    Log::Error("routine.exception: a routine stopped with an exception: {}", e.what());
  } catch (...) {
    Log::Error("routine.exception: a routine stopped with an unknown exception");
  }
}

void Routine::promise_type::WaitAwaiter::await_suspend(Handle h) noexcept {
  Task* t = promise->task;
  if (t == nullptr) return;  // not run by a scheduler: nothing will resume it
  RoutineScheduler& s = *t->scheduler;
  // h is the innermost frame, so the scheduler resumes right there and not at the root.
  t->resumePoint = h;
  t->wait = kind;
  // Step skips a wait begun in the current frame, so even a wait of 0 seconds lasts until a later
  // frame.
  t->waitFrame = s.frame_;
  switch (kind) {
    case WaitKind::Seconds:
      t->until = s.time_ + seconds;
      break;
    case WaitKind::RealSeconds:
      t->until = s.realTime_ + seconds;
      break;
    case WaitKind::Condition:
      t->condition = std::move(promise->pendingCondition);
      promise->pendingCondition = nullptr;
      break;
    case WaitKind::Frame:
    case WaitKind::None:
      break;
  }
}

routine_detail::Transfer Routine::promise_type::NestedAwaiter::await_suspend(Handle h) noexcept {
  Handle c = child.Release();
  child = Routine(c);  // keep owning the child frame until the caller resumes
  // Sharing the task makes a wait inside the child suspend the whole routine.
  c.promise().task = promise->task;
  c.promise().continuation = h;
  if (promise->task != nullptr) promise->task->resumePoint = c;
#if HOST_ROUTINE_SYMMETRIC_TRANSFER
  return c;
#else
  TransferTo(promise->task, c);
#endif
}

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
  for (auto& t : tasks_) {
    if (t->root) t->root.destroy();
    t->status->state = RoutineState::Cancelled;
  }
}

RoutineHandle RoutineScheduler::Start(Routine routine, const Object* owner) {
  if (!routine.valid()) return {};
  auto task = std::make_unique<Task>();
  task->status = std::make_shared<RoutineHandle::Status>();
  task->status->id = nextId_++;
  task->owner = owner;
  // Tells a routine started without an owner from one whose owner has since been destroyed.
  task->hasOwner = owner != nullptr;
  if (owner != nullptr) task->ownerLife = owner->LifeToken();
  task->root = routine.Release();
  task->root.promise().task = task.get();
  task->resumePoint = task->root;
  task->scheduler = this;
  // The Task lives on the heap, so this reference survives the move and any growth of tasks_ while
  // the routine starts others.
  Task& t = *task;
  tasks_.push_back(std::move(task));
  RoutineHandle handle(t.status);
  Resume(t);
  return handle;
}

void RoutineScheduler::Resume(Task& t) {
  // The old wait is cleared before resuming, because the routine may set its next one during the
  // call.
  t.wait = WaitKind::None;
  t.condition = nullptr;
  t.executing = true;
  t.resumePoint.resume();
#if !HOST_ROUTINE_SYMMETRIC_TRANSFER
  while (std::coroutine_handle<> next = std::exchange(t.next, {})) next.resume();
#endif
  t.executing = false;
  // The routine was stopped during its own step. Finish could only mark it then; with executing
  // now false, this call destroys the frame.
  if (t.status->state == RoutineState::Cancelled) {
    Finish(t, RoutineState::Cancelled);
  } else if (t.root.done()) {
    Finish(t, RoutineState::Finished);
  }
}

void RoutineScheduler::Finish(Task& t, RoutineState state) {
  t.status->state = state;
  if (t.executing) return;  // destroyed once its current step returns
  if (t.root) {
    // Destroying the frame runs destructors of its locals, which may stop other routines.
    Routine::Handle root = std::exchange(t.root, {});
    // t.root is already empty at this point, so a Stop issued by one of those destructors cannot
    // destroy the frame twice.
    root.destroy();
  }
  // The entry is not erased here because Step or StopAll may be looping over tasks_.
  hasFinished_ = true;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (!handle) return;
  for (auto& t : tasks_) {
    if (t->status == handle.status_ && t->root) {
      if (t->status->state == RoutineState::Running || t->status->state == RoutineState::Paused) {
        Finish(*t, RoutineState::Cancelled);
      }
      return;
    }
  }
}

void RoutineScheduler::StopAll(const Object* owner) {
  // Index loop: destroying a frame may start or stop routines.
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    Task& t = *tasks_[i];
    if (t.owner == owner && t.root &&
        (t.status->state == RoutineState::Running || t.status->state == RoutineState::Paused)) {
      Finish(t, RoutineState::Cancelled);
    }
  }
}

void RoutineScheduler::Pause(const RoutineHandle& handle) {
  // The wait and its deadline stay as they are. Time goes on during a pause, so a delay that has
  // run out meanwhile is ready in the first Step after resuming.
  if (handle && handle.status_->state == RoutineState::Running) handle.status_->state = RoutineState::Paused;
}

void RoutineScheduler::Resume(const RoutineHandle& handle) {
  if (handle && handle.status_->state == RoutineState::Paused) handle.status_->state = RoutineState::Running;
}

void RoutineScheduler::SetClock(double time, double realTime, std::uint64_t frame) {
  time_ = time;
  realTime_ = realTime;
  frame_ = frame;
}

void RoutineScheduler::Step(double time, double realTime, std::uint64_t frame) {
  SetClock(time, realTime, frame);
  // Frame waits run first, then both kinds of timed waits, then conditions, each in start order.
  const WaitKind passes[3] = {WaitKind::Frame, WaitKind::Seconds, WaitKind::Condition};
  for (WaitKind pass : passes) {
    // Routines started during this step are not in the snapshot; they wait for the next frame.
    const std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Task& t = *tasks_[i];
      if (!t.root || t.status->state != RoutineState::Running || t.executing) continue;
      // A routine whose owner is gone is cancelled without being resumed, so its code does not run
      // on with a dead owner.
      if (t.hasOwner && t.ownerLife.expired()) {
        Finish(t, RoutineState::Cancelled);
        continue;
      }
      // Also limits a routine to one resume per Step: one that ran in the Frame pass and now waits
      // on a condition has waitFrame equal to frame. The frame number must therefore grow between
      // steps.
      if (t.waitFrame >= frame) continue;
      bool ready = false;
      switch (pass) {
        case WaitKind::Frame:
          ready = t.wait == WaitKind::Frame;
          break;
        case WaitKind::Seconds:
          ready = (t.wait == WaitKind::Seconds && time >= t.until) ||
                  (t.wait == WaitKind::RealSeconds && realTime >= t.until);
          break;
        case WaitKind::Condition:
          ready = t.wait == WaitKind::Condition && t.condition && t.condition();
          break;
        default:
          break;
      }
      if (ready) Resume(*tasks_[i]);
    }
  }
  Collect();
}

void RoutineScheduler::Collect() {
  if (!hasFinished_) return;
  std::erase_if(tasks_, [](const std::unique_ptr<Task>& t) { return !t->root && !t->executing; });
  hasFinished_ = false;
}

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) {
    // Paused routines count as running; finished entries awaiting Collect do not.
    return t->root && (t->status->state == RoutineState::Running || t->status->state == RoutineState::Paused);
  }));
}

}  // namespace host
