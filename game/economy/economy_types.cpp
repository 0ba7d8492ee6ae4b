/*
 * Ties each economy component class to the string key the content registry files it under, so a
 * key changed here has to change in the content that uses it as well.
 */
#include "game/economy/economy_types.h"

#include "game/economy/bonus_button.h"
#include "game/economy/fill_up_tiles_button.h"
#include "game/economy/income_ui.h"
#include "game/economy/upgrade_button.h"
#include "game/economy/upgrade_station.h"
#include "game/economy/upgrade_ui.h"
#include "host/content/type_registry.h"

void RegisterEconomyTypes() {
  host::TypeRegistry& types = host::Types();
  types.Register<IncomeUI>("IncomeUI");
  types.Register<UpgradeButton>("UpgradeButton");
  types.Register<UpgradeUI>("UpgradeUI");
  types.Register<UpgradeStation>("UpgradeStation");
  types.Register<FillUpTilesButton>("FillUpTilesButton");
  types.Register<BonusButton>("BonusButton");
}
