#pragma once
// The JSON summary written at exit (--summary): what a run did and what it cost.
#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/core/result.h"

namespace host {

struct RunFigures {
  std::string scene;
  std::uint64_t frames = 0;
  double gameSeconds = 0;
  double wallSeconds = 0;
  std::vector<float> frameMs;  // the cost of each frame's work, milliseconds
  std::uint64_t seed = 0;
};

// The sample at rank round(p × (n − 1)) of `values` (T{} when there are none): the rule of every
// percentile a summary reports (p 0..1; 0.5 is the median).
template <class T>
T Percentile(std::vector<T> values, double p) {
  if (values.empty()) return T{};
  const std::size_t idx =
      std::min(static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5), values.size() - 1);
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(idx), values.end());
  return values[idx];
}

// The host's figures of a run; app modules add their own (AppModule::AddFigures).
nlohmann::json BuildSummary(const RunFigures& figures);
// Writes it to `target` ("-" is stdout) through an atomic replace.
Status WriteSummary(const nlohmann::json& summary, const std::string& target);
// The process's peak resident memory in megabytes.
double PeakMemoryMegabytes();

}  // namespace host
