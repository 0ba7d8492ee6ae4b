/*
 * Gives a level its default behaviour: each operation raises its matching event, and a level
 * counts as won unless overridden.
 */
#include "game/flow/level_controller.h"

void LevelController::StartLevel() { LevelStarted.Raise(this); }

void LevelController::EndLevel() { LevelEnded.Raise(this); }

void LevelController::PauseLevel() { LevelPaused.Raise(this); }

void LevelController::ResumeLevel() { LevelResumed.Raise(this); }

bool LevelController::IsVictory() { return true; }
