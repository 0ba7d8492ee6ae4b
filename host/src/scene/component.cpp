/*
 * Passes a component's requests on to its world, which runs the routines, delayed calls and enable
 * changes. Calls by name are resolved through the component's type.
 */
#include "host/scene/component.h"

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/scene/world.h"

namespace host {

Component::~Component() = default;

const Time& Component::time() const { return world().time(); }

void Component::SetEnabled(bool enabled) { world().SetComponentEnabled(*this, enabled); }

RoutineHandle Component::StartRoutine(Routine routine) {
  // The empty handle means nothing was started. An object that goes inactive later has its running
  // routines stopped by World::RefreshActivation.
  if (!gameObject_->activeInHierarchy()) {
    Log::Warning("routine.inactive: {} on {} cannot start a routine while its object is inactive", type().name(),
                 gameObject_->name());
    return {};
  }
  return world().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle) { world().routines().Stop(handle); }

void Component::StopAllRoutines() { world().routines().StopAll(this); }

void Component::Invoke(std::string_view callName, float seconds) {
  // Schedule takes an absolute time: at world time 10, a delay of 2.5 is due at 12.5. World::Step
  // hands the same clock to RunDue.
  world().delayedCalls().Schedule(*this, callName, world().time().time() + seconds);
}

void Component::InvokeRepeating(std::string_view callName, float seconds, float repeatSeconds) {
  world().delayedCalls().Schedule(*this, callName, world().time().time() + seconds, repeatSeconds);
}

void Component::CancelInvoke(std::string_view callName) { world().delayedCalls().Cancel(*this, callName); }

void Component::CancelInvoke() { world().delayedCalls().CancelAll(*this); }

bool Component::IsInvoking(std::string_view callName) const { return world().delayedCalls().IsPending(*this, callName); }

bool Component::CallByName(std::string_view callName) {
  if (type().InvokeCall(*this, callName)) return true;
  Log::Warning("call.unknown: {} has no operation \"{}\" to call by name", type().name(), callName);
  return false;
}

}  // namespace host
