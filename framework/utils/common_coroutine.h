#pragma once
// CommonCoroutine: ready-made routines for the usual timing needs. Each operation only builds the
// routine; the caller starts it on one of its components (Component::StartRoutine), and stopping
// that component's routines (or disabling or destroying it) stops it, with its remaining
// callbacks never called. A routine runs once: build a new one for every use.
//
//   StartRoutine(CommonCoroutine::Delay(0.5f, false, [this] { Open(); }));
//   StartRoutine(CommonCoroutine::LerpFactor(time(), 0.3f, [this](float f) { SetAlpha(f); }));
//
// Callbacks run inside the host's routine stepping (after Update). A callback that throws ends
// its own routine only: the host logs `routine.exception` and the other routines go on. A
// required callback that is missing is refused where the routine is built: one
// `utils.coroutine_callback` error line and an empty routine, which starting does nothing with
// (and a routine waiting on it goes on at once).
#include <functional>

#include "host/anim/animation_curve.h"
#include "host/routine/routine.h"
#include "host/time/time.h"

namespace Orvane {

class CommonCoroutine {
 public:
  CommonCoroutine() = delete;

  using FactorCallback = std::function<void(float)>;
  using CountCallback = std::function<void(int)>;
  using Callback = std::function<void()>;
  using Condition = std::function<bool()>;

  // Calls back with t / duration as scaled time t goes from 0 to duration, once a frame: first 0
  // (in the first step), then after every frame t / duration (the last one at or just above 1),
  // then exactly 1 in the same frame. A duration of 0 or less (or NaN) gives 0 and 1 in the
  // first step. `clock` is the owner's world time (Component::time()), read for each frame's
  // scaled delta; it must outlive the routine, as a world's time does its routines.
  static host::Routine LerpFactor(const host::Time& clock, float duration, FactorCallback callback);
  // The same factors handed through `timeCurve`: the callback gets timeCurve.Evaluate(factor).
  static host::Routine LerpAnimation(const host::Time& clock, float duration, host::AnimationCurve timeCurve,
                                     FactorCallback callback);
  // Waits `time` seconds (real ones when waitInRealtime, else scaled game time), then calls back.
  // Like every timed wait of the host it lasts at least until the next frame.
  static host::Routine Delay(float time, bool waitInRealtime, Callback callback);
  // Calls back with 0 at once, then with 1, 2, 3 ... one `interval` apart (real or scaled
  // seconds). stopCondition is tested right after each callback; the routine ends as soon as it
  // holds, so the last callback made is the one after which it held.
  static host::Routine Interval(float interval, bool waitInRealtime, Condition stopCondition, CountCallback callback);
  // Runs `enumerator` nested (it starts at once) and calls back when it has ended.
  static host::Routine Wait(host::Routine enumerator, Callback callback);
  // Tests predicate once a frame (from the next frame on) until it holds, then calls back when
  // there is a callback (it may be empty). The predicate is required.
  static host::Routine WaitUntil(Condition predicate, Callback callback = {});
};

}  // namespace Orvane
