// CoroutineRunner: one routine at a time, with Ignore and Replace for a second request.
#include "game/flow/coroutine_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_world.h"

namespace {

using Policy = CoroutineRunner::InteruptBehaviour;

// Logs its start when first run and its end after `frames` one-frame waits, so "begins" without
// "ends" in the log means the routine was cut short. With 0 frames it never suspends. `name` is
// taken by value because the routine outlives the expression that creates it; `log` must outlive
// the routine.
host::Routine Steps(std::vector<std::string>* log, std::string name, int frames) {
  log->push_back(name + " begins");
  for (int i = 0; i < frames; ++i) co_await host::WaitFrame{};
  log->push_back(name + " ends");
}

// A routine that waits for a nested one, so stopping the outer must stop both.
host::Routine Outer(std::vector<std::string>* log) {
  co_await Steps(log, "inner", 3);
  log->push_back("outer ends");
}

class FlowCoroutineRunner : public ::testing::Test {
 protected:
  host::test::TestWorld w;
  std::vector<std::string> log;
};

TEST_F(FlowCoroutineRunner, CreatedOnItsOwnObjectAndIdleUntilStarted) {
  CoroutineRunner* kept = CoroutineRunner::CreateCoroutineRunner(w.world, true);
  CoroutineRunner* plain = CoroutineRunner::CreateCoroutineRunner(w.world, false);
  EXPECT_EQ(kept->gameObject().name(), "Coroutine-Runner");
  EXPECT_FALSE(kept->IsRunning());
  // The refs are taken before the unload because the raw pointer of a destroyed runner must not be
  // read; a ref to it yields null instead.
  host::Ref<CoroutineRunner> keptRef = kept;
  host::Ref<CoroutineRunner> plainRef = plain;
  w.world.UnloadScene();
  w.Frames(1);
  EXPECT_NE(keptRef.Get(), nullptr);
  EXPECT_EQ(plainRef.Get(), nullptr);
}

TEST_F(FlowCoroutineRunner, IgnoreKeepsTheRunningRoutineAndReplaceStopsIt) {
  CoroutineRunner* r = CoroutineRunner::CreateCoroutineRunner(w.world, false);
  r->StartManagedCoroutine(Steps(&log, "first", 2), Policy::Ignore);
  EXPECT_TRUE(r->IsRunning()) << "running as soon as the start call returns";
  r->StartManagedCoroutine(Steps(&log, "second", 1), Policy::Ignore);
  r->StartManagedCoroutine(Steps(&log, "third", 1), Policy::Replace);
  // Three frames would be enough for "first" (2 waits) to log its end had it survived. "second"
  // leaves no entry at all, so the body of an ignored routine never runs, not even up to its first
  // wait.
  w.Frames(3);
  EXPECT_FALSE(r->IsRunning());
  EXPECT_EQ(log, (std::vector<std::string>{"first begins", "third begins", "third ends"}));

  log.clear();
  r->StartManagedCoroutine(Steps(&log, "after", 0), Policy::Ignore);
  EXPECT_FALSE(r->IsRunning()) << "a routine that ends in its first step leaves the runner idle";
  r->StartManagedCoroutine(Steps(&log, "next", 0), Policy::Ignore);
  EXPECT_EQ(log, (std::vector<std::string>{"after begins", "after ends", "next begins", "next ends"}));
}

TEST_F(FlowCoroutineRunner, StopEndsTheNestedRoutineToo) {
  CoroutineRunner* r = CoroutineRunner::CreateCoroutineRunner(w.world, false);
  r->StopManagedCoroutine();  // nothing started: harmless
  r->StartManagedCoroutine(Outer(&log), Policy::Replace);
  w.Frames(1);
  r->StopManagedCoroutine();
  EXPECT_FALSE(r->IsRunning());
  // The inner routine waits 3 frames in all, so after five more a survivor would have logged
  // "inner ends" and then "outer ends".
  w.Frames(5);
  EXPECT_EQ(log, (std::vector<std::string>{"inner begins"}));
}

TEST_F(FlowCoroutineRunner, ARoutineStoppedByDeactivationDoesNotBlockLaterRequests) {
  CoroutineRunner* r = CoroutineRunner::CreateCoroutineRunner(w.world, false);
  r->StartManagedCoroutine(Steps(&log, "cut", 5), Policy::Ignore);
  r->gameObject().SetActive(false);
  r->gameObject().SetActive(true);
  EXPECT_FALSE(r->IsRunning());
  // Ignore is the telling policy here: if the runner still counted "cut" as running, "fresh" would
  // be dropped and never begin.
  r->StartManagedCoroutine(Steps(&log, "fresh", 1), Policy::Ignore);
  w.Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"cut begins", "fresh begins", "fresh ends"}));
}

}  // namespace
