#pragma once
// Half-lines for picking and casts.
#include "host/core/vector3.h"

namespace host {

struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::Forward();  // Unit length (zero only if built from zero).

  constexpr Ray() = default;
  // direction is normalised here.
  Ray(const Vector3& origin0, const Vector3& direction0)
      : origin(origin0), direction(direction0.Normalized()) {}

  // The point `distance` units along the ray.
  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace host
