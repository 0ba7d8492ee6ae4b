/*
 * Gathers the figures of a run and writes them as JSON. Frame times go into a histogram of fixed
 * size whose buckets grow by a constant factor, while whole numbers go into a sorted tally that
 * keeps exact values; both find percentiles by rank. BuildSummary combines the run's figures with
 * the peak memory, and WriteSummary sends the result to stdout or a file.
 */
#include "host/app/summary.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/storage/atomic_file.h"

namespace host {
double PeakMemoryMegabytes() {
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void FrameTimeHistogram::Add(double ms) {
  if (!(ms >= 0.0)) ms = 0.0;  // a clock step backwards (or NaN) counts as free
  max_ = count_ == 0 ? ms : std::max(max_, ms);
  ++count_;
  std::size_t bucket = 0;
  if (ms >= kLowestMs) {
    // Bucket 0 holds times below kLowestMs, and bucket i starts at kLowestMs * kGrowth^(i - 1), so
    // exactly kLowestMs lands in bucket 1. The limit is applied before the cast, so a huge time
    // ends in the last bucket instead of overflowing the integer.
    const double i = std::floor(std::log(ms / kLowestMs) / std::log(kGrowth)) + 1.0;
    bucket = static_cast<std::size_t>(std::min(i, static_cast<double>(kBuckets - 1)));
  }
  ++counts_[bucket];
}

double FrameTimeHistogram::Percentile(double p) const {
  if (count_ == 0) return 0.0;
  // A zero-based rank, rounded to the nearest: 10 samples at p = 0.5 give 0.5 * 9 + 0.5 = 5, the
  // sixth smallest.
  const std::uint64_t rank =
      std::min(static_cast<std::uint64_t>(p * static_cast<double>(count_ - 1) + 0.5), count_ - 1);
  std::uint64_t seen = 0;
  for (std::size_t b = 0; b < kBuckets; ++b) {
    seen += counts_[b];
    if (seen <= rank) continue;
    // Bucket 0 has no lower edge to take a geometric centre from, so half its upper edge is used.
    if (b == 0) return std::min(max_, kLowestMs * 0.5);
    // The bucket's geometric centre, never above the largest sample.
    const double lower = kLowestMs * std::pow(kGrowth, static_cast<double>(b - 1));
    return std::min(max_, lower * std::sqrt(kGrowth));
  }
  return max_;
}

void ValueTally::Add(std::int64_t value) {
  ++count_;
  // Keeps entries_ in ascending order with one entry per value; Percentile relies on that order.
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), value,
                                   [](const Entry& e, std::int64_t v) { return e.value < v; });
  if (it != entries_.end() && it->value == value) {
    ++it->count;
  } else {
    entries_.insert(it, Entry{value, 1});
  }
}

std::int64_t ValueTally::Percentile(double p) const {
  if (count_ == 0) return 0;
  const std::uint64_t rank =
      std::min(static_cast<std::uint64_t>(p * static_cast<double>(count_ - 1) + 0.5), count_ - 1);
  std::uint64_t seen = 0;
  for (const Entry& e : entries_) {
    seen += e.count;
    // With 3 counted twice and 7 once, p = 0.5 gives rank 1; after the 3s seen is 2, so the answer
    // is 3.
    if (seen > rank) return e.value;
  }
  return entries_.back().value;
}

std::uint64_t ResidentMemoryKilobytes() {
  // The second field of /proc/self/statm: resident pages.
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  unsigned long long size = 0;
  unsigned long long resident = 0;
  const int read = std::fscanf(f, "%llu %llu", &size, &resident);
  std::fclose(f);
  if (read != 2) return 0;
  const long page = ::sysconf(_SC_PAGESIZE);
  // Pages to kilobytes: 500 pages of 4096 bytes give 2000.
  return page > 0 ? resident * static_cast<std::uint64_t>(page) / 1024U : 0;
}

std::uint64_t HeapInUseKilobytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 m = ::mallinfo2();
  // glibc counts blocks it maps separately in hblkhd and not in uordblks, so both are needed.
  return (static_cast<std::uint64_t>(m.uordblks) + static_cast<std::uint64_t>(m.hblkhd)) / 1024U;
#else
  return 0;
#endif
}

nlohmann::json BuildSummary(const RunFigures& f) {
  nlohmann::json j;
  j["scene"] = f.scene;
  j["seed"] = f.seed;
  j["frames"] = f.frames;
  j["game_seconds"] = f.gameSeconds;
  j["wall_seconds"] = f.wallSeconds;
  j["frame_ms"] = {
      {"median", f.frameMs.Percentile(0.5)}, {"p99", f.frameMs.Percentile(0.99)}, {"max", f.frameMs.max()}};
  j["peak_memory_mb"] = PeakMemoryMegabytes();
  return j;
}

Status WriteSummary(const nlohmann::json& summary, const std::string& target) {
  const std::string text = summary.dump(2) + "\n";
  if (target == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return Status::Ok();
  }
  return WriteFileAtomic(target, text);
}

}  // namespace host
