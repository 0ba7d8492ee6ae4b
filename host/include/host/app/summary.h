#pragma once
// The JSON summary written at exit (--summary): what a run did and what it cost.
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

// The host's figures of a run; app modules add their own (AppModule::AddFigures).
nlohmann::json BuildSummary(const RunFigures& figures);
// Writes it to `target` ("-" is stdout) through an atomic replace.
Status WriteSummary(const nlohmann::json& summary, const std::string& target);
// The process's peak resident memory in megabytes.
double PeakMemoryMegabytes();

}  // namespace host
