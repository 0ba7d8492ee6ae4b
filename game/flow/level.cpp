#include "game/flow/level.h"

#include "game/rig/stamping_zone.h"

#include <typeinfo>

#include "game/flow/base.h"
#include "game/flow/bonus_level.h"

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
  return running != nullptr && typeid(*running) == typeid(BonusLevel);
}

void Level::Awake() { instance_ = this; }

// Not built yet: the zone sequence.
void Level::Start() {}
void Level::OnDestroy() {}
void Level::NextZone() {}
std::shared_ptr<host::Material> Level::GetZoneMaterial() const { return nullptr; }
void Level::Describe(host::TypeBuilder<Level>& t) {
  t.Field("stampingZones", &Level::stampingZones);
  t.Field("winCam", &Level::winCam);
  t.Field("zoomOutWhenFinished", &Level::zoomOutWhenFinished);
  t.Call("NextZone", &Level::NextZone);
  t.Call("EndLevel", &Level::EndLevel);
}

host::Ref<Base> Base::instance_;

void BonusLevel::Awake() { Level::Awake(); }
void BonusLevel::OnDestroy() { Level::OnDestroy(); }
void BonusLevel::EnableTrigger() {}
void BonusLevel::HandlePlayerEntered(host::Collider& /*other*/) {}
void BonusLevel::Describe(host::TypeBuilder<BonusLevel>& t) {
  t.Field("cellsCount", &BonusLevel::cellsCount);
  t.Field("finishTrigger", &BonusLevel::finishTrigger);
  t.Call("EnableTrigger", &BonusLevel::EnableTrigger);
}

void RegisterLevelTypes() {
  host::Types().Register<LevelController>("LevelController");  // returns the existing one when registered
  host::Types().Register<Level, LevelController>("Level");
  host::Types().Register<BonusLevel, Level>("BonusLevel");
  host::Types().Register<Base>("Base");
}
