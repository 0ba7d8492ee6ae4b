#pragma once
// PhysicsDebugDraw: the sink the physics world draws collider outlines into (world-space lines).
// A renderer implements it and calls PhysicsWorld::DrawColliders once per frame when wanted.
#include "host/core/color.h"
#include "host/core/vector3.h"

namespace host {

class PhysicsDebugDraw {
 public:
  virtual ~PhysicsDebugDraw() = default;
  // One line segment in world space.
  virtual void DrawLine(const Vector3& from, const Vector3& to, const Color& color) = 0;
};

}  // namespace host
