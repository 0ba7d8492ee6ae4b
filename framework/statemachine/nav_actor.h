#pragma once
// What the navigation behaviours (Chasing, Idle, Patrol) need of the scene: a body that takes a
// move vector and a route of points. The character controller of a scene implements
// ICharacterMover; a route component implements IWorldRoute. Behaviours find them by interface on
// the component their design-time setting names.
#include <vector>

#include "host/core/vector3.h"

namespace Orvane {

class ICharacterMover {
 public:
  virtual ~ICharacterMover() = default;
  // The desired movement: direction times strength (world axes); the mover keeps its horizontal part.
  virtual void SetMoveDirection(const host::Vector3& moveVector) = 0;
};

class IWorldRoute {
 public:
  virtual ~IWorldRoute() = default;
  // The route's points in world space, in order.
  virtual std::vector<host::Vector3> GetWorldPosition() const = 0;
};

}  // namespace Orvane
