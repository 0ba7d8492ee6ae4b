#include "game/flow/level.h"

#include <typeinfo>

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

void RegisterLevelTypes() {
  host::Types().Register<LevelController>("LevelController");  // returns the existing one when registered
  host::Types().Register<Level, LevelController>("Level");
  host::Types().Register<BonusLevel, Level>("BonusLevel");
}
