#pragma once
// BoundEvent: an event that content binds to operations by name and code subscribes to. Invoke
// calls each bound operation (a `TypeBuilder::Call` of its target component), in content order,
// then raises `listeners`. A bound target that is gone is skipped; an unknown name logs
// "call.unknown" and is skipped.
//
// Content form: a list of {"target": <component reference>, "call": "OperationName"}, at most
// kMaxCalls entries.
#include <cstddef>
#include <string>
#include <vector>

#include "host/content/field.h"
#include "host/core/event.h"
#include "host/scene/component.h"

namespace Orvane {

struct BoundCall {
  host::Ref<host::Component> target;
  std::string call;
};

class BoundEvent {
 public:
  static constexpr std::size_t kMaxCalls = 32;

  std::vector<BoundCall> calls;  // design-time bindings
  host::Event<> listeners;       // code subscribers; not copied into clones

  void Invoke();
};

}  // namespace Orvane

namespace host {

template <>
struct FieldTraits<Orvane::BoundEvent> {
  static std::string Name() { return "bound event"; }
  static Status Read(Orvane::BoundEvent& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const Orvane::BoundEvent& v);
  static void Copy(Orvane::BoundEvent& d, const Orvane::BoundEvent& s, const RemapTable& remap);
};

}  // namespace host
