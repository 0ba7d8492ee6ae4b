#pragma once
// BallJoint: ties its object's Rigidbody to connectedBody at one point, the anchor, as a ball and
// socket: the bodies keep the anchor together and may turn about it within a swing cone (around
// the twist axis) and a twist range (about it). Ragdolls are built of these.
//
// The joint's frame is taken once, from where the two bodies are when it first comes into force
// (the design pose): anchor and axis are in the joint object's local space (scaled). It is in
// force while it is enabled and active, both bodies are in the simulation and at least one of them
// is dynamic (two kinematic bodies have nothing to hold each other to); it is rechecked before
// every physics step. Connected bodies do not collide with each other. Changing a field takes
// effect when the joint next comes into force (switch it off and on).
//
// Content: "BallJoint": {"connectedBody": {"object": "Doll/pelvis", "component": "Rigidbody"},
//                        "anchor": [0, 0.2, 0], "axis": [0, 1, 0], "swingLimit": 40, "twistLimit": 20}
#include "host/core/object.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"

namespace host {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct JointState;
}

class BallJoint final : public Component {
 public:
  ~BallJoint() override;

  // Design-time settings.
  Ref<Rigidbody> connectedBody;
  Vector3 anchor{};          // local point of the joint's object
  Vector3 axis{0, 1, 0};     // local twist axis; a zero axis counts as up
  float swingLimit = 45.0f;  // degrees either way off the axis, 0..180
  float twistLimit = 30.0f;  // degrees either way about the axis, 0..180

  // The joint holds the two bodies now (as of the last physics step's check).
  bool inForce() const;

  void Awake() override;
  void OnDestroy() override;

  static void Describe(TypeBuilder<BallJoint>& t);

  // Backend use.
  physics_detail::JointState* state() const { return state_; }

 private:
  PhysicsWorld* physics_ = nullptr;
  physics_detail::JointState* state_ = nullptr;
};

}  // namespace host
