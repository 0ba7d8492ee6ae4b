/*
 * Sells levels of one upgrade, for money or for a completed ad. Start derives the save key from
 * the object's name and loads the level; GetCost computes the price from that level whenever it is
 * needed, so no stored price can go stale. Both ways of gaining a level end alike: raise the
 * level, redraw the texts, record the level, then raise OnUpgraded.
 */
#include "game/economy/upgrade_button.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "framework/ads/ads_manager.h"
#include "framework/ads/game_analytics_custom_events.h"
#include "game/audio/sound_manager.h"
#include "game/economy/income_ui.h"
#include "game/economy/number_rounding_helper.h"
#include "game/persistence/data_saver.h"
#include "host/core/log.h"
#include "host/core/vector3.h"

namespace {

constexpr std::int32_t kMaxCost = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinCost = std::numeric_limits<std::int32_t>::min();

void PlayUpgradeSound() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayUpgradeSound();
}

void ScaleTo(const host::Ref<host::RectTransform>& button, float scale) {
  if (host::RectTransform* rt = button.Get()) rt->transform().SetLocalScale({scale, scale, scale});
}

}  // namespace

void UpgradeButton::Describe(host::TypeBuilder<UpgradeButton>& t) {
  t.Field("levelText", &UpgradeButton::levelText);
  t.Field("startCost", &UpgradeButton::startCost);
  t.Field("costEvaluationType", &UpgradeButton::costEvaluationType);
  t.Field("compoundRate", &UpgradeButton::compoundRate);
  t.Field("costText", &UpgradeButton::costText);
  t.Field("background", &UpgradeButton::background);
  t.Field("enableColor", &UpgradeButton::enableColor);
  t.Field("disableColor", &UpgradeButton::disableColor);
  t.Field("scaleOnClicked", &UpgradeButton::scaleOnClicked);
  t.Field("buyButton", &UpgradeButton::buyButton);
  t.Field("freeButton", &UpgradeButton::freeButton);
  t.Call("BuyButtonClicked", &UpgradeButton::BuyButtonClicked);
  t.Call("BuyButtonReleased", &UpgradeButton::BuyButtonReleased);
  t.Call("FreeButtonClicked", &UpgradeButton::FreeButtonClicked);
  t.Call("FreeButtonReleased", &UpgradeButton::FreeButtonReleased);
  t.Order(kExecutionOrder);
}

std::int32_t UpgradeButton::GetCost() const {
  // With startCost 100 and compoundRate 0.5, level 1 costs 100 (the growth factor is 1) and level
  // 4 costs 100 × 3.375 = 337.5, truncated to 337.
  if (costEvaluationType == CostEvaluationType::Compound) {
    // The level comes from the save file as stored: the lowest int minus one would overflow.
    const float growth = std::pow(1.0f + compoundRate, static_cast<float>(currentLevel) - 1.0f);
    const float cost = static_cast<float>(startCost) * growth;
    if (std::isnan(cost)) return 0;  // 0 × infinity: nothing to pay
    // 2^31 is the first float beyond the int range; converting it or more is undefined.
    if (cost >= 2147483648.0f) return kMaxCost;
    // Strictly less: -2^31 itself is an exact float and fits the int, so the cast below can take
    // it.
    if (cost < -2147483648.0f) return kMinCost;
    return static_cast<std::int32_t>(cost);
  }
  // Multiplied in 64 bits, where two 32-bit factors cannot overflow; startCost 100 at level 3
  // gives 300.
  const std::int64_t cost = static_cast<std::int64_t>(startCost) * currentLevel;
  if (cost > kMaxCost) return kMaxCost;
  if (cost < kMinCost) return kMinCost;
  return static_cast<std::int32_t>(cost);
}

void UpgradeButton::Start() {
  const std::string& name = gameObject().name();
  // Cuts at the first "Button", so anything after it is dropped too. The result is the save key:
  // two objects with the same prefix share one saved level, and renaming an object detaches it
  // from its record.
  const std::size_t at = name.find("Button");
  if (at == std::string::npos) {
    host::Log::Warning("upgrade.bad_name: UpgradeButton on '{}' lacks \"Button\" in its name; using the whole name",
                       name);
    upgradeName = name;
  } else {
    upgradeName = name.substr(0, at);
  }
  if (const DataSaver* saver = DataSaver::Instance()) currentLevel = saver->GetUpgradeLevel(upgradeName);
  RefreshTexts();
}

// Polled each frame because OnIncomeChanged is raised when an earning starts to fly, while
// CurrentIncome grows only when it lands.
void UpgradeButton::Update() { CheckAffordability(); }

void UpgradeButton::OnDestroy() { freeUpgradeAd_.Drop(); }

void UpgradeButton::CheckAffordability() {
  const IncomeUI* income = IncomeUI::Instance();
  // Without a counter the money reads as 0, so just a cost of 0 or less counts as affordable.
  enoughMoney = (income != nullptr ? income->CurrentIncome() : 0) >= GetCost();
  if (host::Image* image = background.Get()) image->color = enoughMoney ? enableColor : disableColor;
}

void UpgradeButton::RefreshTexts() {
  if (host::Text* text = levelText.Get()) text->text = "Lv. " + std::to_string(currentLevel);
  if (host::Text* text = costText.Get()) text->text = NumberRoundingHelper::RoundedNumberText(GetCost());
}

void UpgradeButton::RecordLevel() {
  if (DataSaver* saver = DataSaver::Instance()) saver->SaveUpgrade(upgradeName, currentLevel);
}

void UpgradeButton::BuyButtonClicked() {
  if (!clickable) return;
  // Cleared before the checks, so a refused press also needs BuyButtonReleased before the next one
  // is considered.
  clickable = false;
  // Money may have been spent since the last Update, so the flag is brought up to date before it
  // decides the purchase.
  CheckAffordability();
  // At the highest int the increment below would overflow, so the press ends here before any money
  // is taken.
  if (!enoughMoney || currentLevel == std::numeric_limits<std::int32_t>::max()) return;
  // Read before the level rises, since GetCost depends on it: Simple with startCost 100 at level 3
  // charges 300, and the text then shows 400.
  const std::int32_t cost = GetCost();
  if (IncomeUI* income = IncomeUI::Instance()) {
    // Covered by the check above; a refusal here would mean an upgrade without payment.
    if (!income->SpendMoney(cost)) return;
  }
  ++purchasesTotal_;
  moneySpentTotal_ += cost;
  PlayUpgradeSound();
  ScaleTo(buyButton, scaleOnClicked);
  // Raised ahead of the calls below, which show, save and report the new level; OnUpgraded comes
  // last, so listeners calling GetCurrentLevel() get it too.
  ++currentLevel;
  RefreshTexts();
  RecordLevel();
  GameAnalyticsCustomEvents::SendUpgradeEvent(upgradeName, currentLevel);
  OnUpgraded.Raise();
}

void UpgradeButton::BuyButtonReleased() {
  ScaleTo(buyButton, 1.0f);
  clickable = true;
}

void UpgradeButton::FreeButtonClicked() {
  // A press while an earlier ad is still open asks again (that ad may never report back) but
  // keeps the one pending request, so one completion grants one level.
  freeUpgradeAd_.Show(GameAnalyticsCustomEvents::RewardedAdType::Upgrade, *this,
                      [this] { HandleRewardedAdCompleted(); });
  ScaleTo(freeButton, scaleOnClicked);
}

void UpgradeButton::FreeButtonReleased() { ScaleTo(freeButton, 1.0f); }

void UpgradeButton::HandleRewardedAdCompleted() {
  // The player paid with the ad: nothing is charged on this path.
  PlayUpgradeSound();
  if (currentLevel == std::numeric_limits<std::int32_t>::max()) return;
  ++currentLevel;
  RefreshTexts();
  RecordLevel();
  // Raised after the level is stored, the same order as in a paid purchase.
  OnUpgraded.Raise();
}
