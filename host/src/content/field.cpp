/*
 * Turns JSON values into typed field values and refuses what does not fit, with a content.field
 * error saying what was expected. Each Read assigns v last, once its checks have passed, so a
 * failed read leaves the old value in place. The messages do not name the field; a caller such as
 * StructReader puts the key in front. ReadFloats handles the fixed-length number lists for
 * quaternions and colours.
 */
#include "host/content/field.h"

namespace host {
namespace field_detail {

Status Fail(std::string message) { return Status::Fail("content.field", std::move(message)); }

std::string JsonKind(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "bool";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "integer";
    case nlohmann::json::value_t::number_float:
      return "number";
    case nlohmann::json::value_t::string:
      return "string";
    case nlohmann::json::value_t::array:
      return "list";
    case nlohmann::json::value_t::object:
      return "object";
    // Binary and discarded values end up here.
    default:
      return "value";
  }
}

// Writes out[i] as it goes, so a bad item leaves the earlier ones written; the callers in this
// file pass a local array and use it only on success.
Status ReadFloats(const nlohmann::json& j, float* out, int count, const char* what) {
  if (!j.is_array() || static_cast<int>(j.size()) != count) {
    return Fail(std::string("expected ") + what + ", found " + JsonKind(j));
  }
  for (int i = 0; i < count; ++i) {
    const auto& e = j[static_cast<std::size_t>(i)];
    if (!e.is_number()) return Fail(std::string("expected ") + what + ": item " + std::to_string(i) + " is not a number");
    // Read as double so the range can be tested before narrowing: 1e39 is finite here but beyond
    // float, and converting it would be undefined.
    const double d = e.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
      return Fail(std::string("expected ") + what + ": item " + std::to_string(i) + " is out of range");
    }
    out[i] = static_cast<float>(d);
  }
  return Status::Ok();
}

}  // namespace field_detail

Status FieldTraits<int>::Read(int& v, const nlohmann::json& j, ReadContext&) {
  if (!j.is_number_integer()) return field_detail::Fail("expected int, found " + field_detail::JsonKind(j));
  // Tested as unsigned first: 18446744073709551615 would turn into -1 as int64_t and slip through
  // the range check below.
  if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
    return field_detail::Fail("int out of 32-bit range");
  }
  const auto raw = j.get<std::int64_t>();
  if (raw < std::numeric_limits<int>::min() || raw > std::numeric_limits<int>::max()) {
    return field_detail::Fail("int out of 32-bit range");
  }
  v = static_cast<int>(raw);
  return Status::Ok();
}

Status FieldTraits<float>::Read(float& v, const nlohmann::json& j, ReadContext&) {
  if (!j.is_number()) return field_detail::Fail("expected float, found " + field_detail::JsonKind(j));
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
    return field_detail::Fail("float out of range");
  }
  v = static_cast<float>(d);
  return Status::Ok();
}

Status FieldTraits<Vector3Int>::Read(Vector3Int& v, const nlohmann::json& j, ReadContext& ctx) {
  if (!j.is_array() || j.size() != 3) return field_detail::Fail("expected Vector3Int [x, y, z], found " + field_detail::JsonKind(j));
  int c[3];
  for (std::size_t i = 0; i < 3; ++i) {
    Status s = FieldTraits<int>::Read(c[i], j[i], ctx);
    if (!s) return s;
  }
  v = Vector3Int{c[0], c[1], c[2]};
  return Status::Ok();
}

Status FieldTraits<Quaternion>::Read(Quaternion& v, const nlohmann::json& j, ReadContext&) {
  if (j.is_object()) {
    float q[4];
    const char* keys[4] = {"x", "y", "z", "w"};
    // Exactly four members, with all four keys found below, leave no room for an unknown one.
    if (j.size() != 4) return field_detail::Fail("expected quaternion {\"x\",\"y\",\"z\",\"w\"}");
    for (int i = 0; i < 4; ++i) {
      if (!j.contains(keys[i]) || !j[keys[i]].is_number()) {
        return field_detail::Fail("expected quaternion {\"x\",\"y\",\"z\",\"w\"}");
      }
      q[i] = j[keys[i]].get<float>();
    }
    v = Quaternion::Normalized(Quaternion{q[0], q[1], q[2], q[3]});
    return Status::Ok();
  }
  float e[3];
  Status s = field_detail::ReadFloats(j, e, 3, "Euler angles [x, y, z] in degrees");
  if (s) v = Quaternion::Euler(e[0], e[1], e[2]);
  return s;
}

Status FieldTraits<Color>::Read(Color& v, const nlohmann::json& j, ReadContext&) {
  if (j.is_string()) {
    Color c;
    if (!Color::ParseHtml(j.get<std::string>(), c)) return field_detail::Fail("expected colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    v = c;
    return Status::Ok();
  }
  // Alpha starts at 1 and keeps that value for a three-item list, so [1, 0, 0] gives {1, 0, 0, 1}.
  float c[4] = {0, 0, 0, 1};
  if (j.is_array() && j.size() == 3) {
    Status s = field_detail::ReadFloats(j, c, 3, "colour [r, g, b]");
    if (!s) return s;
  } else {
    // Whatever is neither a string nor a three-item list comes here, so the error text names both
    // a list form and a string form.
    Status s = field_detail::ReadFloats(j, c, 4, "colour [r, g, b, a] (0..1) or \"#RRGGBB\"");
    if (!s) return s;
  }
  v = Color{c[0], c[1], c[2], c[3]};
  return Status::Ok();
}

}  // namespace host
