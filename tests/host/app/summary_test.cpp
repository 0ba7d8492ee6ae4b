// The summary's frame percentiles from the fixed histogram, against the exact rule on the samples.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/app/summary.h"

namespace {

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
      if (exact >= host::FrameTimeHistogram::kHighestMs) {
        EXPECT_GE(got, host::FrameTimeHistogram::kHighestMs * 0.995);
      } else {
        EXPECT_LE(std::fabs(got - exact), std::max(exact * 0.005, host::FrameTimeHistogram::kLowestMs)) << p;
      }
    }
  }
  const host::FrameTimeHistogram empty;
  EXPECT_EQ(empty.Percentile(0.5), 0.0);
  EXPECT_EQ(empty.max(), 0.0);
}

}  // namespace
