#pragma once
// The state machine corner's actor: three behaviours of a component state machine (Idle, Wander,
// Wait, each left after a WaitTrigger). Every behaviour tints the actor's body with its state's
// colour when its state is entered and moves a marker over its tile of the corner's legend, so
// the current state reads from above.
#include "framework/statemachine/state_behaviour.h"
#include "host/content/type_registry.h"
#include "host/core/color.h"
#include "host/core/vector2.h"
#include "host/core/vector3.h"
#include "host/render/renderer.h"
#include "host/scene/transform.h"

namespace gallery {

// What the three share: the colour shown while the state is current.
class ActorBehaviour : public Orvane::StateBehaviour {
 public:
  // Design-time settings.
  host::Ref<host::Renderer> body;  // tinted with `color` (its own material instance)
  host::Color color = host::Color::White();
  host::Ref<host::Transform> marker;  // moved above markerSpot when the state is entered
  host::Ref<host::Transform> markerSpot;

  void OnBehaviourEnable() override;

  static void Describe(host::TypeBuilder<ActorBehaviour>& t);
};

// Idle: turns on the spot.
class IdleBehaviour : public ActorBehaviour {
 public:
  float turnSpeed = 90.0f;  // degrees per second, about the vertical axis

  void UpdateBehaviour() override;

  static void Describe(host::TypeBuilder<IdleBehaviour>& t);
};

// Wander: walks towards random points inside an area around `centre`, facing where it goes, and
// picks the next point on arrival.
class WanderBehaviour : public ActorBehaviour {
 public:
  host::Vector3 centre;             // world space; the walk stays at this height
  host::Vector2 size{12.0f, 8.0f};  // extent of the area along x and z (world units)
  float speed = 2.0f;               // world units per second

  const host::Vector3& target() const { return target_; }

  void OnBehaviourEnable() override;
  void UpdateBehaviour() override;

  static void Describe(host::TypeBuilder<WanderBehaviour>& t);

 private:
  void PickTarget();
  host::Vector3 target_;
};

// Wait: the body bobs up and down in place; it settles back when the state is left.
class BobBehaviour : public ActorBehaviour {
 public:
  float height = 0.25f;  // world units above the body's rest height
  float rate = 3.0f;     // bobs per second

  void OnBehaviourEnable() override;
  void OnBehaviourDisable() override;
  void UpdateBehaviour() override;

  static void Describe(host::TypeBuilder<BobBehaviour>& t);

 private:
  float phase_ = 0.0f;  // seconds since the state was entered
  float restY_ = 0.0f;  // the body's local height on entering
};

}  // namespace gallery
