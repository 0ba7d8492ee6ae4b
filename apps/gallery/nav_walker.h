#pragma once
// The chase corner's glue (scripts/gallery_corners/chase.py).
// NavWalker: a stand-in character for the navigation behaviours: it takes their move vector
// (Orvane::ICharacterMover) and walks its object by the vector's horizontal part × speed world
// units per second every frame, turning to face the way it walks (at most turnSpeed degrees a
// second). NavWaypoints: a route (Orvane::IWorldRoute) whose points are its children's world
// positions, in child order.
#include <vector>

#include "framework/statemachine/nav_actor.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"

namespace host {
template <class T>
class TypeBuilder;
}

namespace gallery {

class NavWalker : public host::Component, public Orvane::ICharacterMover {
 public:
  // Design-time settings.
  float speed = 2.0f;        // world units per second for a move vector of length 1
  float turnSpeed = 540.0f;  // degrees per second

  void SetMoveDirection(const host::Vector3& moveVector) override;
  const host::Vector3& move() const { return move_; }
  void Update() override;

  static void Describe(host::TypeBuilder<NavWalker>& t);

 private:
  host::Vector3 move_;
};

class NavWaypoints : public host::Component, public Orvane::IWorldRoute {
 public:
  static constexpr int kMaxPoints = 64;  // children past this are not points
  std::vector<host::Vector3> GetWorldPosition() const override;
  static void Describe(host::TypeBuilder<NavWaypoints>& /*t*/) {}
};

}  // namespace gallery
