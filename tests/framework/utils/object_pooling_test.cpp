// ObjectPooling: the order of its steps on refill, Get and Add, PregenerateOffset, the end of a
// pool, and misbehaving steps (an instantiate step that makes nothing, objects that die pooled).
#include "framework/utils/object_pooling.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/test_world.h"

namespace {

using Orvane::ObjectPooling;
using Strings = std::vector<std::string>;

// Objects are ints owned by the fixture; every step writes "<step> <id>" to `steps`.
class PoolSteps : public ::testing::Test {
 protected:
  // The id is the count before the push, so ids run 0, 1, 2 in order of making. The pointer stays
  // good while the vector grows, because each int has its own heap allocation.
  int* Make() {
    owned.push_back(std::make_unique<int>(static_cast<int>(owned.size())));
    steps.push_back("make " + std::to_string(*owned.back()));
    return owned.back().get();
  }
  // Reads through `o`, so a step recorded with it must be handed a real object, never null.
  void Note(const char* step, const int* o) { steps.push_back(std::string(step) + " " + std::to_string(*o)); }

  // The constructor takes its steps in the order instantiate, destroy, reset, add, leave. Each one
  // captures the fixture, so a pool must not be used after it.
  ObjectPooling<int*> MakePool() {
    return ObjectPooling<int*>([this] { return Make(); }, [this](int* o) { Note("destroy", o); },
                               [this](int* o) { Note("reset", o); }, [this](int* o) { Note("add", o); },
                               [this](int* o) { Note("leave", o); });
  }

  // Keeps every int alive even after the pool's destroy step, which only writes a line, so tests
  // can still compare pointers afterwards.
  std::vector<std::unique_ptr<int>> owned;
  Strings steps;
};

TEST_F(PoolSteps, GetOnAFreshPoolMakesTenThenHandsOutTheLastMadeResetAgain) {
  ObjectPooling<int*> pool = MakePool();
  EXPECT_EQ(pool.PregenerateOffset(), 10);
  int* got = pool.Get();
  Strings expected;
  // Each object is made, added and reset before the next is made, which gives 30 lines for the
  // refill.
  for (int i = 0; i < 10; ++i) {
    const std::string id = std::to_string(i);
    expected.insert(expected.end(), {"make " + id, "add " + id, "reset " + id});
  }
  // Object 9 is on top of the pool. It is reset a second time on its way out, before the leave
  // step.
  expected.insert(expected.end(), {"reset 9", "leave 9"});
  EXPECT_EQ(steps, expected);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(*got, 9);
  EXPECT_EQ(pool.Count(), 9u);
  // Handing an object out lowers Count but not InstantiatedCount: ten were made and nine remain
  // pooled.
  EXPECT_EQ(pool.InstantiatedCount(), 10u);
}

TEST_F(PoolSteps, AddThenGetIsLastInFirstOutAndMakesNothing) {
  ObjectPooling<int*> pool = MakePool();
  pool.Get();
  // Made outside the pool, so it takes id 10 after the refill's 0 to 9.
  int* mine = Make();
  steps.clear();
  pool.Add(mine);
  EXPECT_EQ(pool.Get(), mine);
  // The first reset ends Add and the second begins Get. No "make" line appears because the pool
  // was not empty.
  EXPECT_EQ(steps, (Strings{"add 10", "reset 10", "reset 10", "leave 10"}));
  EXPECT_EQ(pool.Count(), 9u);
  // The rest come out newest first.
  EXPECT_EQ(*pool.Get(), 8);
  EXPECT_EQ(*pool.Get(), 7);
}

TEST_F(PoolSteps, PregenerateOffsetIgnoresValuesBelowOne) {
  struct Case {
    int set;
    int expected;
  };
  for (const Case c : {Case{0, 10}, Case{-3, 10}, Case{4, 4}, Case{1, 1}}) {
    // Restarts the count, so owned.size() below tells how many objects this case's refill made.
    owned.clear();
    ObjectPooling<int*> pool = MakePool();
    pool.SetPregenerateOffset(c.set);
    EXPECT_EQ(pool.PregenerateOffset(), c.expected) << c.set;
    pool.Get();
    EXPECT_EQ(owned.size(), static_cast<std::size_t>(c.expected)) << c.set;
    // With an offset of 1 the refill makes one object and Get takes it at once, which leaves 0
    // pooled.
    EXPECT_EQ(pool.Count(), static_cast<std::size_t>(c.expected - 1)) << c.set;
  }
}

TEST_F(PoolSteps, StepsThatAreNotSetAreSkipped) {
  ObjectPooling<int*> pool([this] { return Make(); });
  pool.SetPregenerateOffset(2);
  int* a = pool.Get();
  pool.Add(a);
  EXPECT_EQ(pool.Get(), a);
  // The two lines come from Make itself. Adding and getting run no other step and still work.
  EXPECT_EQ(steps, (Strings{"make 0", "make 1"}));
}

TEST_F(PoolSteps, DestroyPoolDestroysTopDownAndEndsThePool) {
  ObjectPooling<int*> pool = MakePool();
  pool.SetPregenerateOffset(3);
  int* out = pool.Get();  // 2 out; 0 and 1 pooled
  int* extra = Make();    // 3
  pool.Add(extra);
  steps.clear();
  pool.DestroyPool();
  // The stack holds 0, 1, 3 from bottom to top. Object 2 is out, so the pool does not destroy it.
  EXPECT_EQ(steps, (Strings{"destroy 3", "destroy 1", "destroy 0"}));
  EXPECT_TRUE(pool.IsDestroyed());
  EXPECT_EQ(pool.Count(), 0u);

  // Every later use is refused: nothing is made, pooled, stepped or destroyed twice.
  steps.clear();
  host::test::LogCapture logs;
  EXPECT_EQ(pool.Get(), nullptr);
  pool.Add(out);
  pool.DestroyPool();
  EXPECT_TRUE(steps.empty());
  // One error each for Get, Add and the second DestroyPool.
  EXPECT_EQ(logs.Count(host::LogLevel::Error, "utils.pool_destroyed"), 3u);
  // Three from the refill plus `extra`; the refused Get made no fifth.
  EXPECT_EQ(owned.size(), 4u);
}

TEST_F(PoolSteps, DestroyPoolWithoutADestroyStepIsRefusedAndThePoolGoesOn) {
  ObjectPooling<int*> pool([this] { return Make(); });
  pool.SetPregenerateOffset(2);
  pool.Get();
  host::test::LogCapture logs;
  pool.DestroyPool();
  EXPECT_EQ(logs.Count(host::LogLevel::Error, "utils.pool_no_destroy_step"), 1u);
  EXPECT_FALSE(pool.IsDestroyed());
  EXPECT_EQ(pool.Count(), 1u);
  // Takes the object that was still pooled, so the refused DestroyPool left the contents usable.
  EXPECT_NE(pool.Get(), nullptr);
}

TEST_F(PoolSteps, AStepThatUsesThePoolWhileItIsDestroyedIsRefused) {
  // The destroy step needs the pool's address before the pool exists. It captures this pointer by
  // reference, and the pointer is set before anything can be destroyed.
  ObjectPooling<int*>* self = nullptr;
  ObjectPooling<int*> pool([this] { return Make(); }, [&](int* o) { self->Add(o); });
  self = &pool;
  pool.SetPregenerateOffset(2);
  pool.Get();
  host::test::LogCapture logs;
  pool.DestroyPool();
  // Two were made and one is out, so the destroy step runs once and its Add is refused once. The
  // object does not come back into the pool.
  EXPECT_EQ(logs.Count(host::LogLevel::Error, "utils.pool_destroyed"), 1u);
  EXPECT_EQ(pool.Count(), 0u);
}

TEST_F(PoolSteps, AnInstantiateStepThatMakesNothingNeverReachesTheOtherSteps) {
  int calls = 0;
  // Odd calls return null and even calls make an object, so calls 2, 4, 6, 8 and 10 succeed.
  ObjectPooling<int*> pool([&]() -> int* { return ++calls % 2 == 0 ? Make() : nullptr; },
                           [this](int* o) { Note("destroy", o); }, [this](int* o) { Note("reset", o); },
                           [this](int* o) { Note("add", o); }, [this](int* o) { Note("leave", o); });
  host::test::LogCapture logs;
  // Half of ten attempts make an object: five enter, one leaves.
  ASSERT_NE(pool.Get(), nullptr);
  // The offset counts attempts, not successes: failed ones are not made up for with further calls.
  EXPECT_EQ(calls, 10);
  EXPECT_EQ(pool.Count(), 4u);
  EXPECT_EQ(pool.InstantiatedCount(), 5u);
  // One warning covers the whole refill, not one for each of the five nulls.
  EXPECT_EQ(logs.Count(host::LogLevel::Warning, "utils.pool_instantiate_none"), 1u);

  // Its reset step would write a line if it ever ran, so the empty `steps` below shows that it did
  // not.
  ObjectPooling<int*> barren([] { return static_cast<int*>(nullptr); }, {}, [this](int* o) { Note("reset", o); });
  steps.clear();
  EXPECT_EQ(barren.Get(), nullptr);
  EXPECT_EQ(barren.Count(), 0u);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(logs.Count(host::LogLevel::Error, "utils.pool_empty"), 1u);

  // Having no instantiate step at all is reported under a different key from a step that yields
  // nothing.
  ObjectPooling<int*> stepless(nullptr);
  EXPECT_EQ(stepless.Get(), nullptr);
  EXPECT_EQ(logs.Count(host::LogLevel::Error, "utils.pool_no_instantiate_step"), 1u);

  // Null is refused before the reset step could dereference it.
  barren.Add(nullptr);
  EXPECT_EQ(barren.Count(), 0u);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(logs.Count(host::LogLevel::Error, "utils.pool_add_none"), 1u);
}

// Scene objects pooled by handle: one destroyed while pooled (a scene unload) is dropped by Get
// rather than handed out, and a refill follows when it was the last.
TEST(PoolOfObjects, ObjectsDestroyedWhilePooledAreDroppedByGet) {
  host::test::TestWorld w;
  using Handle = host::Ref<host::GameObject>;
  int made = 0;
  ObjectPooling<Handle> pool([&] { return Handle(w.Make("Ball " + std::to_string(made++))); },
                             [&](Handle o) { w.world.Destroy(o.Get()); }, nullptr,
                             [](Handle o) { o->SetActive(false); }, [](Handle o) { o->SetActive(true); });
  // Two per refill keeps the names easy to follow: the first refill makes Ball 0 and Ball 1.
  pool.SetPregenerateOffset(2);
  Handle first = pool.Get();  // Ball 1 out, Ball 0 pooled
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name(), "Ball 1");
  // The add step switched it off on entering the pool and the leave step switched it on again.
  EXPECT_TRUE(first->activeSelf());
  // Ball 0 dies in the pool.
  for (host::GameObject* root : w.world.rootObjects()) {
    if (root->name() == "Ball 0") w.world.Destroy(root);
  }
  // Lets a frame pass so that the destruction is complete before Get looks at the pooled handle.
  w.Frames(1);
  host::test::LogCapture logs;
  Handle next = pool.Get();
  ASSERT_TRUE(next);
  // Get drops the dead Ball 0, finds the pool empty and refills with Ball 2 and Ball 3; the last
  // made comes out.
  EXPECT_EQ(next->name(), "Ball 3");
  EXPECT_EQ(logs.Count(host::LogLevel::Warning, "utils.pool_dead_entry"), 1u);
  EXPECT_EQ(made, 4);
}

}  // namespace
