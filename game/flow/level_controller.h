#pragma once
// LevelController: the base of every running level. The state controller waits for LevelEnded;
// derived levels override the virtual operations (the base ones only raise their events).
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/scene/component.h"

class LevelController : public host::Component {
 public:
  // Each event passes the level that raised it.
  host::Event<LevelController*> LevelEnded;
  host::Event<LevelController*> LevelStarted;
  host::Event<LevelController*> LevelPaused;
  host::Event<LevelController*> LevelResumed;
  // The level's outcome is settled but the level has not ended yet (a Level raises it when it
  // finishes, 1 s before LevelEnded). The state controller stores a win here, so the reached
  // level is durable before anything that follows the finish forgets the level's progress.
  host::Event<LevelController*> LevelCompleted;

  // Raises LevelStarted(this).
  virtual void StartLevel();
  // Raises LevelEnded(this): the state controller ends the level at its next per-frame check.
  virtual void EndLevel();
  // Raises LevelPaused(this).
  virtual void PauseLevel();
  // Raises LevelResumed(this).
  virtual void ResumeLevel();
  // Whether the level counts as won once it has ended; true unless a level says otherwise.
  virtual bool IsVictory();

  static void Describe(host::TypeBuilder<LevelController>& /*t*/) {}
};
