/*
 * Offers a rewarded ad at a level's end that pays a share of what the level earned. Income changes
 * add up in earned while the level runs; the finish fixes the bonus from that sum and shows the
 * button, a press asks for the ad, and its completion pays the bonus out as flying money and hides
 * the button. Visibility is the transform's scale: zero means hidden, startScale means shown. A
 * new level's start resets the sum and hides the button again.
 */
#include "game/economy/bonus_button.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/economy/income_ui.h"
#include "game/economy/number_rounding_helper.h"
#include "game/flow/level.h"
#include "host/core/log.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"
#include "host/ui/canvas_group.h"

void BonusButton::Describe(host::TypeBuilder<BonusButton>& t) {
  t.Field("scaleOnClick", &BonusButton::scaleOnClick);
  t.Field("bonusText", &BonusButton::bonusText);
  t.Field("earnedText", &BonusButton::earnedText);
  t.Field("bonusRate", &BonusButton::bonusRate);
  t.Field("moneyPaperCount", &BonusButton::moneyPaperCount);
  t.Field("moneySpawnRadius", &BonusButton::moneySpawnRadius);
}

// The fraction is cut off: rate 0.5 on 25 earned gives 12.5, so 12. NaN is tested by name because
// it fails both comparisons and would reach the cast, which is undefined for it.
std::int32_t BonusButton::ComputeBonus(float rate, std::int32_t earnedMoney) {
  const float product = rate * static_cast<float>(earnedMoney);
  if (std::isnan(product) || product <= 0.0f) return 0;
  // 2^31 is the first float beyond the int range; converting it or more is undefined.
  if (product >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(product);
}

void BonusButton::Awake() {
  if (moneyPaperCount < 1 || moneyPaperCount > kMaxMoneyPapers) {
    const std::int32_t bounded = std::clamp(moneyPaperCount, 1, kMaxMoneyPapers);
    host::Log::Warning("bonus.paper_count: BonusButton '{}' has moneyPaperCount {}; using {} (1..{})",
                       gameObject().name(), moneyPaperCount, bounded, kMaxMoneyPapers);
    moneyPaperCount = bounded;
  }
  Level::OnStarted.Subscribe(this, &BonusButton::HandleLevelStarted);
  Level::OnFinished.Subscribe(this, &BonusButton::HandleLevelFinished);
  SubscribeToIncome();
  // Kept because Hide overwrites the scale. A button saved in the scene at zero scale gets 1
  // instead, or showing it would leave it invisible.
  const host::Vector3 designed = transform().localScale();
  startScale = designed.SqrMagnitude() > 0.0f ? designed : host::Vector3{1.0f, 1.0f, 1.0f};
}

// The counter normally wakes first (it is created earlier in the scene); a counter that wakes
// later is taken here, before the first frame.
void BonusButton::Start() {
  // Awake has already tried; trying again only while income_ is empty keeps the handler from being
  // subscribed twice.
  if (!income_) SubscribeToIncome();
  if (!income_) {
    host::Log::Warning("bonus.no_income: BonusButton '{}' found no IncomeUI; it counts no earnings",
                       gameObject().name());
  }
}

void BonusButton::SubscribeToIncome() {
  IncomeUI* income = IncomeUI::Instance();
  if (income == nullptr) return;
  income->OnIncomeChanged.Subscribe(this, &BonusButton::HandleIncomeChanged);
  income_ = income;
}

void BonusButton::OnDestroy() {
  // The ad's completion callback captures this, so it is dropped before the object goes away.
  bonusAd_.Drop();
  Level::OnStarted.Unsubscribe(this, &BonusButton::HandleLevelStarted);
  Level::OnFinished.Unsubscribe(this, &BonusButton::HandleLevelFinished);
  if (IncomeUI* income = income_.Get()) {
    income->OnIncomeChanged.Unsubscribe(this, &BonusButton::HandleIncomeChanged);
  }
}

void BonusButton::HandleIncomeChanged(std::int32_t amount) {
  // Spending does not reduce the sum: earning 100 and then paying 40 leaves earned at 100.
  if (amount <= 0) return;
  // Added in 64 bits and capped, so a very large sum stays at the int maximum instead of
  // overflowing.
  earned = static_cast<std::int32_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(earned) + amount, std::numeric_limits<std::int32_t>::max()));
}

void BonusButton::HandleLevelStarted() {
  earned = 0;
  bonusAd_.Drop();
  Hide();
}

void BonusButton::HandleLevelFinished() {
  // Fixed at the finish; the ad pays this stored amount even if more income arrives before it
  // ends.
  bonus = ComputeBonus(bonusRate, earned);
  if (host::Text* text = bonusText.Get()) text->text = "+" + NumberRoundingHelper::RoundedNumberText(bonus);
  if (host::Text* text = earnedText.Get()) text->text = "Earned " + NumberRoundingHelper::RoundedNumberText(earned);
  transform().SetLocalScale(startScale);
}

void BonusButton::OnPointerDown(const host::PointerEventData& /*e*/) {
  // Shown at the finish under an end screen that fades in a second later: a button nobody can see
  // yet asks for no ad.
  if (host::CanvasGroup::EffectiveAlpha(gameObject()) <= 0.0f) return;
  transform().SetLocalScale(startScale * scaleOnClick);
  bonusAd_.Show(GameAnalyticsCustomEvents::RewardedAdType::BonusMoney, *this, [this] { HandleRewardedAdCompleted(); });
}

void BonusButton::OnPointerUp(const host::PointerEventData& /*e*/) {
  // Paid and hidden while pressed (an ad that ends before the release) stays hidden.
  if (transform().localScale().SqrMagnitude() > 0.0f) transform().SetLocalScale(startScale);
}

void BonusButton::HandleRewardedAdCompleted() {
  IncomeUI* income = IncomeUI::Instance();
  if (income == nullptr) {
    host::Log::Warning("bonus.no_income: BonusButton '{}' has no IncomeUI to pay {} into", gameObject().name(), bonus);
  } else {
    // Bounded again at the point of use, since the field is public and a zero would divide by zero
    // below.
    const std::int32_t papers = std::clamp(moneyPaperCount, 1, kMaxMoneyPapers);
    const std::int32_t per = bonus / papers;
    const std::int32_t rest = bonus % papers;
    const host::Vector3 at = transform().position();
    host::Random& random = world().random();
    const auto spawn = [&](std::int32_t amount) {
      const host::Vector2 p = random.InsideUnitCircle();
      income->SpawnMoneyOnScreen(at + host::Vector3{p.x, p.y, 0.0f} * moneySpawnRadius, amount);
    };
    // The papers add up to the bonus exactly: 1003 over 10 papers gives ten of 100 and an extra
    // one of 3.
    for (std::int32_t i = 0; i < papers; ++i) spawn(per);
    if (rest > 0) spawn(rest);
  }
  // Also hides when there was no counter to pay into, so the button is not left up after its ad.
  Hide();
}

void BonusButton::Hide() { transform().SetLocalScale({0.0f, 0.0f, 0.0f}); }
