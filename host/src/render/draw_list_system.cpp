#include "host/render/draw_list_system.h"

#include <algorithm>

namespace host {
namespace {

// The median as the summary's frame_ms takes it (the sample at rank round(0.5 × (n − 1)), i.e. n / 2)
// and the maximum.
template <class T>
nlohmann::json MedianAndMax(std::vector<T> values) {
  if (values.empty()) return {{"median", 0}, {"max", 0}};
  const std::size_t mid = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
  const T median = values[mid];
  return {{"median", median}, {"max", *std::max_element(values.begin(), values.end())}};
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
          {"draw_calls", MedianAndMax(std::move(calls))},
          {"shadow_draw_calls", MedianAndMax(std::move(shadowCalls))},
          {"triangles", MedianAndMax(std::move(triangles))}};
}

}  // namespace host
