// The compact money text across its three bands and their edges.
#include "game/economy/number_rounding_helper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Checks the text against a table of edge values. Below 10000 all digits stay; from there k and
// from a million M take over, with one decimal while the scaled number is under 100. Decimals are
// cut, not rounded, and a zero decimal is dropped: 10050 gives 10.0, shown as 10k. Negative
// numbers stay plain.
TEST(RoundedNumberText, BandsEdgesAndTruncation) {
  struct Case {
    std::int32_t number;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1000"},
      {1500, "1500"},
      {9999, "9999"},
      {10000, "10k"},
      {10050, "10k"},
      {10150, "10.1k"},
      {15500, "15.5k"},
      {99999, "99.9k"},
      {100000, "100k"},
      {123456, "123k"},
      {999999, "999k"},
      {1000000, "1M"},
      {1099999, "1M"},
      {1500000, "1.5M"},
      {12345678, "12.3M"},
      {99999999, "99.9M"},
      {100000000, "100M"},
      {std::numeric_limits<std::int32_t>::max(), "2147M"},
      {-20000, "-20000"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberRoundingHelper::RoundedNumberText(c.number), c.text) << c.number;
  }
}

}  // namespace
