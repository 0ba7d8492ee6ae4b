#pragma once
// UpgradeButton: one upgrade on the upgrade panel. Its level starts at 1, is kept in the save
// record under upgradeName, and rises by one per purchase (buy button, paid with money) or per
// completed rewarded ad (free button, not charged). The stamp heads, magazine and vehicle read the
// level before their first frame and follow OnUpgraded.
//
// Execution order kExecutionOrder runs its Start (which reads the saved level) before the Start
// of every component that reads GetCurrentLevel() there.
//
// The scene object's name is the upgrade's name followed by "Button" ("SpeedButton" → "Speed").
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/ads/rewarded_ad_request.h"
#include "host/content/field.h"
#include "host/content/type_registry.h"
#include "host/core/color.h"
#include "host/core/event.h"
#include "host/scene/component.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/text.h"

class UpgradeButton : public host::Component {
 public:
  enum class CostEvaluationType : std::int32_t { Simple = 0, Compound = 1 };

  // Well before the default order 0 of the parts that read upgrade levels in Start.
  static constexpr int kExecutionOrder = -100;

  // Raised after every level gained, bought or granted by an ad.
  host::Event<> OnUpgraded;

  // Design-time settings.
  host::Ref<host::Text> levelText;  // "Lv. {level}"
  std::int32_t startCost = 0;       // cost of the first purchase
  CostEvaluationType costEvaluationType = CostEvaluationType::Simple;
  float compoundRate = 0.0f;          // Compound: growth per level (0.2 = +20 %)
  host::Ref<host::Text> costText;     // cost of the next level, compact
  host::Ref<host::Image> background;  // tinted by affordability
  host::Color enableColor = host::Color::White();
  host::Color disableColor = host::Color::White();
  float scaleOnClicked = 0.0f;  // uniform scale of a pressed button
  host::Ref<host::RectTransform> buyButton;
  host::Ref<host::RectTransform> freeButton;

  // State.
  std::int32_t currentLevel = 1;
  bool clickable = true;  // false from an accepted buy press until its release
  bool enoughMoney = false;
  std::string upgradeName;

  std::int32_t GetCurrentLevel() const { return currentLevel; }
  // Cost of the next level: Simple startCost × level; Compound startCost × (1 + compoundRate)^(level − 1)
  // in single precision, truncated. Clamped to the 32-bit range.
  std::int32_t GetCost() const;
  // Levels bought with money, and the money they cost, by every button of this process; for run
  // figures (free upgrades are in neither).
  static std::int64_t PurchasesTotal() { return purchasesTotal_; }
  static std::int64_t MoneySpentTotal() { return moneySpentTotal_; }
  // True while a free upgrade waits for its rewarded ad to end.
  bool isWaitingForAd() const { return freeUpgradeAd_.pending(); }

  // Pointer down / up on the buy and the free button (bound by name in content).
  void BuyButtonClicked();
  void BuyButtonReleased();
  void FreeButtonClicked();
  void FreeButtonReleased();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<UpgradeButton>& t);

 private:
  void CheckAffordability();
  void RefreshTexts();
  void RecordLevel();
  void HandleRewardedAdCompleted();

  static inline std::int64_t purchasesTotal_ = 0;
  static inline std::int64_t moneySpentTotal_ = 0;
  RewardedAdRequest freeUpgradeAd_;
};

namespace host {
template <>
struct EnumNames<UpgradeButton::CostEvaluationType> {
  static std::vector<std::pair<const char*, int>> Get() { return {{"Simple", 0}, {"Compound", 1}}; }
};
}  // namespace host
