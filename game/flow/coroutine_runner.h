#pragma once
// CoroutineRunner: runs one routine at a time on its own scene object; a second request either
// replaces the running routine or is dropped.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/content/type_registry.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"

class CoroutineRunner : public host::Component {
 public:
  enum class InteruptBehaviour : std::int32_t {
    Replace = 0,  // stop the running routine and start the new one
    Ignore = 1,   // keep the running routine and drop the new one
  };

  // A new scene object "Coroutine-Runner" carrying a runner; kept across scene unloads when asked.
  static CoroutineRunner* CreateCoroutineRunner(host::World& world, bool dontDestroyOnLoad);

  // Starts `routine` (its first step runs inside this call) unless one is running and the policy
  // is Ignore. IsRunning is true on return while the routine has not ended.
  void StartManagedCoroutine(host::Routine routine, InteruptBehaviour interuptBehaviour);
  // Stops the running routine, if any, together with its nested routines.
  void StopManagedCoroutine();
  // False as well once the host has stopped the wrapper from outside (the object was deactivated
  // or destroyed), so a stopped runner never blocks later requests.
  bool IsRunning() const { return isRunning_ && currentCoroutine_.IsRunning(); }

  static void Describe(host::TypeBuilder<CoroutineRunner>& /*t*/) {}

 private:
  host::Routine ManagedCoroutineWrapper(host::Routine routine);

  host::RoutineHandle currentCoroutine_;
  bool isRunning_ = false;
};

template <>
struct host::EnumNames<CoroutineRunner::InteruptBehaviour> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"Replace", 0}, {"Ignore", 1}}; }
};
