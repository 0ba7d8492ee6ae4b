#pragma once
// The bonus run's pieces (one small family, one header):
//
// BonusProgress: the slider of a bonus run. It fills from 0 to 1 as the vehicle (the object
// tagged "Player") closes in on `destination`, measured from where the vehicle starts: maxDistance
// is the vehicle's distance to the destination at creation, taken again at the level's start
// (OnStarted, whose earlier subscriber, the vehicle's controller, has just put the vehicle at its
// start). The bar therefore reads 0 at the start wherever the start is. At the level's finish it
// stops listening and shrinks to nothing in 0.5 s.
//
// BonusMessage: hides its object 2 s (scaled time) after its creation, through the delayed call
// "Hide".
//
// BonusPlayerController: a marker with no behaviour.
//
// DestroyParentOnDestroy: when destroyed, destroys its parent's object too (deferred, at the end
// of the frame, like every destruction). DestroySelfAndParent asks for both now.
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/scene/component.h"
#include "host/scene/transform.h"
#include "host/tween/tween.h"

namespace host {
class Slider;
}

class BonusProgress : public host::Component {
 public:
  // Seconds of the shrink at the level's finish.
  static constexpr float kHideSeconds = 0.5f;
  // World units under which a run counts as having no length (the vehicle starts at the goal).
  static constexpr float kMinDistance = 1e-4f;

  // Design-time setting: the end point of the run.
  host::Ref<host::Transform> destination;

  // State.
  host::Ref<host::Slider> slider;     // on its own object
  host::Ref<host::Transform> player;  // the object tagged "Player"
  float maxDistance = 0.0f;           // world units from the vehicle's start to the destination

  // 0 at maxDistance or farther, 1 at the destination. A run without length reads 1 at the
  // destination and 0 anywhere else.
  float Progress() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<BonusProgress>& t);

 private:
  // Fixes maxDistance from where the vehicle is now.
  void MeasureFromVehicle();
  void HandleLevelStarted();
  void HandleLevelFinished();
  void Unsubscribe();

  bool subscribed_ = false;
  host::TweenHandle hideTween_;
};

class BonusMessage : public host::Component {
 public:
  // Seconds of scaled time the message shows.
  static constexpr float kShowSeconds = 2.0f;

  void Awake() override;
  // Deactivates the message's object.
  void Hide();

  static void Describe(host::TypeBuilder<BonusMessage>& t);
};

class BonusPlayerController : public host::Component {
 public:
  static void Describe(host::TypeBuilder<BonusPlayerController>& /*t*/) {}
};

class DestroyParentOnDestroy : public host::Component {
 public:
  // Destroys the parent's object, and with it this one (deferred to the end of the frame).
  void DestroySelfAndParent();

  void OnDestroy() override;

  static void Describe(host::TypeBuilder<DestroyParentOnDestroy>& t);
};
