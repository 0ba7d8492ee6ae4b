#pragma once
// QueryVariable<T>: the first of several conditional variables whose condition holds gives the
// value, else a fallback slot; with StaticCache set, the slot chosen at the first access is kept
// until ClearCache().
//
//   Orvane::QueryVariable<std::string> label(Variable("idle"), {
//       ConditionalVariable<std::string>(Variable("boost"), std::nullopt, [&] { return boosted; }),
//       ConditionalVariable<std::string>(Variable("slow"), std::nullopt, [&] { return slowed; })});
//
// Choosing a slot evaluates the candidates' conditions in list order and stops at the first that
// holds; the slot is that candidate's TrueValue (its FallbackValue is never used here). With none
// holding the slot is the fallback. The choice is remembered at every access, cached or not; a
// remembered slot is reused only while StaticCache is set. A choice of "no slot" (nothing holds,
// no fallback) is never remembered.
//
// Failures never leave undefined behaviour: an access with no slot to use (nothing holds and
// there is no fallback) logs one `utils.query_no_match` error, reads a value-initialised T and
// drops a write. Every candidate needs a condition: one given without is left out of the list
// with one `utils.query_no_condition` error where the query variable is built.
// Plain values, one thread.
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "framework/utils/conditional_variable.h"
#include "host/core/log.h"

namespace Orvane {

template <class T>
class QueryVariableBuilder;

template <class T>
class QueryVariable {
 public:
  using Conditional = ConditionalVariable<T>;
  using Variable = typename Conditional::Variable;

  // When set, the slot remembered from the last access is used without evaluating any condition.
  bool StaticCache = false;

  // No fallback and no candidates.
  QueryVariable() = default;
  // The fallback slot (may be absent) and the candidates, in priority order.
  QueryVariable(std::optional<Variable> fallbackValue, std::initializer_list<Conditional> variables)
      : fallbackVariable_(std::move(fallbackValue)) {
    for (const Conditional& c : variables) Append(c);
  }
  // The same from any sequence of conditional variables (a vector, an array).
  template <class Sequence>
  QueryVariable(std::optional<Variable> fallbackValue, const Sequence& variables)
      : fallbackVariable_(std::move(fallbackValue)) {
    for (const auto& c : variables) Append(Conditional(c));
  }

  const std::vector<Conditional>& Variables() const { return variables_; }
  const std::optional<Variable>& FallbackVariable() const { return fallbackVariable_; }
  // A remembered fallback choice stays a fallback choice: the next cached access uses this slot.
  void FallbackVariable(std::optional<Variable> slot) { fallbackVariable_ = std::move(slot); }

  T Value() const {
    const std::optional<Variable>* slot = SlotForAccess();
    if (slot == nullptr) {
      host::Log::Error(
          "utils.query_no_match: no condition of the query variable holds and it has no fallback; it reads as the "
          "default value");
      return T{};
    }
    return Conditional::ReadSlot(*slot);
  }
  void Value(const T& value) const {
    const std::optional<Variable>* slot = SlotForAccess();
    if (slot == nullptr) {
      host::Log::Error(
          "utils.query_no_match: no condition of the query variable holds and it has no fallback; the write is "
          "dropped");
      return;
    }
    Conditional::WriteSlot(*slot, value);
  }

  // Forgets the remembered slot, so the next access with StaticCache set chooses again.
  void ClearCache() { cached_ = kNoSlot; }

 private:
  friend class QueryVariableBuilder<T>;

  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
  static constexpr std::size_t kFallbackSlot = kNoSlot - 1;

  void Append(Conditional candidate) {
    if (!candidate.Condition()) {
      host::Log::Error("utils.query_no_condition: candidate {} of a query variable has no condition; it is left out",
                       variables_.size());
      return;
    }
    variables_.push_back(std::move(candidate));
  }

  // The slot this access uses, or null when there is none; remembers the choice.
  const std::optional<Variable>* SlotForAccess() const {
    if (!(StaticCache && cached_ != kNoSlot)) cached_ = Choose();
    if (cached_ == kNoSlot) return nullptr;
    return cached_ == kFallbackSlot ? &fallbackVariable_ : &variables_[cached_].TrueValue();
  }
  std::size_t Choose() const {
    for (std::size_t i = 0; i < variables_.size(); ++i) {
      if (variables_[i].Condition()()) return i;
    }
    return fallbackVariable_ ? kFallbackSlot : kNoSlot;
  }

  std::vector<Conditional> variables_;
  std::optional<Variable> fallbackVariable_;
  // The slot chosen last: a candidate's index, kFallbackSlot or kNoSlot.
  mutable std::size_t cached_ = kNoSlot;
};

}  // namespace Orvane
