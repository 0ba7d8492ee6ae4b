// The state controller: level switching, the state machine and the stored achieved level.
#include <limits>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_fixture.h"
#include "host/core/log.h"
#include "host/storage/preference_store.h"

namespace {

using State = StateGameController::State;

// Drives a StateGameController through whole level runs and checks three results together: which
// level plays, which states are announced, and which index is left in the preferences. Each test
// requests a level, advances frames until the switch is over, then ends the running level and
// advances again so that the controller can react. The states list is shared by the tests as a
// record of transitions, so it also shows that a refused or repeated request announces nothing.
// Frames must pass between a request and its checks, because a switch is spread over several of
// them.
class FlowStateGameController : public FlowFixture {
 protected:
  void SetUp() override {
    c = MakeController(Storage());
    // Reads the state inside the callback, so the list holds what a subscriber sees at that
    // moment. Nothing is recorded for the initial Prepare state.
    c->StateChanged.Subscribe([this] { states.push_back(c->CurrentState()); });
  }
  // The fallback of -100 means the key was never written. It has to differ from -1, which the
  // controller does store, after a reset or a win outside the list.
  int Stored() const { return host::Preferences().GetInt("PLAYER_ACHIEVED_LEVEL", -100); }
  // Ends the running level and lets the controller see it.
  void EndRunning() {
    // A fatal assertion leaves only this helper; the calling test carries on.
    ASSERT_NE(Running(), nullptr);
    Running()->EndLevel();
    w.Frames(1);
  }

  StateGameController* c = nullptr;
  std::vector<State> states;
};

TEST_F(FlowStateGameController, FirstStartLoadsIndexZeroAndWinsAdvanceAndWrap) {
  EXPECT_EQ(c->CurrentState(), State::Prepare);
  EXPECT_EQ(c->CurrentSession(), nullptr);
  c->StartNextLevel();
  EXPECT_EQ(RunningLabel(), "A");  // cloned inside the call, played from the next frame
  EXPECT_EQ(c->CurrentState(), State::Prepare);
  w.Frames(1);
  EXPECT_EQ(c->CurrentState(), State::Playing);
  ASSERT_NE(c->CurrentSession(), nullptr);
  EXPECT_EQ(c->CurrentSession()->LevelController(), Running());
  EXPECT_EQ(c->GetCurrentLevelIndex(), 0);
  EXPECT_EQ(Stored(), -100) << "nothing is written before a win";

  std::vector<std::string> played = {RunningLabel()};
  std::vector<int> stored;
  // Four wins over three levels go once past the end of the list: the wins store 0, 1, 2, 0 and
  // the start after index 2 plays A again.
  for (int turn = 0; turn < 4; ++turn) {
    EndRunning();
    EXPECT_EQ(c->CurrentState(), State::GameEnded);
    stored.push_back(Stored());
    // Taken before the next start, while Running() still gives the ended level. The Ref reads null
    // once its object is destroyed.
    host::Ref<TestLevel> old = Running();
    c->StartNextLevel();
    EXPECT_EQ(c->CurrentState(), State::GameEnded) << "the state stays during the switch";
    w.Frames(3);
    EXPECT_EQ(old.Get(), nullptr) << "the previous level is destroyed";
    EXPECT_EQ(w.world.FindObjectsOfType<TestLevel>().size(), 1u);
    EXPECT_EQ(c->CurrentState(), State::Playing);
    played.push_back(RunningLabel());
  }
  EXPECT_EQ(played, (std::vector<std::string>{"A", "B", "C", "A", "B"}));
  EXPECT_EQ(stored, (std::vector<int>{0, 1, 2, 0}));
  std::vector<State> expected = {State::Playing};
  for (int i = 0; i < 4; ++i) expected.insert(expected.end(), {State::GameEnded, State::Playing});
  EXPECT_EQ(states, expected);
}

TEST_F(FlowStateGameController, StoredIndexContinuesAfterARestartAndResetStartsOver) {
  // The stored index is the last level won, so the next start plays (1 + 1) % 3 = 2, which is C.
  host::Preferences().SetInt("PLAYER_ACHIEVED_LEVEL", 1);
  c->StartNextLevel();
  w.Frames(1);
  EXPECT_EQ(RunningLabel(), "C");
  EXPECT_TRUE(c->CallByName("ResetLevels"));
  EXPECT_EQ(Stored(), -1);
  EndRunning();  // a win of C stores 2 again
  EXPECT_EQ(Stored(), 2);
}

// The largest storable index (a damaged or edited store) wraps like any other: 2^31 % 3 = 2.
TEST_F(FlowStateGameController, LargestStoredIndexWrapsWithoutOverflow) {
  host::Preferences().SetInt("PLAYER_ACHIEVED_LEVEL", std::numeric_limits<std::int32_t>::max());
  c->StartNextLevel();
  w.Frames(1);
  EXPECT_EQ(RunningLabel(), "C");
}

TEST_F(FlowStateGameController, TwoStartRequestsInOneFrameSwitchOnce) {
  c->StartNextLevel();
  w.Frames(2);
  EndRunning();
  auto storage = c->LevelStorage();
  // Asks for C although B would come next after A, so the label proves that the first request was
  // the one carried out.
  c->StartLevel(storage->levelAssets[2]);
  c->StartLevel(storage->levelAssets[0]);  // dropped: the first switch is running
  w.Frames(1);
  c->StartLevel(storage->levelAssets[0]);  // still switching: dropped too
  w.Frames(3);
  EXPECT_EQ(RunningLabel(), "C");
  EXPECT_EQ(w.world.FindObjectsOfType<TestLevel>().size(), 1u);
  EXPECT_EQ(states, (std::vector<State>{State::Playing, State::GameEnded, State::Playing}));
  // Once the switch is over the runner takes requests again.
  c->StartLevel(storage->levelAssets[0]);
  w.Frames(3);
  EXPECT_EQ(RunningLabel(), "A");
}

TEST_F(FlowStateGameController, PauseAndResumeOnlyFromTheirStates) {
  std::vector<std::string> calls;
  // The pointer is static and refers to a local vector, so it must be cleared before this test
  // returns.
  TestLevel::calls = &calls;
  c->Pause();
  c->Resume();
  EXPECT_EQ(c->CurrentState(), State::Prepare);
  c->StartNextLevel();
  w.Frames(1);
  c->Resume();  // not paused
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(states, (std::vector<State>{State::Playing}));

  // Writes into the same list as the level's own calls, which fixes the order: the state seen
  // during the pause is still Playing, numbered 1.
  Running()->LevelPaused.Subscribe(
      [&](LevelController*) { calls.push_back("state " + std::to_string(static_cast<int>(c->CurrentState()))); });
  c->Pause();
  c->Pause();
  EXPECT_EQ(c->CurrentState(), State::Pause);
  c->Resume();
  c->Resume();
  EXPECT_EQ(c->CurrentState(), State::Playing);
  EXPECT_EQ(calls, (std::vector<std::string>{"A.PauseLevel", "state 1", "A.ResumeLevel"}))
      << "the level is paused before the state changes";
  EXPECT_EQ(states, (std::vector<State>{State::Playing, State::Pause, State::Playing}));

  // A level that ends while paused goes straight to GameEnded; then neither operation applies.
  c->Pause();
  EndRunning();
  EXPECT_EQ(c->CurrentState(), State::GameEnded);
  c->Pause();
  c->Resume();
  EXPECT_EQ(states.back(), State::GameEnded);
  // Three entries from before, plus the call and the state line of the last pause. The Pause and
  // Resume after the end add none.
  EXPECT_EQ(calls.size(), 5u);
  TestLevel::calls = nullptr;
}

TEST_F(FlowStateGameController, StartLevelWhilePlayingReplacesTheLevelSilently) {
  c->StartNextLevel();
  w.Frames(1);
  host::Ref<TestLevel> a = Running();
  c->StartLevel(c->LevelStorage()->levelAssets[1]);
  w.Frames(3);
  EXPECT_EQ(a.Get(), nullptr);
  EXPECT_EQ(RunningLabel(), "B");
  // The replaced level never reports an end, and going from Playing to Playing is not announced.
  EXPECT_EQ(states, (std::vector<State>{State::Playing}));
  EndRunning();
  EXPECT_EQ(states, (std::vector<State>{State::Playing, State::GameEnded}));
  EXPECT_EQ(Stored(), 1);
  // Gives anything left of A's run time to report a late end.
  w.Frames(5);
  EXPECT_EQ(states.size(), 2u) << "the replaced level's run no longer affects the state";
}

TEST_F(FlowStateGameController, ReplayStoresTheSameIndexAgain) {
  c->StartNextLevel();
  w.Frames(1);
  EndRunning();
  c->StartLevel(c->CurrentSession()->LevelAsset());
  w.Frames(3);
  EXPECT_EQ(RunningLabel(), "A");
  EndRunning();
  // The index comes from the level's place in the list, so a replay of A stores 0 again instead of
  // counting up to 1.
  EXPECT_EQ(Stored(), 0);
}

// A level that settles its outcome before it ends (a stamping level, a second ahead) has its win
// stored at that moment: a run stopped before the end keeps the level won. A lost one stores nothing.
TEST_F(FlowStateGameController, AWinIsStoredWhenTheLevelCompletesBeforeItEnds) {
  c->StartNextLevel();
  w.Frames(1);
  Running()->LevelCompleted.Raise(Running());
  EXPECT_EQ(Stored(), 0);
  EXPECT_EQ(c->CurrentState(), State::Playing);
  EndRunning();
  // The end of the same run leaves the value stored at completion unchanged.
  EXPECT_EQ(Stored(), 0);
  EXPECT_EQ(c->CurrentState(), State::GameEnded);

  c->StartLevel(Asset("levels/lost_level.json"));
  w.Frames(3);
  ASSERT_EQ(RunningLabel(), "Lost");
  Running()->LevelCompleted.Raise(Running());
  // Still 0 from A. A win stored for this level would show as -1, since it is not in the list.
  EXPECT_EQ(Stored(), 0);
}

TEST_F(FlowStateGameController, LostAndForeignLevelsStoreAccordingly) {
  // A lost level keeps the stored value; a won level outside the list stores -1.
  host::Preferences().SetInt("PLAYER_ACHIEVED_LEVEL", 1);
  c->StartLevel(Asset("levels/lost_level.json"));
  w.Frames(1);
  EXPECT_EQ(RunningLabel(), "Lost");
  EXPECT_EQ(c->GetCurrentLevelIndex(), -1);
  EndRunning();
  EXPECT_EQ(c->CurrentState(), State::GameEnded);
  EXPECT_EQ(Stored(), 1);
  c->StartLevel(Asset("levels/lost_level.json"));
  w.Frames(3);
  Running()->victory = true;
  EndRunning();
  EXPECT_EQ(Stored(), -1);
  // From a stored -1 the next index is (-1 + 1) % 3 = 0, so play starts over at A.
  c->StartNextLevel();
  w.Frames(3);
  EXPECT_EQ(RunningLabel(), "A");
}

TEST_F(FlowStateGameController, MissingOrInvalidStorageStartsNothing) {
  host::test::LogCapture log;
  c->levelStorage = nullptr;
  c->StartNextLevel();
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "LevelStorage is null"), 1u);
  c->levelStorage = std::make_shared<LevelStorage>();  // content refuses an empty list; code can make one
  c->StartNextLevel();
  EXPECT_EQ(log.Count(host::LogLevel::Error, "flow.level_index"), 1u);
  c->StartLevel(nullptr);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "flow.no_level"), 1u);
  w.Frames(3);
  EXPECT_EQ(Running(), nullptr);
  EXPECT_EQ(c->CurrentState(), State::Prepare);
  EXPECT_EQ(c->CurrentSession(), nullptr);
  EXPECT_TRUE(states.empty());
  // With no session the index is -1, the same value as for a level outside the list.
  EXPECT_EQ(c->GetCurrentLevelIndex(), -1);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "flow.no_session"), 1u);
}

TEST_F(FlowStateGameController, LoadingRunnerIsAChildThatDiesWithTheController) {
  // The runner exists before any level has been requested.
  ASSERT_EQ(c->transform().childCount(), 1u);
  host::GameObject& runner = c->transform().GetChild(0)->gameObject();
  EXPECT_EQ(runner.name(), "Coroutine-Runner");
  EXPECT_NE(runner.GetComponent<CoroutineRunner>(), nullptr);
  // The plain reference must not be used after the destruction below; the Ref can still be asked.
  host::Ref<host::GameObject> ref = &runner;
  w.world.Destroy(&c->gameObject());
  w.Frames(1);
  EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
