/*
 * Runs the wait as a routine that calls Trigger when its delay ends.
 */
#include "framework/statemachine/wait_trigger.h"

#include "framework/utils/common_coroutine.h"

namespace Orvane {

void WaitTrigger::Describe(host::TypeBuilder<WaitTrigger>& t) {
  t.Field("time", &WaitTrigger::time).Range(0, kMaxTime);
}

void WaitTrigger::EnableTrigger() {
  // Without this, entering again during a wait would leave two delays running.
  StopAllRoutines();
  StartRoutine(CommonCoroutine::Delay(time, false, [this] { Trigger(); }));
}

}  // namespace Orvane
