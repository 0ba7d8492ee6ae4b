#include "game/economy/economy_types.h"

#include "game/economy/income_ui.h"
#include "game/economy/upgrade_button.h"
#include "game/economy/upgrade_ui.h"
#include "host/content/type_registry.h"

void RegisterEconomyTypes() {
  host::TypeRegistry& types = host::Types();
  types.Register<IncomeUI>("IncomeUI");
  types.Register<UpgradeButton>("UpgradeButton");
  types.Register<UpgradeUI>("UpgradeUI");
}
