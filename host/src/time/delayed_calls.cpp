/*
 * Runs component operations by name when their time has come, either once or repeatedly. Schedule
 * appends an entry, cancelling only marks it, and RunDue makes the calls and then erases whatever
 * is no longer pending. Because entries are erased only at the end of RunDue, the called
 * operations may schedule or cancel others.
 */
#include "host/time/delayed_calls.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/scene/component.h"

namespace host {

bool DelayedCalls::Schedule(Component& target, std::string_view name, double due, double repeat) {
  if (!target.type().HasCall(name)) {
    Log::Warning("call.unknown: {} has no operation \"{}\" to call by name", target.type().name(), name);
    return false;
  }
  Call c;
  c.target = &target;
  // The address is kept besides the reference so that Cancel and IsPending can match entries
  // without resolving the target.
  c.key = &target;
  c.name = std::string(name);
  c.due = due;
  c.repeat = repeat;
  c.seq = nextSeq_++;
  calls_.push_back(std::move(c));
  return true;
}

void DelayedCalls::Cancel(const Component& target, std::string_view name) {
  for (auto& c : calls_) {
    if (c.key == &target && c.name == name && c.state == DelayedCallState::Pending) c.state = DelayedCallState::Cancelled;
  }
}

void DelayedCalls::CancelAll(const Component& target) {
  for (auto& c : calls_) {
    if (c.key == &target && c.state == DelayedCallState::Pending) c.state = DelayedCallState::Cancelled;
  }
}

bool DelayedCalls::IsPending(const Component& target, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return c.key == &target && c.name == name && c.state == DelayedCallState::Pending;
  });
}

void DelayedCalls::RunDue(double now) {
  // A nested call from inside an operation does nothing; erasing there would disturb the outer
  // loop.
  if (running_) return;
  running_ = true;
  // Pick the due ones first: calling may schedule or cancel others. calls_ stays ordered by seq
  // (appends only), so a call is found again by binary search.
  std::vector<std::pair<double, std::uint64_t>> due;
  for (const auto& c : calls_) {
    if (c.state == DelayedCallState::Pending && c.due <= now) due.emplace_back(c.due, c.seq);
  }
  // Orders by time, then by seq, so calls due at the same time run in the order they were
  // scheduled.
  std::sort(due.begin(), due.end());
  for (const auto& [when, seq] : due) {
    auto it = std::lower_bound(calls_.begin(), calls_.end(), seq,
                               [](const Call& c, std::uint64_t s) { return c.seq < s; });
    if (it == calls_.end() || it->seq != seq || it->state != DelayedCallState::Pending) continue;
    Component* target = it->target.Get();
    if (target == nullptr) {
      it->state = DelayedCallState::Cancelled;
      continue;
    }
    const std::string name = it->name;
    // State is updated before the call, so the operation can cancel its own repeat or schedule
    // itself again. A call due at 1 with repeat 1 runs once at now = 3.5 and moves to 2; later
    // RunDue calls catch up one at a time.
    if (it->repeat > 0) {
      it->due += it->repeat;
    } else {
      it->state = DelayedCallState::Finished;
    }
    target->CallByName(name);  // may append to calls_: `it` is not used after this
  }
  std::erase_if(calls_, [](const Call& c) { return c.state != DelayedCallState::Pending; });
  running_ = false;
}

std::size_t DelayedCalls::PendingCount() const {
  return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(),
                                                [](const Call& c) { return c.state == DelayedCallState::Pending; }));
}

}  // namespace host
