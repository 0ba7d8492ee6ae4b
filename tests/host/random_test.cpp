/*
 * Checks the random generator through fixed seeds, so a failure repeats on the next run. One test
 * compares whole sequences drawn from equal, different and reset seeds. The others check the
 * bounds of float and int ranges, then how points spread over the disc and how far they lie from
 * the centre of the sphere.
 */
#include "host/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace host {
namespace {

TEST(Random, SameSeedRepeatsAndReseedingRestarts) {
  // Takes the generator by reference, so its state moves on; a second pass matches the first only
  // after reseeding. Mixing the kinds of draw also catches one that consumes a varying amount of
  // state.
  auto draw = [](Random& r) {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(r.Value());
      out.push_back(static_cast<float>(r.Range(0, 1000)));
      const Vector2 p = r.InsideUnitCircle();
      out.push_back(p.x);
      out.push_back(p.y);
    }
    return out;
  };
  Random a(42);
  Random b(42);
  Random c(43);
  const std::vector<float> first = draw(a);
  EXPECT_EQ(first, draw(b));
  EXPECT_NE(first, draw(c));
  a.Seed(42);
  EXPECT_EQ(first, draw(a));
}

// Seeds whose first draw is the lowest and the highest raw value: a mapping that divides by 2^24
// (or otherwise leaves out an end) fails here.
constexpr std::uint64_t kSeedFirstDrawLowest = 15115159;
constexpr std::uint64_t kSeedFirstDrawHighest = 8280086;

TEST(Random, FloatRangeIncludesBothEnds) {
  Random lo(kSeedFirstDrawLowest);
  EXPECT_EQ(lo.Range(-2.0f, 5.0f), -2.0f);
  Random hi(kSeedFirstDrawHighest);
  EXPECT_EQ(hi.Range(-2.0f, 5.0f), 5.0f);
  // A fresh generator, since hi has already spent the first draw this seed was picked for.
  Random v(kSeedFirstDrawHighest);
  EXPECT_EQ(v.Value(), 1.0f);

  Random r(7);
  for (int i = 0; i < 10000; ++i) {
    const float x = r.Range(-2.0f, 5.0f);
    ASSERT_GE(x, -2.0f);
    ASSERT_LE(x, 5.0f);
  }
  EXPECT_EQ(r.Range(3.5f, 3.5f), 3.5f);
}

TEST(Random, IntRangeExcludesTheUpperEnd) {
  struct Case {
    int min, max;
  } cases[] = {{0, 3}, {-2, 2}, {10, 11}, {-5, -1}};
  Random r(11);
  for (const Case& c : cases) {
    // One counter per allowed value: -2..2 gives four, with x = -2 in slot 0 and x = 1 in slot 3.
    // The asserts below keep the index in bounds.
    std::vector<int> seen(static_cast<std::size_t>(c.max - c.min), 0);
    for (int i = 0; i < 2000; ++i) {
      const int x = r.Range(c.min, c.max);
      ASSERT_GE(x, c.min) << c.min << ".." << c.max;
      ASSERT_LT(x, c.max) << c.min << ".." << c.max;
      ++seen[static_cast<std::size_t>(x - c.min)];
    }
    for (int n : seen) EXPECT_GT(n, 0) << "a value of " << c.min << ".." << c.max << " never came";
  }
  // An empty or reversed range gives its lower end.
  EXPECT_EQ(r.Range(4, 4), 4);
  EXPECT_EQ(r.Range(5, 3), 5);
}

TEST(Random, InsideUnitCircleCoversTheDiscEvenly) {
  Random r(3);
  constexpr int kDraws = 20000;
  constexpr double kQuarter = kDraws / 4.0;
  constexpr double kSlack = kDraws / 40.0;  // 10% of a quarter
  std::array<int, 4> quadrant{};
  int innerHalf = 0;  // radius below 0.5: a quarter of the area
  for (int i = 0; i < kDraws; ++i) {
    const Vector2 p = r.InsideUnitCircle();
    const float m = std::sqrt(p.x * p.x + p.y * p.y);
    ASSERT_LE(m, 1.0f + 1e-6f);
    // Negative x adds 1 and negative y adds 2, so (-0.3, -0.2) lands in quadrant 3.
    const std::size_t q = (p.x >= 0 ? 0U : 1U) + (p.y >= 0 ? 0U : 2U);
    ++quadrant[q];
    if (m < 0.5f) ++innerHalf;
  }
  for (int n : quadrant) EXPECT_NEAR(n, kQuarter, kSlack);
  // Choosing the radius uniformly would crowd the centre and put about 10000 points here, not
  // 5000.
  EXPECT_NEAR(innerHalf, kQuarter, kSlack);
}

TEST(Random, SpherePointsStayOnOrInsideTheUnitSphere) {
  Random r(5);
  for (int i = 0; i < 5000; ++i) {
    ASSERT_NEAR(r.OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
    ASSERT_LE(r.InsideUnitSphere().Magnitude(), 1.0f + 1e-6f);
  }
}

}  // namespace
}  // namespace host
