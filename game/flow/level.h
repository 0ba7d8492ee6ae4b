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
#include <cstdint>
#include <memory>
#include <vector>

#include "game/flow/level_controller.h"
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/render/material.h"
#include "host/render/virtual_camera.h"
#include "host/core/object.h"

class StampingZone;

// The level controller of every playable level (the state controller runs it like any other).
// It enables its zones in play order: the first 0.1 s after its first frame, the next each time
// a zone finishes; after the last it zooms out to winCam, raises OnFinished and ends 1 s later.
class Level : public LevelController {
 public:
  // Seconds of scaled time from the first frame to the first zone.
  static constexpr float kFirstZoneDelay = 0.1f;
  // Seconds of scaled time from OnFinished to EndLevel.
  static constexpr float kEndDelay = 1.0f;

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

  // Design-time settings.
  std::vector<host::Ref<StampingZone>> stampingZones;  // in play order
  host::Ref<host::VirtualCamera> winCam;               // the zoomed-out view at the end
  bool zoomOutWhenFinished = true;

  // State: the zone enabled now; -1 before the first, the zone count after the last.
  std::int32_t index = -1;

  // The tile material of the zone enabled now. Valid between the first OnZoneFinished and the
  // level's end; outside that it logs "level.no_zone" and returns nullptr.
  std::shared_ptr<host::Material> GetZoneMaterial() const;
  // Whether a zone is enabled now (GetZoneMaterial is valid).
  bool HasEnabledZone() const { return index >= 0 && static_cast<std::size_t>(index) < stampingZones.size(); }

  // Creation: becomes the running level. Subclasses that override it call this first.
  void Awake() override;
  // Listens to every zone's OnFinished and advances to the first zone 0.1 s later.
  void Start() override;
  void OnDestroy() override;

  // A playable level always ends as a win.
  bool IsVictory() override { return true; }

  static void Describe(host::TypeBuilder<Level>& t);

 protected:
  // Enables the next zone, or finishes the level after the last (callable by name).
  void NextZone();
  // Raises LevelCompleted, then OnFinished, and ends the level 1 s later, once per level whichever way it finishes
  // (last zone or a bonus level's finish line); false when it had already finished.
  bool FinishOnce();

 private:
  static host::Ref<Level> instance_;

  // The zones whose OnFinished this level listens to (one entry per subscription).
  std::vector<host::Ref<StampingZone>> subscribedZones_;
  bool finished_ = false;
};

// Registers Level and BonusLevel (and their base, LevelController) with the content registry.
void RegisterLevelTypes();
