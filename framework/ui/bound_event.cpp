/*
 * Runs an event's bound calls and then its code listeners, and moves the bindings between JSON,
 * memory and clones. Read and Write use the same array form, and each target reference goes
 * through the traits of its own type. None of the three conversions touches the listeners.
 */
#include "framework/ui/bound_event.h"

namespace Orvane {

void BoundEvent::Invoke() {
  // Copied first: a bound operation may edit the bindings.
  const std::vector<BoundCall> bound = calls;
  // Each target is resolved at its turn, so one destroyed by an earlier call is skipped.
  for (const BoundCall& c : bound) {
    if (host::Component* target = c.target.Get()) target->CallByName(c.call);
  }
  listeners.Raise();
}

}  // namespace Orvane

namespace host {

Status FieldTraits<Orvane::BoundEvent>::Read(Orvane::BoundEvent& v, const nlohmann::json& j, ReadContext& ctx) {
  if (!j.is_array()) return field_detail::Fail("expected a list of bound calls, found " + field_detail::JsonKind(j));
  // Checked before the list is allocated.
  if (j.size() > Orvane::BoundEvent::kMaxCalls) {
    return field_detail::Fail("more than " + std::to_string(Orvane::BoundEvent::kMaxCalls) + " bound calls");
  }
  std::vector<Orvane::BoundCall> out(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& e = j[i];
    const std::string at = "bound call " + std::to_string(i) + ": ";
    if (!e.is_object()) return field_detail::Fail(at + "expected an object, found " + field_detail::JsonKind(e));
    for (auto it = e.begin(); it != e.end(); ++it) {
      if (it.key() != "target" && it.key() != "call") return field_detail::Fail(at + "unknown key '" + it.key() + "'");
    }
    // Must precede the lookups below: operator[] on a const JSON object is undefined for an absent
    // key.
    if (!e.contains("target") || !e.contains("call")) return field_detail::Fail(at + "needs 'target' and 'call'");
    if (Status s = FieldTraits<Ref<Component>>::Read(out[i].target, e["target"], ctx); !s) {
      return field_detail::Fail(at + "key 'target': " + s.error().message);
    }
    if (Status s = FieldTraits<std::string>::Read(out[i].call, e["call"], ctx); !s) {
      return field_detail::Fail(at + "key 'call': " + s.error().message);
    }
  }
  // Reached after every entry has parsed, so a failed read leaves the previous bindings intact.
  v.calls = std::move(out);
  return Status::Ok();
}

nlohmann::json FieldTraits<Orvane::BoundEvent>::Write(const Orvane::BoundEvent& v) {
  nlohmann::json a = nlohmann::json::array();
  for (const Orvane::BoundCall& c : v.calls) {
    a.push_back({{"target", FieldTraits<Ref<Component>>::Write(c.target)}, {"call", c.call}});
  }
  return a;
}

void FieldTraits<Orvane::BoundEvent>::Copy(Orvane::BoundEvent& d, const Orvane::BoundEvent& s,
                                           const RemapTable& remap) {
  // Drops surplus entries of the destination, so its old bindings do not survive the copy.
  d.calls.resize(s.calls.size());
  for (std::size_t i = 0; i < s.calls.size(); ++i) {
    FieldTraits<Ref<Component>>::Copy(d.calls[i].target, s.calls[i].target, remap);
    d.calls[i].call = s.calls[i].call;
  }
}

}  // namespace host
