// The summary's frame percentiles from the fixed histogram, against the exact rule on the samples.
#include "host/app/summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/app/summary.h"

namespace {

// Feeds the same samples to a compact accumulator and to host::Percentile, which works on the raw
// list and serves as the reference. FrameTimeHistogram answers percentiles approximately, so it is
// held to a tolerance, while its count and maximum must match exactly. ValueTally takes integers
// and must agree exactly at the tested percentiles, with distinct() showing how many different
// values it saw. Both must report zero when nothing was added.
TEST(FrameTimeHistogram, PercentilesStayWithinHalfAPercentOfTheExactRuleAndMaxIsExact) {
  struct Case {
    const char* name;
    std::vector<double> samples;
  };
  std::vector<double> spread;
  for (int i = 0; i < 5000; ++i) spread.push_back(0.05 + 0.37 * std::fmod(i * 7.31, 40.0));
  spread.push_back(812.5);  // one long frame
  const std::vector<Case> cases{{"one", {3.25}},
                                {"spread with a spike", spread},
                                {"equal", std::vector<double>(100, 16.6)},
                                {"below a microsecond", {0.0, 0.0002, 0.0004}},
                                {"beyond the top bucket", {1.0, 2.0e6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::FrameTimeHistogram h;
    for (double v : c.samples) h.Add(v);
    EXPECT_EQ(h.count(), c.samples.size());
    double max = 0;
    for (double v : c.samples) max = std::max(max, v);
    EXPECT_EQ(h.max(), max);
    for (double p : {0.0, 0.5, 0.99, 1.0}) {
      const double exact = host::Percentile(c.samples, p);
      const double got = h.Percentile(p);
      // A sample such as 2.0e6 can lie past the bucket range, so only a lower bound near the top
      // is required there.
      if (exact >= host::FrameTimeHistogram::kHighestMs) {
        EXPECT_GE(got, host::FrameTimeHistogram::kHighestMs * 0.995);
      } else {
        // Half a percent of 16.6 is 0.083, but of 0.0004 it is almost nothing, so kLowestMs is the
        // smallest tolerance.
        EXPECT_LE(std::fabs(got - exact), std::max(exact * 0.005, host::FrameTimeHistogram::kLowestMs)) << p;
      }
    }
  }
  const host::FrameTimeHistogram empty;
  EXPECT_EQ(empty.Percentile(0.5), 0.0);
  EXPECT_EQ(empty.max(), 0.0);
}

TEST(ValueTally, PercentilesAndMaxFollowTheExactRuleInMemoryOfTheDistinctValues) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> samples;
    std::size_t distinct;
  };
  std::vector<std::int64_t> frames;  // a long run cycling through a few figures
  // Five multiples of 1000, each with or without 3 added, give the 10 distinct values: i = 0 to 3
  // yields 3, 4000, 3000, 2003. The largest product, 199999 * 7919, still fits a 32-bit int.
  for (int i = 0; i < 200000; ++i) frames.push_back((i * 7919) % 5 * 1000 + (i % 3 == 0 ? 3 : 0));
  const std::vector<Case> cases{{"one", {42}, 1},
                                {"unsorted with repeats", {9, 3, 4, 4, 5, 3, 9, 9}, 4},
                                {"negative and large", {-7, 1LL << 40, 0, -7}, 3},
                                {"long run of few values", frames, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ValueTally t;
    for (std::int64_t v : c.samples) t.Add(v);
    EXPECT_EQ(t.count(), c.samples.size());
    EXPECT_EQ(t.distinct(), c.distinct);
    EXPECT_EQ(t.max(), *std::max_element(c.samples.begin(), c.samples.end()));
    for (double p : {0.0, 0.25, 0.5, 0.99, 1.0}) EXPECT_EQ(t.Percentile(p), host::Percentile(c.samples, p)) << p;
  }
  const host::ValueTally empty;
  EXPECT_EQ(empty.Percentile(0.5), 0);
  EXPECT_EQ(empty.max(), 0);
}

}  // namespace
