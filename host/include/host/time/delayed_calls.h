#pragma once
// Delayed calls by name: "call X on this component after t seconds of scaled time".
// Calls due in the same frame run in due-time order, ties in scheduling order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/object.h"

namespace host {

class Component;

enum class DelayedCallState { Pending, Finished, Cancelled };

class DelayedCalls {
 public:
  // Schedules target.CallByName(name) at `due` (scaled seconds), then every `repeat` seconds when
  // repeat > 0. Unknown names are refused with a warning (false).
  bool Schedule(Component& target, std::string_view name, double due, double repeat = 0);
  void Cancel(const Component& target, std::string_view name);
  void CancelAll(const Component& target);
  bool IsPending(const Component& target, std::string_view name) const;
  // Runs the calls due at `now`. Calls scheduled while this runs wait at least for the next frame.
  void RunDue(double now);
  std::size_t PendingCount() const;

 private:
  struct Call {
    Ref<Component> target;
    const Component* key = nullptr;
    std::string name;
    double due = 0;
    double repeat = 0;
    std::uint64_t seq = 0;
    DelayedCallState state = DelayedCallState::Pending;
  };
  std::vector<Call> calls_;
  std::uint64_t nextSeq_ = 0;
  bool running_ = false;
};

}  // namespace host
