#pragma once
// IncomeUI: the player's money counter on the HUD. Earnings fly in as money icons and are
// credited when their icon lands; spending is immediate and refused when the counter falls short.
#include <cstdint>

#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"
#include "host/scene/game_object.h"
#include "host/scene/object.h"

class IncomeUI : public host::Component {
 public:
  // The process-wide counter: the last one created; nullptr once it is destroyed.
  static IncomeUI* Instance();

  // Raised with the change (not the total) at every earning (when it starts to fly) and spend.
  host::Event<std::int32_t> OnIncomeChanged;

  // The money shown and saved; earnings still in flight are not in it.
  std::int32_t CurrentIncome() const;
  // Earns `amount` at a world point (converted to the screen through the main camera).
  void SpawnMoney(host::Vector3 worldPoint, std::int32_t amount);
  // Earns `amount` at a screen point in pixels (z ignored).
  void SpawnMoneyOnScreen(host::Vector3 screenPoint, std::int32_t amount);
  // Takes `amount` if the counter covers it; false (and nothing changes) otherwise.
  bool SpendMoney(std::int32_t amount);
};
