#pragma once
// StateGameController: the spine of the level loop. It switches levels (unloading the running one
// and loading the next through its LevelAsset, one switch at a time), runs the loaded level until
// its controller raises LevelEnded, keeps the game state and announces every change through
// StateChanged. A won level's index is stored under "PLAYER_ACHIEVED_LEVEL" as soon as the level
// settles its outcome (LevelCompleted), and at the latest when it ends; the next StartNextLevel
// continues after it, wrapping after the last level.
//
//   Prepare --first run--> Playing <--Pause()/Resume()--> Pause
//   Playing or Pause --level ended--> GameEnded --next run--> Playing
//
// No transition leads back to Prepare. During a switch the state stays as it was (Prepare before
// the first level, GameEnded between levels).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/persistence/player_pref_persistent.h"
#include "game/flow/coroutine_runner.h"
#include "game/flow/game_session.h"
#include "game/flow/level_storage.h"
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"
#include "host/ui/image.h"

class StateGameController : public host::Component {
 public:
  enum class State : std::int32_t { Prepare = 0, Playing = 1, Pause = 2, GameEnded = 3 };

  // The level list (design-time setting).
  std::shared_ptr<::LevelStorage> levelStorage;
  // Seconds a full-screen curtain takes to fade in before a switch from one level to another (the
  // switch runs behind it) and out once the new level runs; 0: no curtain. The first level loads
  // without one. Design-time setting, read in Awake; 0..2.
  float switchCurtainSeconds = 0.0f;
  // Raised after every change of CurrentState (not when a write keeps the value).
  host::Event<> StateChanged;
  // The index of the last won level; -1 until a level is won.
  Orvane::PlayerPrefPersistent::Int playerAchievedLevel{"PLAYER_ACHIEVED_LEVEL", -1};

  State CurrentState() const { return currentState_; }
  const std::shared_ptr<::LevelStorage>& LevelStorage() const { return levelStorage; }
  // The level now loaded; nullptr before the first level has been loaded.
  const GameSession* CurrentSession() const { return currentSession_.get(); }
  // The current session's level; nullptr before the first level and once its object is destroyed.
  LevelController* CurrentLevelController() const {
    return currentSession_ ? currentSession_->LevelController() : nullptr;
  }

  // Starts the level after the last won one (index 0 when none is stored), wrapping at the end.
  void StartNextLevel();
  // Switches to `level` (a replay passes the current one). Dropped while a switch is running.
  void StartLevel(std::shared_ptr<LevelAsset> level);
  // Playing → Pause (the level's PauseLevel first); nothing in any other state.
  void Pause();
  // Pause → Playing (the level's ResumeLevel first); nothing in any other state.
  void Resume();
  // The current session's position in the level list (-1 when it is not in it, or, with a logged
  // error, when no level is loaded yet).
  int GetCurrentLevelIndex() const;

  // Creates the loading runner as a child of this object.
  void Awake() override;

  static void Describe(host::TypeBuilder<StateGameController>& t);

 private:
  void SetCurrentState(State state);
  // Maintenance (callable by name as "ResetLevels"): the next StartNextLevel begins at index 0.
  void ResetLevels();
  host::Routine StartGameLoop(std::shared_ptr<LevelAsset> level);
  host::Routine GameLoopCR(std::shared_ptr<const GameSession> session);
  // Fades the curtain's opacity from `from` to `to` over switchCurtainSeconds (scaled time).
  host::Routine FadeCurtainCR(float from, float to);
  // Stores the session's level as the reached one when its controller reports a win.
  void StoreWin(const GameSession& session);

  State currentState_ = State::Prepare;
  std::shared_ptr<const GameSession> currentSession_;
  host::Ref<CoroutineRunner> levelLoadingRunner_;
  host::Ref<host::Image> curtain_;  // its root object is off unless a switch runs
  host::RoutineHandle gameLoop_;    // the running GameLoopCR; a newer session's run replaces it
};

template <>
struct host::EnumNames<StateGameController::State> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"Prepare", 0}, {"Playing", 1}, {"Pause", 2}, {"GameEnded", 3}};
  }
};
