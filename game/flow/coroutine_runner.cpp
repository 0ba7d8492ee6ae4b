/*
 * Wraps the requested routine in a second one that raises a flag before it and clears it after it,
 * so that IsRunning can follow it from start to end.
 */
#include "game/flow/coroutine_runner.h"

#include "host/scene/world.h"

CoroutineRunner* CoroutineRunner::CreateCoroutineRunner(host::World& world, bool dontDestroyOnLoad) {
  host::GameObject* go = world.CreateObject("Coroutine-Runner");
  if (dontDestroyOnLoad) world.DontDestroyOnLoad(go);
  return go->AddComponent<CoroutineRunner>();
}

void CoroutineRunner::StartManagedCoroutine(host::Routine routine, InteruptBehaviour interuptBehaviour) {
  if (IsRunning()) {
    if (interuptBehaviour == InteruptBehaviour::Ignore) return;
    StopRoutine(currentCoroutine_);
    // The stopped wrapper never reaches its last line, so the flag has to be cleared here.
    isRunning_ = false;
  }
  currentCoroutine_ = StartRoutine(ManagedCoroutineWrapper(std::move(routine)));
}

void CoroutineRunner::StopManagedCoroutine() {
  if (currentCoroutine_) StopRoutine(currentCoroutine_);
  isRunning_ = false;
}

host::Routine CoroutineRunner::ManagedCoroutineWrapper(host::Routine routine) {
  isRunning_ = true;
  co_await std::move(routine);
  isRunning_ = false;
}
