#pragma once
// PolyPath: an ordered list of points (a polyline) in the local space of its scene object: the
// route of patrolling and path-following behaviours, the cross-section of a loft mesh.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/statemachine/nav_actor.h"
#include "host/content/field.h"
#include "host/content/type_registry.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"

namespace Orvane {

class PolyPath : public host::Component, public IWorldRoute {
 public:
  // One point of the path; stored by value.
  struct Point {
    host::Vector3 position;  // local space
    host::Vector3 rotation;  // Euler degrees; kept with the point, read by no run-time operation
  };
  // Points a path takes from content; a longer list fails the load.
  static constexpr std::size_t kMaxPoints = 4096;

  // Design-time setting.
  std::vector<Point> points{Point{{0, 0, 0}, {}}, Point{{0, 0, 1}, {}}};

  // A new list: every point's position in world space (by this object's transform), in order.
  std::vector<host::Vector3> GetWorldPosition() const override;

  static void Describe(host::TypeBuilder<PolyPath>& t);
};

}  // namespace Orvane

namespace host {

// A point in content: {"position": [x, y, z], "rotation": [x, y, z]}, both optional (zero); other
// keys are refused.
template <>
struct FieldTraits<Orvane::PolyPath::Point> {
  static std::string Name() { return "path point"; }
  static Status Read(Orvane::PolyPath::Point& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const Orvane::PolyPath::Point& v);
  static void Copy(Orvane::PolyPath::Point& d, const Orvane::PolyPath::Point& s, const RemapTable&) { d = s; }
};

// The point list, bounded by PolyPath::kMaxPoints where it is read.
template <>
struct FieldTraits<std::vector<Orvane::PolyPath::Point>> {
  static std::string Name() { return "list of path point"; }
  static Status Read(std::vector<Orvane::PolyPath::Point>& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const std::vector<Orvane::PolyPath::Point>& v);
  static void Copy(std::vector<Orvane::PolyPath::Point>& d, const std::vector<Orvane::PolyPath::Point>& s,
                   const RemapTable&) {
    d = s;
  }
};

}  // namespace host
