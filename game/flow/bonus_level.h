#pragma once
// BonusLevel: a Level whose run ends when the vehicle crosses a finish line instead of after its
// last zone. The bonus-level test (Level::IsBonusLevel) holds exactly while one of these is the
// running level. While it exists, the Base object is inactive.
#include <cstdint>

#include "framework/utils/trigger_event.h"
#include "game/flow/level.h"
#include "host/physics/collider.h"

class BonusLevel : public Level {
 public:
  // Seconds of scaled time before the finish line reacts.
  static constexpr float kTriggerDelay = 0.1f;

  // Design-time settings.
  std::int32_t cellsCount = 0;                    // stamp heads the rig sets up for this level
  host::Ref<Orvane::TriggerEvent> finishTrigger;  // its collider is disabled at design time

  // Becomes the running level, hides Base, listens to the finish line (enabled 0.1 s later).
  void Awake() override;
  // Shows Base again.
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<BonusLevel>& t);

 private:
  void EnableTrigger();
  // Parks the entering vehicle, finishes the level and ends it 1 s later; acts once.
  void HandlePlayerEntered(host::Collider& other);

  // The finish line listened to; cleared once it has reacted.
  host::Ref<Orvane::TriggerEvent> listenedTrigger_;
};
