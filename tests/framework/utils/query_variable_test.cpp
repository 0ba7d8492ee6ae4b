// ConditionalVariable, QueryVariable and its builder: which slot an access uses, what is
// remembered, where writes go, and the accesses that have no slot.
#include "framework/utils/query_variable.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/test_world.h"
#include "framework/utils/conditional_variable.h"
#include "framework/utils/query_variable_builder.h"

namespace {

using host::LogLevel;
using host::test::LogCapture;
using Cond = Orvane::ConditionalVariable<int>;
using Var = Cond::Variable;
using Query = Orvane::QueryVariable<int>;
using Builder = Orvane::QueryVariableBuilder<int>;

// A slot over a stored int that counts its writes: what the getter/setter form is for.
struct Store {
  int value = 0;
  // Counts every call of the setter, even one that stores the value already there.
  int writes = 0;
  // Both functions capture this Store by address, so it must outlive the slot and stay where it
  // is.
  Var Slot() {
    return Var([this] { return value; },
               [this](const int& v) {
                 value = v;
                 ++writes;
               });
  }
};

TEST(ConditionalVariable, VariableFormsReadAndWriteAsBuilt) {
  Store s{.value = 3};
  Var passing = s.Slot();
  EXPECT_EQ(passing.Value(), 3);
  passing.Value(9);
  EXPECT_EQ(s.value, 9);
  EXPECT_EQ(passing.Value(), 9);

  int captured = 5;
  int received = 0;
  // Only the read side is fixed. Writes still reach the setter, so 7 arrives in `received` while
  // reads keep giving 5.
  Var fixedRead(captured, [&](const int& v) { received = v; });
  captured = 6;  // the value was taken at construction
  fixedRead.Value(7);
  EXPECT_EQ(fixedRead.Value(), 5);
  EXPECT_EQ(received, 7);

  Var readOnly(4);
  readOnly.Value(8);  // ignored, silently
  EXPECT_EQ(readOnly.Value(), 4);
}

TEST(ConditionalVariable, PicksItsSlotByTheConditionAtEveryAccess) {
  Store t{.value = 1};
  Store f{.value = 2};
  bool holds = true;
  int evaluations = 0;
  Cond c(t.Slot(), f.Slot(), [&] {
    ++evaluations;
    return holds;
  });
  EXPECT_EQ(c.Value(), 1);
  c.Value(10);
  holds = false;
  EXPECT_EQ(c.Value(), 2);
  c.Value(20);
  EXPECT_EQ(t.value, 10);
  EXPECT_EQ(f.value, 20);
  // Two reads and two writes, one evaluation each; constructing the variable evaluates nothing.
  EXPECT_EQ(evaluations, 4);

  Cond noCondition(Var(7), Var(8), nullptr);  // none counts as holding
  EXPECT_EQ(noCondition.Value(), 7);
  Cond plain(7, 8, [] { return false; });  // the value form: read-only slots
  plain.Value(99);
  EXPECT_EQ(plain.Value(), 8);
}

TEST(ConditionalVariable, AnAbsentSlotReadsTheDefaultWithOneError) {
  LogCapture log;
  // The condition is false, so every access picks the second slot, which is absent.
  Orvane::ConditionalVariable<std::string> c(Orvane::ConditionalVariable<std::string>::Variable("on"), std::nullopt,
                                             [] { return false; });
  EXPECT_EQ(c.Value(), "");
  c.Value("dropped");
  // The read and the dropped write report one error each.
  EXPECT_EQ(log.Count(LogLevel::Error, "utils.variable_missing"), 2u);

  Var noGetter(Var::Getter{}, Var::Setter{});
  EXPECT_EQ(noGetter.Value(), 0);
  noGetter.Value(3);  // no setter: dropped like a read-only slot's write
  EXPECT_EQ(log.Count(LogLevel::Error, "utils.variable_no_getter"), 1u);
  // Two for the absent slot and one for the missing getter. The write without a setter added no
  // line.
  EXPECT_EQ(log.lines().size(), 3u);
}

TEST(QueryVariable, FirstHoldingCandidateElseFallback) {
  struct Case {
    bool c1, c2;
    int expected;
  };
  // When both hold, the candidate added first wins, so the order of the AddConditional calls
  // matters.
  for (const Case k : {Case{true, true, 1}, Case{true, false, 1}, Case{false, true, 2}, Case{false, false, 9}}) {
    bool c1 = k.c1;
    bool c2 = k.c2;
    // Held by value, since the builder is a temporary that is gone after this statement.
    const Query q = Builder()
                        .AddConditional(1, [&] { return c1; })
                        .AddConditional(2, [&] { return c2; })
                        .Fallback(9)
                        .QueryVariable();
    EXPECT_EQ(q.Value(), k.expected) << "c1 " << k.c1 << " c2 " << k.c2;
  }
}

TEST(QueryVariable, WithoutStaticCacheEveryAccessEvaluatesFromTheFirstAndStopsAtTheFirstThatHolds) {
  std::array<int, 3> calls{};
  std::array<bool, 3> holds{false, true, true};
  Builder b;
  for (int i = 0; i < 3; ++i) {
    // `i` is captured by value because the loop variable changes and then ends. The arrays are
    // captured by reference so the test can change a condition later.
    b.AddConditional(10 + i, [&, i] {
      ++calls[i];
      return holds[i];
    });
  }
  const Query& q = b.QueryVariable();
  EXPECT_FALSE(q.StaticCache);
  EXPECT_EQ(q.Value(), 11);
  EXPECT_EQ(q.Value(), 11);
  // Both reads asked candidate 0, which refused, and then candidate 1, which held. Candidate 2 was
  // never reached.
  EXPECT_EQ(calls, (std::array<int, 3>{2, 2, 0}));
  holds[0] = true;  // a condition that changes after the first read
  EXPECT_EQ(q.Value(), 10);
  // Candidate 0 now holds, so candidate 1 is not asked a third time.
  EXPECT_EQ(calls, (std::array<int, 3>{3, 2, 0}));
}

TEST(QueryVariable, StaticCacheKeepsTheFirstChoiceUntilClearCache) {
  Store a{.value = 1};
  Store fb{.value = 0};
  bool ca = false;
  int evaluations = 0;
  // The candidate has no second slot. That does no harm here, because the query uses a candidate
  // only when its condition holds.
  Query q(fb.Slot(), {Cond(a.Slot(), std::nullopt, [&] {
            ++evaluations;
            return ca;
          })});
  q.StaticCache = true;
  EXPECT_EQ(q.Value(), 0);  // the fallback is chosen and remembered
  ca = true;
  EXPECT_EQ(q.Value(), 0);
  q.Value(5);  // a write goes to the remembered slot too
  EXPECT_EQ(fb.value, 5);
  EXPECT_EQ(a.writes, 0);
  // Two reads and a write share the single evaluation made by the first read.
  EXPECT_EQ(evaluations, 1);
  q.ClearCache();
  // The cleared cache forces a new choice, and `ca` is true now, so this reads a's 1.
  EXPECT_EQ(q.Value(), 1);
  ca = false;
  EXPECT_EQ(q.Value(), 1);
  // The second evaluation came from the read after ClearCache; turning `ca` off again went
  // unnoticed.
  EXPECT_EQ(evaluations, 2);

  // The choice is remembered by uncached accesses too: switching the cache on keeps it.
  q.StaticCache = false;
  // With the cache off the condition is asked again and is false. The 5 is what the earlier write
  // left in the fallback.
  EXPECT_EQ(q.Value(), 5);  // chooses the fallback again
  ca = true;
  q.StaticCache = true;
  // `ca` holds again, so a fresh choice would read 1. Getting 5 shows that the remembered fallback
  // was used.
  EXPECT_EQ(q.Value(), 5);
}

TEST(QueryVariable, WritesReachTheChosenSlotsSetterButNotTheBuildersReadOnlySlots) {
  bool first = true;
  Query built = Builder().AddConditional(1, [&] { return first; }).Fallback(2).QueryVariable();
  // Goes to the slot of candidate 1, which AddConditional built from a plain value, so the write
  // is dropped.
  built.Value(50);
  EXPECT_EQ(built.Value(), 1);
  first = false;
  built.Value(60);
  EXPECT_EQ(built.Value(), 2);

  Store s1, s2, fb;
  bool c1 = true;
  bool c2 = true;
  std::vector<Cond> list{Cond(s1.Slot(), std::nullopt, [&] { return c1; }),
                         Cond(s2.Slot(), std::nullopt, [&] { return c2; })};
  Query q(fb.Slot(), list);  // from a sequence
  // Both conditions hold and s1 takes the 7. With c1 off the 8 goes to s2, and with both off the 9
  // goes to the fallback.
  q.Value(7);
  c1 = false;
  q.Value(8);
  c2 = false;
  q.Value(9);
  EXPECT_EQ(s1.value, 7);
  EXPECT_EQ(s2.value, 8);
  EXPECT_EQ(fb.value, 9);
  // Three writes in total, so none of them reached more than one slot.
  EXPECT_EQ(s1.writes + s2.writes + fb.writes, 3);
}

TEST(QueryVariable, NoMatchAndNoFallbackReadsTheDefaultAndDropsWritesWithOneErrorEach) {
  LogCapture log;
  bool holds = false;
  Store s{.value = 4};
  Query q(std::nullopt, {Cond(s.Slot(), std::nullopt, [&] { return holds; })});
  q.StaticCache = true;
  // The default of int, not the 4 in the store whose condition is false.
  EXPECT_EQ(q.Value(), 0);
  q.Value(3);
  EXPECT_EQ(s.writes, 0);
  EXPECT_EQ(log.Count(LogLevel::Error, "utils.query_no_match"), 2u);
  // The total equals the count above, so neither access logged a second error of another kind.
  EXPECT_EQ(log.lines().size(), 2u);
  // "No slot" is never remembered: the next access chooses again.
  holds = true;
  // Had the cache kept the failed choice, this would still read 0.
  EXPECT_EQ(q.Value(), 4);

  Orvane::QueryVariableBuilder<std::string> empty;
  // A builder with neither candidates nor fallback still yields a usable query that reads the
  // default.
  EXPECT_EQ(empty.QueryVariable().Value(), "");
  EXPECT_EQ(log.Count(LogLevel::Error, "utils.query_no_match"), 3u);
}

TEST(QueryVariable, ACandidateWithoutAConditionIsLeftOutWhereItIsBuilt) {
  LogCapture log;
  // A ConditionalVariable on its own treats a missing condition as holding, but a query discards
  // such a candidate. Otherwise this one would win and read 1.
  const Query q(Var(0), {Cond(Var(1), std::nullopt, nullptr), Cond(Var(2), std::nullopt, [] { return true; })});
  ASSERT_EQ(q.Variables().size(), 1u);
  EXPECT_EQ(q.Value(), 2);
  const Query b = Builder().AddConditional(1, nullptr).Fallback(3).QueryVariable();
  EXPECT_TRUE(b.Variables().empty());
  EXPECT_EQ(b.Value(), 3);
  // One error from the direct constructor and one from the builder. The reads in between add none.
  EXPECT_EQ(log.Count(LogLevel::Error, "utils.query_no_condition"), 2u);
}

}  // namespace
