#pragma once
// ConditionalVariable<T>: a value whose source is picked by one condition at every access.
//
// ConditionalVariable<T>::Variable is a value slot made of a getter and a setter callback. The
// conditional variable reads and writes its TrueValue slot while its condition holds (or when it
// has none) and its FallbackValue slot otherwise; the condition is evaluated on every access.
//
//   Orvane::ConditionalVariable<int> speed(10, 4, [&] { return boosted; });
//   int s = speed.Value();   // 10 while boosted, else 4
//
// Slots are optional (the query-variable builder makes candidates with no fallback slot). Reading
// a slot that is absent, or one without a getter, ends that read with one logged error and gives
// a value-initialised T; writing to an absent slot or one without a setter drops the value (a slot
// made from a plain value ignores writes by design). Nothing here is undefined behaviour.
// Plain values, one thread; no reference to the host beyond its log.
#include <functional>
#include <optional>
#include <utility>

#include "host/core/log.h"

namespace Orvane {

template <class T>
class ConditionalVariable {
 public:
  using ConditionFunc = std::function<bool()>;

  // A readable and writable value slot. Reads call GetFunc, writes call SetFunc.
  class Variable {
   public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Getter GetFunc;
    Setter SetFunc;

    // Both callbacks as given (either may be none: see the file comment).
    Variable(Getter getFunc, Setter setFunc) : GetFunc(std::move(getFunc)), SetFunc(std::move(setFunc)) {}
    // Reads return `value` as it is now; writes go to `setFunc`.
    Variable(T value, Setter setFunc) : GetFunc([v = std::move(value)] { return v; }), SetFunc(std::move(setFunc)) {}
    // Reads return `value` as it is now; writes are ignored.
    explicit Variable(T value) : GetFunc([v = std::move(value)] { return v; }), SetFunc([](const T&) {}) {}

    T Value() const {
      if (!GetFunc) {
        host::Log::Error(
            "utils.variable_no_getter: a value slot without a getter was read; it reads as the default value");
        return T{};
      }
      return GetFunc();
    }
    void Value(const T& value) const {
      if (SetFunc) SetFunc(value);
    }
  };

  // The two slots (either may be absent) and the condition (none counts as always true).
  ConditionalVariable(std::optional<Variable> trueValue, std::optional<Variable> fallbackValue, ConditionFunc condition)
      : trueValue_(std::move(trueValue)), fallbackValue_(std::move(fallbackValue)), condition_(std::move(condition)) {}
  // Each value in a read-only slot.
  ConditionalVariable(T trueValue, T fallbackValue, ConditionFunc condition)
      : trueValue_(Variable(std::move(trueValue))),
        fallbackValue_(Variable(std::move(fallbackValue))),
        condition_(std::move(condition)) {}

  const std::optional<Variable>& TrueValue() const { return trueValue_; }
  void TrueValue(std::optional<Variable> slot) { trueValue_ = std::move(slot); }
  const std::optional<Variable>& FallbackValue() const { return fallbackValue_; }
  void FallbackValue(std::optional<Variable> slot) { fallbackValue_ = std::move(slot); }
  const ConditionFunc& Condition() const { return condition_; }

  // The true slot's value when there is no condition or it holds, else the fallback slot's.
  T Value() const { return ReadSlot(Chosen()); }
  // Writes to the slot Value() would read now.
  void Value(const T& value) const { WriteSlot(Chosen(), value); }

  // The slot helpers QueryVariable shares: an absent slot reads as T{} with one logged error and
  // drops writes.
  static T ReadSlot(const std::optional<Variable>& slot) {
    if (!slot) {
      host::Log::Error("utils.variable_missing: a value slot that is not set was read; it reads as the default value");
      return T{};
    }
    return slot->Value();
  }
  static void WriteSlot(const std::optional<Variable>& slot, const T& value) {
    if (!slot) {
      host::Log::Error("utils.variable_missing: a value slot that is not set was written; the value is dropped");
      return;
    }
    slot->Value(value);
  }

 private:
  const std::optional<Variable>& Chosen() const { return !condition_ || condition_() ? trueValue_ : fallbackValue_; }

  std::optional<Variable> trueValue_;
  std::optional<Variable> fallbackValue_;
  ConditionFunc condition_;
};

}  // namespace Orvane
