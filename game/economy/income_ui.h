#pragma once
// IncomeUI: the player's money counter on the HUD. Earnings fly in as money icons and are
// credited when their icon lands; spending is immediate and refused when the counter falls short.
//
// The counter sits on the HUD's screen-overlay canvas, where an element's world position is its
// screen position in pixels: each earning flies a copy of moneyIcon from the earning's screen
// point (a sibling of the counter, last among them) to where moneyIcon is, over kFlightSeconds of
// scaled time. On landing the copy is put away (inactive) and the amount is added and shown. The
// copies are kept and flown again, so only more earnings in flight at once than ever before
// clone the icon; the counter's destruction takes the idle copies with it. kWarmIcons copies are
// made at Start, idle, so that steady play clones none. Until then it has
// only been announced through OnIncomeChanged: it is neither shown, nor counted, nor spendable.
//
// The save record, though, holds the counter plus the money in flight from the moment a flight
// starts: the cell that paid it is in the record as stamped at once, and a quit or kill mid-flight
// must not leave that cell stamped and unpaid for good.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/core/object.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"
#include "host/scene/game_object.h"
#include "host/ui/text.h"

class IncomeUI : public host::Component {
 public:
  static constexpr float kFlightSeconds = 1.0f;
  // Idle copies of the icon made at Start: more than the flights at once of a level's busiest
  // stretch (all stampers bought, one flight a cell for kFlightSeconds; the third level's rig
  // has more than 32 in the air at once).
  static constexpr std::size_t kWarmIcons = 64;

  // The process-wide counter: the last one created; nullptr once it is destroyed.
  static IncomeUI* Instance();

  // Raised with the change (not the total) at every earning (when it starts to fly) and spend.
  host::Event<std::int32_t> OnIncomeChanged;

  // Design-time settings.
  std::int32_t startingIncome = 0;        // the least the counter starts with
  host::Ref<host::GameObject> moneyIcon;  // the HUD's money icon: template and target of the flights

  // The money shown and spendable; earnings still in flight are not in it (the save record's are).
  std::int32_t CurrentIncome() const;
  // Earns `amount` at a world point (converted to the screen through the main camera).
  void SpawnMoney(host::Vector3 worldPoint, std::int32_t amount);
  // Earns `amount` at a screen point in pixels (z ignored).
  void SpawnMoneyOnScreen(host::Vector3 screenPoint, std::int32_t amount);
  // Takes `amount` if the counter covers it; false (and nothing changes) otherwise, and for a
  // negative amount (logged).
  bool SpendMoney(std::int32_t amount);

  // The text widget that shows the counter (the first one on this object or below it).
  host::Text* incomeText() const { return incomeText_.Get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<IncomeUI>& t);

 private:
  void ChangeIncome(std::int32_t change);
  void UpdateUI(std::int32_t change);
  // Starts one flight from `screenPoint` (pixels) to the icon; credits `amount` on landing.
  void Fly(host::Vector3 screenPoint, std::int32_t amount);
  // An idle copy of the icon, placed at `start`, active and last among its siblings; nullptr when none is idle.
  host::GameObject* TakeIdleIcon(host::Vector3 start);
  // Fills the idle copies up to kWarmIcons and makes room for as many flights' tweens.
  void WarmIconPool();
  // Puts the counter plus the money in flight into the save record.
  void SaveTotal();

  static host::Ref<IncomeUI> instance_;

  std::int32_t currentIncome_ = 0;
  std::int64_t inFlight_ = 0;  // announced, not landed yet
  host::Ref<host::Text> incomeText_;
  std::vector<host::Ref<host::GameObject>> idleIcons_;  // landed copies of moneyIcon, inactive
};
