/*
 * Fills a slider from the straight-line distance between the vehicle and a goal, and adds two
 * small helpers that end an object's display or life. Awake resolves the slider and the vehicle,
 * subscribes to the level's events and takes a first measurement; from then on Update turns the
 * current distance into a fill. The finish handler and OnDestroy both go through Unsubscribe.
 */
#include "game/vehicle/bonus_progress.h"

#include <algorithm>

#include "game/flow/level.h"
#include "host/core/log.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"
#include "host/ui/slider.h"

void BonusProgress::Awake() {
  Level::OnStarted.Subscribe(this, &BonusProgress::HandleLevelStarted);
  Level::OnFinished.Subscribe(this, &BonusProgress::HandleLevelFinished);
  subscribed_ = true;
  slider = GetComponent<host::Slider>();
  if (!slider) host::Log::Warning("bonus.no_slider: '{}' has no Slider to fill", gameObject().name());
  if (host::GameObject* vehicle = world().FindWithTag("Player")) player = &vehicle->transform();
  if (!player) host::Log::Warning("bonus.no_player: '{}' finds no object tagged Player", gameObject().name());
  if (!destination) host::Log::Warning("bonus.no_destination: '{}' has no destination", gameObject().name());
  MeasureFromVehicle();
}

// With either end missing, maxDistance keeps its previous value; Progress then reads 0 by its own
// check.
void BonusProgress::MeasureFromVehicle() {
  const host::Transform* vehicle = player.Get();
  const host::Transform* goal = destination.Get();
  if (vehicle == nullptr || goal == nullptr) return;
  maxDistance = (goal->position() - vehicle->position()).Magnitude();
}

float BonusProgress::Progress() const {
  const host::Transform* vehicle = player.Get();
  const host::Transform* goal = destination.Get();
  if (vehicle == nullptr || goal == nullptr) return 0.0f;
  const float distance = (goal->position() - vehicle->position()).Magnitude();
  // Keeps a near-zero maxDistance out of the division below.
  if (maxDistance < kMinDistance) return distance < kMinDistance ? 1.0f : 0.0f;
  // With maxDistance 200, a distance of 50 gives 1 - 0.25 = 0.75; driving away to 250 gives -0.25,
  // which the clamp turns into 0.
  return std::clamp(1.0f - distance / maxDistance, 0.0f, 1.0f);
}

void BonusProgress::Update() {
  if (host::Slider* s = slider.Get()) s->SetValue(Progress());
}

void BonusProgress::HandleLevelStarted() { MeasureFromVehicle(); }

void BonusProgress::HandleLevelFinished() {
  // From here a further start cannot measure again and a further finish cannot restart the shrink.
  Unsubscribe();
  hideTween_.Kill();
  hideTween_ = world().tweens().Scale(transform(), {0.0f, 0.0f, 0.0f}, kHideSeconds);
}

void BonusProgress::Unsubscribe() {
  // The flag makes a second call harmless, as when the object is destroyed after the finish has
  // already unsubscribed it.
  if (!subscribed_) return;
  subscribed_ = false;
  Level::OnStarted.Unsubscribe(this, &BonusProgress::HandleLevelStarted);
  Level::OnFinished.Unsubscribe(this, &BonusProgress::HandleLevelFinished);
}

void BonusProgress::OnDestroy() {
  hideTween_.Kill();
  Unsubscribe();
}

void BonusProgress::Describe(host::TypeBuilder<BonusProgress>& t) {
  t.Field("destination", &BonusProgress::destination);
}

// The delayed call goes by name, so this string has to match the one registered in Describe.
void BonusMessage::Awake() { Invoke("Hide", kShowSeconds); }

void BonusMessage::Hide() { gameObject().SetActive(false); }

void BonusMessage::Describe(host::TypeBuilder<BonusMessage>& t) { t.Call("Hide", &BonusMessage::Hide); }

void DestroyParentOnDestroy::DestroySelfAndParent() {
  if (host::Transform* parent = transform().parent()) {
    world().Destroy(&parent->gameObject());
  } else {
    world().Destroy(&gameObject());
  }
}

void DestroyParentOnDestroy::OnDestroy() {
  // A parent already on its way out (its destruction reached this child) is not asked twice.
  if (host::Transform* parent = transform().parent()) world().Destroy(&parent->gameObject());
}

void DestroyParentOnDestroy::Describe(host::TypeBuilder<DestroyParentOnDestroy>& t) {
  t.Call("DestroySelfAndParent", &DestroyParentOnDestroy::DestroySelfAndParent);
}
