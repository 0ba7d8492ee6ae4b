#pragma once
// FillUpTilesButton: the HUD's rewarded refill. It pops up (scale 1) when the vehicle's magazine
// runs empty, stays at most autoHideDelay seconds of scaled time, and goes (scale 0) as soon as
// tiles arrive; it comes back only once the magazine has held tiles and emptied again. A press
// asks for a rewarded ad; a completed one fills the magazine to its capacity and then doubles the
// count (Refill, then DoubleUp). An ad refused, skipped or failed grants nothing.
//
// It takes the pointer on its own element. Its first state, before the routine acts, is as
// designed (normally scale 0).
#include "framework/ads/rewarded_ad_request.h"
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"
#include "host/ui/pointer_events.h"

class TilesStorage;

class FillUpTilesButton : public host::Component, public host::IPointerDownHandler, public host::IPointerUpHandler {
 public:
  // Design-time settings.
  float scaleOnClick = 0.0f;             // uniform scale while pressed
  host::Ref<TilesStorage> tilesStorage;  // the vehicle's magazine
  float autoHideDelay = 0.0f;            // longest time up, seconds of scaled time

  // State.
  float timer = -1.0f;  // seconds left before the button hides itself

  // Whether it is up now: shown by its routine and not hidden since.
  bool isShown() const { return up_; }
  // A press's ad was shown and has not completed or closed yet.
  bool isWaitingForAd() const { return refillAd_.pending(); }

  void OnPointerDown(const host::PointerEventData& e) override;
  void OnPointerUp(const host::PointerEventData& e) override;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<FillUpTilesButton>& t);

 private:
  host::Routine CRPopUp();
  void SetScale(float scale);
  int TileCount() const;
  void HandleRewardedAdCompleted();

  RewardedAdRequest refillAd_;
  bool up_ = false;  // the routine has it shown; a release does not bring back a button hidden meanwhile
};
