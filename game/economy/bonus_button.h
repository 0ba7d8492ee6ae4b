#pragma once
// BonusButton: the end-of-level offer of a money bonus for a rewarded ad. It counts the money
// earned from each level start (every positive change the counter announces, the bonus payout
// included; spending is ignored), and when the level finishes it shows itself at startScale with
// "+" and the compact bonus, bonusRate × earned. A completed ad pays the bonus as
// moneyPaperCount icons of bonus ÷ moneyPaperCount, plus one icon for the remainder when there is
// one, each starting within moneySpawnRadius pixels of the button, and hides the button. An ad
// refused, skipped or failed pays nothing.
//
// Hidden means scale 0. Its first state is as designed: designed hidden (scale 0), it shows at
// scale 1. The offer also goes at the next level start, taken or not: a button left up under the
// faded-out end screen would take presses meant for the joystick.
//
// It takes the pointer on its own element, on the screen-overlay canvas (its position is in pixels);
// a press while canvas groups above it make it fully transparent is ignored.
#include <cstdint>

#include "framework/ads/rewarded_ad_request.h"
#include "game/economy/income_ui.h"
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"
#include "host/ui/pointer_events.h"
#include "host/ui/text.h"

class BonusButton : public host::Component, public host::IPointerDownHandler, public host::IPointerUpHandler {
 public:
  // Bound of moneyPaperCount: each icon is an object of its own.
  static constexpr std::int32_t kMaxMoneyPapers = 100;

  // Design-time settings.
  float scaleOnClick = 0.0f;         // factor on startScale while pressed
  host::Ref<host::Text> bonusText;   // "+" and the compact bonus
  host::Ref<host::Text> earnedText;  // on the end card: what the level earned, "Earned {compact earned}"
  float bonusRate = 0.0f;            // bonus = bonusRate × earned
  std::int32_t moneyPaperCount = 0;  // icons the bonus is split into, 1..kMaxMoneyPapers
  float moneySpawnRadius = 0.0f;     // pixels around the button where the icons start

  // State.
  std::int32_t earned = 0;                     // money earned since the last level start
  std::int32_t bonus = 0;                      // offered for the finished level
  host::Vector3 startScale{1.0f, 1.0f, 1.0f};  // the shown scale

  // bonusRate × earned truncated toward zero, bounded to 0..the 32-bit maximum (NaN: 0).
  static std::int32_t ComputeBonus(float rate, std::int32_t earnedMoney);

  void OnPointerDown(const host::PointerEventData& e) override;
  void OnPointerUp(const host::PointerEventData& e) override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<BonusButton>& t);

 private:
  void SubscribeToIncome();
  void HandleIncomeChanged(std::int32_t amount);
  void HandleLevelStarted();
  void HandleLevelFinished();
  void HandleRewardedAdCompleted();
  void Hide();

  RewardedAdRequest bonusAd_;
  host::Ref<IncomeUI> income_;  // the counter subscribed to
};
