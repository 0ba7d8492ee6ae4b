/*
 * Holds a list of local points, converts them to world space on request, and defines their JSON
 * form. The list reader calls the point reader for each item, and each level puts its place in
 * front of the error, as in "item 2: position: ...". Both readers fill a temporary and assign it
 * last, so a failed read leaves the target unchanged.
 */
#include "framework/geometry/poly_path.h"

#include "host/scene/transform.h"

namespace Orvane {

// Computed afresh on each call, so the result follows the object's current transform. Point
// rotations are not part of it.
std::vector<host::Vector3> PolyPath::GetWorldPosition() const {
  std::vector<host::Vector3> out;
  out.reserve(points.size());
  const host::Transform& t = transform();
  for (const Point& p : points) out.push_back(t.TransformPoint(p.position));
  return out;
}

void PolyPath::Describe(host::TypeBuilder<PolyPath>& t) { t.Field("points", &PolyPath::points); }

}  // namespace Orvane

namespace host {

Status FieldTraits<Orvane::PolyPath::Point>::Read(Orvane::PolyPath::Point& v, const nlohmann::json& j,
                                                  ReadContext& ctx) {
  if (!j.is_object()) {
    return field_detail::Fail("expected a path point {\"position\": [x, y, z], \"rotation\": [x, y, z]}, found " +
                              field_detail::JsonKind(j));
  }
  Orvane::PolyPath::Point read;
  // Walking the keys present, instead of asking for the known ones, is what lets a misspelled key
  // be refused. A key left out keeps the value of a default-built Point.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "position") {
      if (Status s = FieldTraits<Vector3>::Read(read.position, it.value(), ctx); !s) {
        return field_detail::Fail("position: " + s.error().message);
      }
    } else if (it.key() == "rotation") {
      if (Status s = FieldTraits<Vector3>::Read(read.rotation, it.value(), ctx); !s) {
        return field_detail::Fail("rotation: " + s.error().message);
      }
    } else {
      return field_detail::Fail("unknown key '" + it.key() + "'");
    }
  }
  v = read;
  return Status::Ok();
}

nlohmann::json FieldTraits<Orvane::PolyPath::Point>::Write(const Orvane::PolyPath::Point& v) {
  // Each inner pair starts with a string, so the braces build a JSON object, not an array.
  return {{"position", FieldTraits<Vector3>::Write(v.position)}, {"rotation", FieldTraits<Vector3>::Write(v.rotation)}};
}

Status FieldTraits<std::vector<Orvane::PolyPath::Point>>::Read(std::vector<Orvane::PolyPath::Point>& v,
                                                               const nlohmann::json& j, ReadContext& ctx) {
  if (!j.is_array()) return field_detail::Fail("expected a list, found " + field_detail::JsonKind(j));
  // Tested before the list is allocated, since its size comes straight from the content.
  if (j.size() > Orvane::PolyPath::kMaxPoints) {
    return field_detail::Fail("a path holds at most " + std::to_string(Orvane::PolyPath::kMaxPoints) +
                              " points, found " + std::to_string(j.size()));
  }
  std::vector<Orvane::PolyPath::Point> out(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (Status s = FieldTraits<Orvane::PolyPath::Point>::Read(out[i], j[i], ctx); !s) {
      return field_detail::Fail("item " + std::to_string(i) + ": " + s.error().message);
    }
  }
  v = std::move(out);
  return Status::Ok();
}

nlohmann::json FieldTraits<std::vector<Orvane::PolyPath::Point>>::Write(const std::vector<Orvane::PolyPath::Point>& v) {
  // Starts as an explicit array so that an empty path is written as []. A default json value would
  // stay null, which Read refuses.
  nlohmann::json a = nlohmann::json::array();
  for (const auto& p : v) a.push_back(FieldTraits<Orvane::PolyPath::Point>::Write(p));
  return a;
}

}  // namespace host
