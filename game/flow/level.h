#pragma once
// Level: the running level's component, and the three process-wide level events most of the game
// follows. The events belong to the type: they exist before the first level is created, start
// with one empty callback each (raising never needs a subscriber check) and are never reset, so
// subscribers stay across levels until they unsubscribe. Within one level they come in the order
// OnStarted, OnZoneFinished (once per zone, the first zone included), OnFinished.
//
// Subscribers that live as long as the game subscribe on creation and never unsubscribe; those
// that live inside a level must unsubscribe when destroyed (the level object dies at every level
// switch). Callbacks run synchronously inside the raise, in subscription order; main thread only.
#include "game/flow/level_controller.h"
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/scene/object.h"

// The level controller of every playable level (the state controller runs it like any other).
class Level : public LevelController {
 public:
  // The running level has started; raised once per level, just before its first zone is enabled.
  static host::Event<> OnStarted;
  // A zone has just been enabled (the first one too): a new zone is active.
  static host::Event<> OnZoneFinished;
  // The level is complete (last zone done, or a bonus level's finish line); it ends 1 s later.
  static host::Event<> OnFinished;

  // The running level: the last Level (or BonusLevel) created. Never cleared by a new level's
  // absence, but reads as nullptr once that component is destroyed, and before the first level.
  static Level* Instance() { return instance_.Get(); }

  // The bonus-level test: true when the running level is exactly a BonusLevel (a further
  // specialisation of either class does not count), false when there is none.
  static bool IsBonusLevel();

  // Creation: becomes the running level. Subclasses that override it call this first.
  void Awake() override;

  // A playable level always ends as a win.
  bool IsVictory() override { return true; }

  static void Describe(host::TypeBuilder<Level>& /*t*/) {}

 private:
  static host::Ref<Level> instance_;
};

// Registers Level and BonusLevel (and their base, LevelController) with the content registry.
void RegisterLevelTypes();
