// ListExt::Shuffle: short lists, repeatability on a seed, and the spread of orders over many runs.
#include "framework/utils/list_ext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace {

using Orvane::ListExt;

TEST(ListExt, ListsOfNoneOrOneElementStayAsTheyAre) {
  std::vector<int> empty;
  ListExt::Shuffle(empty);
  EXPECT_TRUE(empty.empty());
  std::vector<std::string> one{"only"};
  ListExt::Shuffle(one);
  EXPECT_EQ(one, std::vector<std::string>{"only"});
}

TEST(ListExt, ASeedGivesTheSameOrderEveryTime) {
  const std::vector<int> sorted{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  ListExt::Seed(42);
  std::vector<int> a = sorted;
  ListExt::Shuffle(a);
  // Pinned: a change of the generator or of the walk shows here.
  EXPECT_EQ(a, (std::vector<int>{7, 3, 8, 9, 5, 6, 4, 1, 0, 2}));
  EXPECT_TRUE(std::is_permutation(a.begin(), a.end(), sorted.begin()));
  ListExt::Seed(42);
  std::array<int, 10> b{};
  std::copy(sorted.begin(), sorted.end(), b.begin());
  ListExt::Shuffle(b);  // any container with size() and []
  EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
  std::vector<int> c = sorted;
  ListExt::Shuffle(c);  // the generator moved on
  EXPECT_NE(c, a);
}

// 60,000 shuffles of three elements: each of the six orders 10,000 times within 5 standard
// deviations (about 91 each). A walk that swaps with any index, not one at or before it, gives
// orders 8,889 and 11,111 times and fails here.
TEST(ListExt, EveryOrderOfThreeIsEquallyLikely) {
  ListExt::Seed(7);
  std::map<std::vector<int>, int> counts;
  for (int i = 0; i < 60000; ++i) {
    std::vector<int> v{0, 1, 2};
    ListExt::Shuffle(v);
    ++counts[v];
  }
  ASSERT_EQ(counts.size(), 6u);
  for (const auto& [order, n] : counts) {
    EXPECT_NEAR(n, 10000, 456) << order[0] << order[1] << order[2];
  }
}

}  // namespace
