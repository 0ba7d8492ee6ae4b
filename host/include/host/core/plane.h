#pragma once
// Infinite planes: the points p with Dot(normal, p) + distance == 0.
#include "host/core/mathf.h"
#include "host/core/ray.h"
#include "host/core/vector3.h"

namespace host {

struct Plane {
  Vector3 normal = Vector3::Up();  // Unit length.
  float distance = 0.0f;           // Signed distance from the plane to the origin along normal.

  constexpr Plane() = default;
  // Plane through `point` facing `normal` (normalised here).
  Plane(const Vector3& normal0, const Vector3& point)
      : normal(normal0.Normalized()), distance(-Vector3::Dot(normal, point)) {}
  // Plane with the given normal (normalised here) and distance term.
  Plane(const Vector3& normal0, float distance0)
      : normal(normal0.Normalized()), distance(distance0) {}
  // Plane through three points; normal = Normalized(Cross(b - a, c - a)).
  Plane(const Vector3& a, const Vector3& b, const Vector3& c)
      : normal(Vector3::Cross(b - a, c - a).Normalized()), distance(-Vector3::Dot(normal, a)) {}

  // Signed distance from the plane to p; positive on the side the normal points to.
  constexpr float GetDistanceToPoint(const Vector3& p) const {
    return Vector3::Dot(normal, p) + distance;
  }
  // True when p is strictly on the side the normal points to.
  constexpr bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
  // True when a and b are on the same side.
  constexpr bool SameSide(const Vector3& a, const Vector3& b) const {
    return GetSide(a) == GetSide(b);
  }
  // Foot of the perpendicular from p.
  constexpr Vector3 ClosestPointOnPlane(const Vector3& p) const {
    return p - normal * GetDistanceToPoint(p);
  }
  // The same plane facing the other way.
  constexpr Plane Flipped() const {
    Plane r;
    r.normal = -normal;
    r.distance = -distance;
    return r;
  }

  // Intersects the ray with the plane. enter is the distance along the ray to the crossing:
  // returns true when that is ahead of the origin (enter > 0). A crossing behind gives false
  // with a negative enter; a ray parallel to the plane gives false with enter = 0.
  bool Raycast(const Ray& ray, float& enter) const {
    const float along = Vector3::Dot(ray.direction, normal);
    const float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    if (Approximately(along, 0.0f)) {
      enter = 0.0f;
      return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
  }
};

}  // namespace host
