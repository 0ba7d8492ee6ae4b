#include "framework/utils/common_coroutine.h"

#include <limits>
#include <utility>

#include "host/core/log.h"

namespace Orvane {

namespace {

// The coroutine bodies. The public operations check their arguments first: a coroutine cannot
// refuse before its frame exists.

host::Routine CRLerpFactor(const host::Time* clock, float duration, CommonCoroutine::FactorCallback callback) {
  if (!(duration > 0.0f)) {  // also NaN: no division by it
    callback(0.0f);
    callback(1.0f);
    co_return;
  }
  float t = 0.0f;  // scaled seconds since the first step
  callback(t / duration);
  while (t < duration) {
    co_await host::WaitFrame{};
    t += clock->deltaTime();
    callback(t / duration);
  }
  callback(1.0f);
}

host::Routine CRDelay(float time, bool waitInRealtime, CommonCoroutine::Callback callback) {
  if (waitInRealtime) {
    co_await host::WaitRealSeconds{time};
  } else {
    co_await host::WaitSeconds{time};
  }
  callback();
}

// The delay of each pass is waited inline rather than through a nested Delay routine: a nested
// routine that throws ends alone and its caller goes on, while a throwing callback must end the
// whole interval.
host::Routine CRInterval(float interval, bool waitInRealtime, CommonCoroutine::Condition stopCondition,
                         CommonCoroutine::CountCallback callback) {
  int count = 0;
  callback(count);
  while (!stopCondition()) {
    if (count == std::numeric_limits<int>::max()) {
      host::Log::Warning("utils.coroutine_count: Interval reached {} calls; it ends", count);
      co_return;
    }
    ++count;
    if (waitInRealtime) {
      co_await host::WaitRealSeconds{interval};
    } else {
      co_await host::WaitSeconds{interval};
    }
    callback(count);
  }
}

host::Routine CRWait(host::Routine enumerator, CommonCoroutine::Callback callback) {
  co_await std::move(enumerator);
  callback();
}

host::Routine CRWaitUntil(CommonCoroutine::Condition predicate, CommonCoroutine::Callback callback) {
  co_await host::WaitUntil{[&predicate] { return predicate(); }};
  if (callback) callback();
}

// False, with one error line, when a required callable is empty.
template <class F>
bool Given(const F& f, const char* routine, const char* what) {
  if (f) return true;
  host::Log::Error("utils.coroutine_callback: CommonCoroutine::{} needs {}; the routine is not built", routine, what);
  return false;
}

}  // namespace

host::Routine CommonCoroutine::LerpFactor(const host::Time& clock, float duration, FactorCallback callback) {
  if (!Given(callback, "LerpFactor", "a callback")) return {};
  return CRLerpFactor(&clock, duration, std::move(callback));
}

host::Routine CommonCoroutine::LerpAnimation(const host::Time& clock, float duration, host::AnimationCurve timeCurve,
                                             FactorCallback callback) {
  if (!Given(callback, "LerpAnimation", "a callback")) return {};
  FactorCallback throughCurve = [curve = std::move(timeCurve), cb = std::move(callback)](float factor) {
    cb(curve.Evaluate(factor));
  };
  return CRLerpFactor(&clock, duration, std::move(throughCurve));
}

host::Routine CommonCoroutine::Delay(float time, bool waitInRealtime, Callback callback) {
  if (!Given(callback, "Delay", "a callback")) return {};
  return CRDelay(time, waitInRealtime, std::move(callback));
}

host::Routine CommonCoroutine::Interval(float interval, bool waitInRealtime, Condition stopCondition,
                                        CountCallback callback) {
  if (!Given(stopCondition, "Interval", "a stop condition") || !Given(callback, "Interval", "a callback")) return {};
  return CRInterval(interval, waitInRealtime, std::move(stopCondition), std::move(callback));
}

host::Routine CommonCoroutine::Wait(host::Routine enumerator, Callback callback) {
  if (!Given(callback, "Wait", "a callback")) return {};
  return CRWait(std::move(enumerator), std::move(callback));
}

host::Routine CommonCoroutine::WaitUntil(Condition predicate, Callback callback) {
  if (!Given(predicate, "WaitUntil", "a predicate")) return {};
  return CRWaitUntil(std::move(predicate), std::move(callback));
}

}  // namespace Orvane
