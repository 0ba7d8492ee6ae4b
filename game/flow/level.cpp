/*
 * Runs a level from its first zone to its end and tells the rest of the game through static
 * events. Start subscribes NextZone to the zones and schedules its first call; from then on a
 * finishing zone drives the next step, until the list is used up and FinishOnce closes the level.
 * BonusLevel adds a second way into FinishOnce, its finish line, and hides Base meanwhile. Calls
 * delayed with Invoke go by method name, and the same names are listed in the Describe functions.
 */
#include "game/flow/level.h"

#include "game/rig/stamping_zone.h"

#include <typeinfo>

#include "framework/ads/game_analytics_custom_events.h"
#include "game/flow/base.h"
#include "game/flow/bonus_level.h"
#include "game/rig/stampers_manager.h"
#include "game/vehicle/player_controller.h"
#include "host/core/log.h"
#include "host/physics/rigidbody.h"
#include "host/render/virtual_camera.h"

namespace {

// One empty callback, so that a raise always has someone to call.
host::Event<> MakeLevelEvent() {
  host::Event<> e;
  e.Subscribe([] {});
  return e;
}

}  // namespace

host::Event<> Level::OnStarted = MakeLevelEvent();
host::Event<> Level::OnZoneFinished = MakeLevelEvent();
host::Event<> Level::OnFinished = MakeLevelEvent();
host::Ref<Level> Level::instance_;

bool Level::IsBonusLevel() {
  const Level* running = Instance();
  // The null test has to come first: typeid on a dereferenced null pointer to a polymorphic type
  // throws std::bad_typeid.
  return running != nullptr && typeid(*running) == typeid(BonusLevel);
}

void Level::Awake() { instance_ = this; }

void Level::Start() {
  for (const host::Ref<StampingZone>& zone : stampingZones) {
    // An empty entry is skipped here but keeps its place in the list, so NextZone still stops at
    // it.
    if (!zone) continue;
    zone->OnFinished.Subscribe(this, &Level::NextZone);
    subscribedZones_.push_back(zone);
  }
  Invoke("NextZone", kFirstZoneDelay);
}

void Level::OnDestroy() {
  // Zones normally die with the level; one that outlives it must not call back into it.
  for (const host::Ref<StampingZone>& zone : subscribedZones_) {
    if (zone) zone->OnFinished.Unsubscribe(this, &Level::NextZone);
  }
  subscribedZones_.clear();
}

// With two zones, the delayed first call takes index from -1 to 0, raises OnStarted and enables
// zone 0; the report of zone 0 takes it to 1 and enables zone 1; the report of zone 1 takes it to
// 2, which equals the count, and finishes the level. With no zones the first call raises OnStarted
// and finishes at once.
void Level::NextZone() {
  const auto count = static_cast<std::int32_t>(stampingZones.size());
  if (index >= count) {
    // The level has already finished: a further zone report must not finish or end it again.
    host::Log::Warning("Level '{}': zone finished after the level's end; ignored", gameObject().name());
    return;
  }
  if (index >= 0) GameAnalyticsCustomEvents::SendZoneCompleted(0, index);
  ++index;
  if (index == 0) OnStarted.Raise();

  if (index < count) {
    if (StampingZone* zone = stampingZones[static_cast<std::size_t>(index)].Get()) {
      zone->Enable();
    } else {
      host::Log::Warning("Level '{}': zone {} is missing; the level cannot go past it", gameObject().name(), index);
    }
    GameAnalyticsCustomEvents::SendZoneStarted(0, index);
    // Raised after Enable, so subscribers find the new zone already switched on.
    OnZoneFinished.Raise();
    return;
  }

  if (zoomOutWhenFinished) {
    if (host::VirtualCamera* cam = winCam.Get()) {
      cam->SetPriority(1);
    } else {
      host::Log::Warning("Level '{}': zoomOutWhenFinished is set but winCam is not", gameObject().name());
    }
  }
  FinishOnce();
}

bool Level::FinishOnce() {
  if (finished_) {
    host::Log::Warning("Level '{}': finished already; a second finish is ignored", gameObject().name());
    return false;
  }
  // Set before the events are raised, so a callback that leads back here is turned away and
  // EndLevel is scheduled once.
  finished_ = true;
  // The win is stored first: OnFinished makes the save record forget the level's cells.
  LevelCompleted.Raise(this);
  OnFinished.Raise();
  Invoke("EndLevel", kEndDelay);
  return true;
}

std::shared_ptr<host::Material> Level::GetZoneMaterial() const {
  // Both ends land here: -1 before the first zone and, with three zones, 3 after the last.
  if (index < 0 || static_cast<std::size_t>(index) >= stampingZones.size()) {
    host::Log::Error("level.no_zone: Level '{}': no zone is enabled (index {} of {} zones)", gameObject().name(), index,
                     stampingZones.size());
    return nullptr;
  }
  const StampingZone* zone = stampingZones[static_cast<std::size_t>(index)].Get();
  if (zone == nullptr) {
    host::Log::Error("level.no_zone: Level '{}': zone {} is missing", gameObject().name(), index);
    return nullptr;
  }
  return zone->tileMaterial;
}

void Level::Describe(host::TypeBuilder<Level>& t) {
  t.Field("stampingZones", &Level::stampingZones);
  t.Field("winCam", &Level::winCam);
  t.Field("zoomOutWhenFinished", &Level::zoomOutWhenFinished);
  t.Call("NextZone", &Level::NextZone);
  t.Call("EndLevel", &Level::EndLevel);
}

// base.h only declares this static member; it needs exactly one definition, which a header
// included in several places could not give it.
host::Ref<Base> Base::instance_;

void BonusLevel::Awake() {
  Level::Awake();
  if (Base* base = Base::Instance()) base->gameObject().SetActive(false);
  if (Orvane::TriggerEvent* trigger = finishTrigger.Get()) {
    trigger->OnTriggerEnteredEvent.Subscribe(this, &BonusLevel::HandlePlayerEntered);
    listenedTrigger_ = trigger;
  } else {
    host::Log::Warning("BonusLevel '{}': no finishTrigger; the level cannot end", gameObject().name());
  }
  Invoke("EnableTrigger", kTriggerDelay);
}

void BonusLevel::OnDestroy() {
  if (Orvane::TriggerEvent* trigger = listenedTrigger_.Get()) {
    trigger->OnTriggerEnteredEvent.Unsubscribe(this, &BonusLevel::HandlePlayerEntered);
  }
  listenedTrigger_ = nullptr;
  // A level switch creates the next level before this one is destroyed: when that one is a bonus
  // level too, Base stays hidden for it.
  const auto* running = dynamic_cast<const BonusLevel*>(Instance());
  // If bonus level B woke before A is destroyed, Instance is B and Base stays hidden. If A is
  // still the newest level, or the running one is an ordinary Level, the test is false and Base is
  // shown again.
  const bool nextHidesBase = running != nullptr && running != this;
  if (Base* base = Base::Instance(); base != nullptr && !nextHidesBase) base->gameObject().SetActive(true);
  Level::OnDestroy();
}

void BonusLevel::EnableTrigger() {
  Orvane::TriggerEvent* trigger = finishTrigger.Get();
  if (trigger == nullptr) return;
  if (auto* collider = trigger->GetComponent<host::Collider>()) {
    collider->SetEnabled(true);
  } else {
    host::Log::Warning("BonusLevel '{}': finish trigger '{}' has no collider", gameObject().name(),
                       trigger->gameObject().name());
  }
}

void BonusLevel::HandlePlayerEntered(host::Collider& other) {
  // Unsubscribing before anything else keeps this to one reaction, even if another collider
  // crosses the line later. Clearing the reference also leaves OnDestroy nothing to undo.
  if (Orvane::TriggerEvent* trigger = listenedTrigger_.Get()) {
    trigger->OnTriggerEnteredEvent.Unsubscribe(this, &BonusLevel::HandlePlayerEntered);
  }
  listenedTrigger_ = nullptr;

  host::GameObject& vehicle = other.gameObject();
  if (auto* controller = vehicle.GetComponent<PlayerController>()) {
    controller->SetEnabled(false);
  } else {
    host::Log::Warning("BonusLevel '{}': '{}' crossed the finish line without a PlayerController", gameObject().name(),
                       vehicle.name());
  }
  if (auto* body = vehicle.GetComponent<host::Rigidbody>()) {
    // Disabling the controller does not take away the body's velocity; as a kinematic body it no
    // longer coasts on or answers to forces.
    body->SetIsKinematic(true);
  } else {
    host::Log::Warning("BonusLevel '{}': '{}' crossed the finish line without a Rigidbody", gameObject().name(),
                       vehicle.name());
  }
  FinishOnce();
}

void BonusLevel::Describe(host::TypeBuilder<BonusLevel>& t) {
  t.Field("cellsCount", &BonusLevel::cellsCount).Range(0, StampersManager::kMaxStampers);
  t.Field("finishTrigger", &BonusLevel::finishTrigger).Required();
  t.Call("EnableTrigger", &BonusLevel::EnableTrigger);
}

void RegisterLevelTypes() {
  host::Types().Register<LevelController>("LevelController");  // returns the existing one when registered
  host::Types().Register<Level, LevelController>("Level");
  host::Types().Register<BonusLevel, Level>("BonusLevel");
  host::Types().Register<Base>("Base");
}
