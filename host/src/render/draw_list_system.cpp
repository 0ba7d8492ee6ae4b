#include "host/render/draw_list_system.h"

#include <algorithm>

#include "host/app/summary.h"

namespace host {
namespace {

// The median by the rule of the summary's frame_ms, and the maximum.
template <class T>
nlohmann::json MedianAndMax(const std::vector<T>& values) {
  const T max = values.empty() ? T{} : *std::max_element(values.begin(), values.end());
  return {{"median", Percentile(values, 0.5)}, {"max", max}};
}

}  // namespace

void RenderFrameFigures::Record(const DrawList& list) {
  samples_.push_back({list.DrawCalls(), list.ShadowDrawCalls(), list.Triangles()});
}

nlohmann::json RenderFrameFigures::Summary() const {
  std::vector<int> calls;
  std::vector<int> shadowCalls;
  std::vector<std::int64_t> triangles;
  calls.reserve(samples_.size());
  shadowCalls.reserve(samples_.size());
  triangles.reserve(samples_.size());
  for (const Sample& s : samples_) {
    calls.push_back(s.drawCalls);
    shadowCalls.push_back(s.shadowDrawCalls);
    triangles.push_back(s.triangles);
  }
  return {{"frames", samples_.size()},
          {"draw_calls", MedianAndMax(calls)},
          {"shadow_draw_calls", MedianAndMax(shadowCalls)},
          {"triangles", MedianAndMax(triangles)}};
}

}  // namespace host
