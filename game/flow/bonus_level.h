#pragma once
// BonusLevel: a Level whose run ends when the vehicle crosses a finish line instead of after its
// last zone. The bonus-level test (Level::IsBonusLevel) holds exactly while one of these is the
// running level.
#include "game/flow/level.h"

class BonusLevel : public Level {
 public:
  static void Describe(host::TypeBuilder<BonusLevel>& /*t*/) {}
};
