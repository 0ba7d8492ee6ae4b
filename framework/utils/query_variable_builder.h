#pragma once
// QueryVariableBuilder<T>: assembles a QueryVariable<T> by chained calls.
//
//   auto speed = Orvane::QueryVariableBuilder<float>()
//                    .AddConditional(8.0f, [&] { return boosted; })
//                    .AddConditional(2.0f, [&] { return inMud; })
//                    .Fallback(5.0f)
//                    .StaticCache(false)
//                    .QueryVariable();
//
// Every slot it makes is read-only (a plain value): writes through the result are ignored. A
// candidate given without a condition is refused with one `utils.query_no_condition` error and
// the chain goes on without it.
#include <utility>

#include "framework/utils/conditional_variable.h"
#include "framework/utils/query_variable.h"

namespace Orvane {

template <class T>
class QueryVariableBuilder {
 public:
  using Built = Orvane::QueryVariable<T>;

  // A query variable with no fallback and no candidates.
  QueryVariableBuilder() = default;

  // Appends a candidate reading `value` while `condition` holds (it has no fallback slot of its own).
  QueryVariableBuilder& AddConditional(T value, typename ConditionalVariable<T>::ConditionFunc condition) {
    queryVariable_.Append(
        ConditionalVariable<T>(typename Built::Variable(std::move(value)), std::nullopt, std::move(condition)));
    return *this;
  }
  // Sets the fallback slot to `value`.
  QueryVariableBuilder& Fallback(T value) {
    queryVariable_.FallbackVariable(typename Built::Variable(std::move(value)));
    return *this;
  }
  QueryVariableBuilder& StaticCache(bool staticCache) {
    queryVariable_.StaticCache = staticCache;
    return *this;
  }

  // The query variable built so far (copy it out: it lives in the builder).
  const Built& QueryVariable() const { return queryVariable_; }
  Built& QueryVariable() { return queryVariable_; }

 private:
  Built queryVariable_;
};

}  // namespace Orvane
