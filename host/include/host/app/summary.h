#pragma once
// The JSON summary written at exit (--summary): what a run did and what it cost.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/core/result.h"

namespace host {

// Frame costs in fixed memory, however long the run: a histogram whose buckets grow by 1 % from
// 1 µs to 100 s, so a percentile is the centre of the bucket holding the sample at the rule's rank,
// within 0.5 % of that sample (within 1 µs below 1 µs; costs above 100 s count as 100 s). The
// maximum is kept exactly.
class FrameTimeHistogram {
 public:
  static constexpr double kLowestMs = 0.001;
  static constexpr double kHighestMs = 100000.0;
  static constexpr double kGrowth = 1.01;  // each bucket's upper end over its lower end

  void Add(double ms);
  std::uint64_t count() const { return count_; }
  double max() const { return max_; }
  // The value at rank round(p × (n − 1)) (p 0..1) as the Percentile rule picks it; 0 when empty.
  double Percentile(double p) const;

 private:
  // Bucket 0 holds [0, kLowestMs); bucket i ≥ 1 holds [kLowestMs × kGrowth^(i−1), kLowestMs × kGrowth^i).
  static constexpr std::size_t kBuckets = 1853;  // covers kHighestMs: log(1e8) / log(1.01) ≈ 1851.2, plus bucket 0
  std::array<std::uint64_t, kBuckets> counts_{};
  std::uint64_t count_ = 0;
  double max_ = 0;
};

struct RunFigures {
  std::string scene;
  std::uint64_t frames = 0;
  double gameSeconds = 0;
  double wallSeconds = 0;
  FrameTimeHistogram frameMs;  // the cost of each frame's work, milliseconds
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

// Integer samples kept as a count per distinct value, in value order: the exact Percentile rule
// above in memory that grows with the distinct values seen, not with the samples (a run's draw
// calls and triangles take a few thousand values however many frames it lasts).
class ValueTally {
 public:
  void Add(std::int64_t value);
  std::uint64_t count() const { return count_; }
  // Distinct values held (the memory cost: 16 bytes each).
  std::size_t distinct() const { return entries_.size(); }
  std::int64_t max() const { return entries_.empty() ? 0 : entries_.back().value; }
  // Percentile(samples, p) of the samples added (0 when there are none).
  std::int64_t Percentile(double p) const;

 private:
  struct Entry {
    std::int64_t value;
    std::uint64_t count;
  };
  std::vector<Entry> entries_;
  std::uint64_t count_ = 0;
};

// The host's figures of a run; app modules add their own (AppModule::AddFigures).
nlohmann::json BuildSummary(const RunFigures& figures);
// Writes it to `target` ("-" is stdout) through an atomic replace.
Status WriteSummary(const nlohmann::json& summary, const std::string& target);
// The process's peak resident memory in megabytes.
double PeakMemoryMegabytes();
// The process's resident memory now, in kilobytes (0 where the system does not say).
std::uint64_t ResidentMemoryKilobytes();
// Bytes the C allocator has handed out and not had back (live heap), in kilobytes; 0 where the
// allocator does not say. Resident memory up while this stays flat is fragmentation, not a leak.
std::uint64_t HeapInUseKilobytes();

}  // namespace host
