#pragma once
// Design-time fields: how a member is read from content, copied into a clone and written back.
// FieldTraits<V> says it for one value type; the registry keeps one FieldInfo per declared field.
//
// Content forms (JSON):
//   bool, int (32-bit), float, string        true, 3, 1.5, "text"
//   Vector2 / Vector3 / Vector3Int            [x, y] / [x, y, z]
//   Quaternion                                 [x, y, z] Euler degrees, or {"x","y","z","w"}
//   Color                                      [r, g, b] or [r, g, b, a] (0..1), or "#RRGGBB[AA]"
//   enum                                       its integer, or its name when EnumNames<E> exists
//   Ref<T> to an object, transform, component  null, {"object": "Path/In/File"}, optionally with
//                                              "component": "TypeName"; {"prefab": "x.json"} with
//                                              optional "object" (path inside it) and "component"
//   std::shared_ptr<A> to an asset             null, "path/in/content.json" or {"asset": "..."}
//   std::vector<V>                             [ ... ]
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/content/asset.h"
#include "host/core/color.h"
#include "host/core/quaternion.h"
#include "host/core/result.h"
#include "host/core/vector2.h"
#include "host/core/vector3.h"
#include "host/core/vector3_int.h"
#include "host/core/object.h"

namespace host {


// What a reference field points at.
enum class RefKind { GameObject, Transform, Component };

// Resolves references while a content file is read. Implemented by the content loader.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // The object a reference names; `accepts` tells whether a candidate has the field's type.
  virtual Result<Object*> ResolveReference(const nlohmann::json& ref, RefKind kind,
                                           const std::function<bool(Object*)>& accepts) = 0;
  virtual Result<std::shared_ptr<Asset>> LoadAsset(const std::string& contentPath) = 0;
};

// Optional names for an enum's values: specialise with a static Get() returning the pairs.
template <class E>
struct EnumNames;

template <class V, class = void>
struct FieldTraits;  // specialised below for every supported type

namespace field_detail {
Status Fail(std::string message);
std::string JsonKind(const nlohmann::json& j);
Status ReadFloats(const nlohmann::json& j, float* out, int count, const char* what);
}  // namespace field_detail

template <>
struct FieldTraits<bool> {
  static std::string Name() { return "bool"; }
  static Status Read(bool& v, const nlohmann::json& j, ReadContext&) {
    if (!j.is_boolean()) return field_detail::Fail("expected bool, found " + field_detail::JsonKind(j));
    v = j.get<bool>();
    return Status::Ok();
  }
  static nlohmann::json Write(const bool& v) { return v; }
  static void Copy(bool& d, const bool& s, const RemapTable&) { d = s; }
};

template <>
struct FieldTraits<int> {
  static std::string Name() { return "int"; }
  static Status Read(int& v, const nlohmann::json& j, ReadContext&);
  static nlohmann::json Write(const int& v) { return v; }
  static void Copy(int& d, const int& s, const RemapTable&) { d = s; }
};

template <>
struct FieldTraits<float> {
  static std::string Name() { return "float"; }
  static Status Read(float& v, const nlohmann::json& j, ReadContext&);
  static nlohmann::json Write(const float& v) { return v; }
  static void Copy(float& d, const float& s, const RemapTable&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
  static std::string Name() { return "string"; }
  static Status Read(std::string& v, const nlohmann::json& j, ReadContext&) {
    if (!j.is_string()) return field_detail::Fail("expected string, found " + field_detail::JsonKind(j));
    v = j.get<std::string>();
    return Status::Ok();
  }
  static nlohmann::json Write(const std::string& v) { return v; }
  static void Copy(std::string& d, const std::string& s, const RemapTable&) { d = s; }
};

template <>
struct FieldTraits<Vector2> {
  static std::string Name() { return "Vector2"; }
  static Status Read(Vector2& v, const nlohmann::json& j, ReadContext&) {
    float f[2];
    Status s = field_detail::ReadFloats(j, f, 2, "Vector2 [x, y]");
    if (s) v = Vector2{f[0], f[1]};
    return s;
  }
  static nlohmann::json Write(const Vector2& v) { return {v.x, v.y}; }
  static void Copy(Vector2& d, const Vector2& s, const RemapTable&) { d = s; }
};

template <>
struct FieldTraits<Vector3> {
  static std::string Name() { return "Vector3"; }
  static Status Read(Vector3& v, const nlohmann::json& j, ReadContext&) {
    float f[3];
    Status s = field_detail::ReadFloats(j, f, 3, "Vector3 [x, y, z]");
    if (s) v = Vector3{f[0], f[1], f[2]};
    return s;
  }
  static nlohmann::json Write(const Vector3& v) { return {v.x, v.y, v.z}; }
  static void Copy(Vector3& d, const Vector3& s, const RemapTable&) { d = s; }
};

template <>
struct FieldTraits<Vector3Int> {
  static std::string Name() { return "Vector3Int"; }
  static Status Read(Vector3Int& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const Vector3Int& v) { return {v.x, v.y, v.z}; }
  static void Copy(Vector3Int& d, const Vector3Int& s, const RemapTable&) { d = s; }
};

template <>
struct FieldTraits<Quaternion> {
  static std::string Name() { return "Quaternion"; }
  static Status Read(Quaternion& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const Quaternion& v) {
    const Vector3 e = v.EulerAngles();
    return {e.x, e.y, e.z};
  }
  static void Copy(Quaternion& d, const Quaternion& s, const RemapTable&) { d = s; }
};

template <>
struct FieldTraits<Color> {
  static std::string Name() { return "Color"; }
  static Status Read(Color& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
  static void Copy(Color& d, const Color& s, const RemapTable&) { d = s; }
};

template <class E>
concept NamedEnum = requires { EnumNames<E>::Get(); };

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  static std::string Name() { return "enum"; }
  static Status Read(E& v, const nlohmann::json& j, ReadContext&) {
    if constexpr (NamedEnum<E>) {
      if (j.is_string()) {
        for (const auto& [name, value] : EnumNames<E>::Get()) {
          if (name == j.get<std::string>()) {
            v = static_cast<E>(value);
            return Status::Ok();
          }
        }
        return field_detail::Fail("unknown enum value \"" + j.get<std::string>() + "\"");
      }
    }
    if (!j.is_number_integer()) return field_detail::Fail("expected enum value, found " + field_detail::JsonKind(j));
    const auto raw = j.get<std::int64_t>();
    if (raw < std::numeric_limits<U>::min() || raw > std::numeric_limits<U>::max()) {
      return field_detail::Fail("enum value out of range");
    }
    if constexpr (NamedEnum<E>) {
      bool known = false;
      for (const auto& [name, value] : EnumNames<E>::Get()) known = known || value == raw;
      if (!known) return field_detail::Fail("unknown enum value " + std::to_string(raw));
    }
    v = static_cast<E>(raw);
    return Status::Ok();
  }
  static nlohmann::json Write(const E& v) { return static_cast<std::int64_t>(v); }
  static void Copy(E& d, const E& s, const RemapTable&) { d = s; }
};

class GameObject;
class Transform;

template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr RefKind Kind() {
    if constexpr (std::is_same_v<T, GameObject>) return RefKind::GameObject;
    else if constexpr (std::is_same_v<T, Transform>) return RefKind::Transform;
    else return RefKind::Component;
  }
  static std::string Name() { return "reference"; }
  static Status Read(Ref<T>& v, const nlohmann::json& j, ReadContext& ctx) {
    if (j.is_null()) {
      v.Reset();
      return Status::Ok();
    }
    auto r = ctx.ResolveReference(j, Kind(), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
    if (!r) return r.status();
    v.Reset(dynamic_cast<T*>(r.value()));
    return Status::Ok();
  }
  static nlohmann::json Write(const Ref<T>& v) {
    return v ? nlohmann::json("<reference>") : nlohmann::json(nullptr);
  }
  static void Copy(Ref<T>& d, const Ref<T>& s, const RemapTable& remap) {
    if (Object* copy = remap.Find(s.GetObject())) {
      d.Reset(dynamic_cast<T*>(copy));
    } else {
      d = s;
    }
  }
};

template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static std::string Name() { return "asset"; }
  static Status Read(std::shared_ptr<A>& v, const nlohmann::json& j, ReadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return Status::Ok();
    }
    std::string path;
    if (j.is_string()) {
      path = j.get<std::string>();
    } else if (j.is_object() && j.size() == 1 && j.contains("asset") && j["asset"].is_string()) {
      path = j["asset"].get<std::string>();
    } else {
      return field_detail::Fail("expected an asset path or {\"asset\": path}, found " + field_detail::JsonKind(j));
    }
    auto r = ctx.LoadAsset(path);
    if (!r) return r.status();
    auto typed = std::dynamic_pointer_cast<A>(r.value());
    if (!typed) return field_detail::Fail("asset \"" + path + "\" has the wrong type for this field");
    v = std::move(typed);
    return Status::Ok();
  }
  static nlohmann::json Write(const std::shared_ptr<A>& v) {
    return v ? nlohmann::json(v->contentPath()) : nlohmann::json(nullptr);
  }
  static void Copy(std::shared_ptr<A>& d, const std::shared_ptr<A>& s, const RemapTable&) { d = s; }
};

template <class V>
struct FieldTraits<std::vector<V>> {
  static std::string Name() { return "list of " + FieldTraits<V>::Name(); }
  static Status Read(std::vector<V>& v, const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_array()) return field_detail::Fail("expected a list, found " + field_detail::JsonKind(j));
    std::vector<V> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      Status s = FieldTraits<V>::Read(out[i], j[i], ctx);
      if (!s) return field_detail::Fail("item " + std::to_string(i) + ": " + s.error().message);
    }
    v = std::move(out);
    return Status::Ok();
  }
  static nlohmann::json Write(const std::vector<V>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& e : v) a.push_back(FieldTraits<V>::Write(e));
    return a;
  }
  static void Copy(std::vector<V>& d, const std::vector<V>& s, const RemapTable& remap) {
    d.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) FieldTraits<V>::Copy(d[i], s[i], remap);
  }
};

// The value types a declared field can be reached as in place (FieldInfo::Access): code that
// writes a field every frame (the animator) resolves the member's address once instead of going
// through the content form.
enum class FieldValueType { Other, Bool, Int, Float, Vector2, Vector3, Quaternion, Color };

template <class V>
inline constexpr FieldValueType kFieldValueType = FieldValueType::Other;
template <>
inline constexpr FieldValueType kFieldValueType<bool> = FieldValueType::Bool;
template <>
inline constexpr FieldValueType kFieldValueType<int> = FieldValueType::Int;
template <>
inline constexpr FieldValueType kFieldValueType<float> = FieldValueType::Float;
template <>
inline constexpr FieldValueType kFieldValueType<Vector2> = FieldValueType::Vector2;
template <>
inline constexpr FieldValueType kFieldValueType<Vector3> = FieldValueType::Vector3;
template <>
inline constexpr FieldValueType kFieldValueType<Quaternion> = FieldValueType::Quaternion;
template <>
inline constexpr FieldValueType kFieldValueType<Color> = FieldValueType::Color;

// One declared field of a registered type.
struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<Status(Object&, const nlohmann::json&, ReadContext&)> read;
  std::function<void(Object&, const Object&, const RemapTable&)> copy;
  std::function<nlohmann::json(const Object&)> write;
  // Content that adds the component must set this field (TypeBuilder::Required).
  bool required = false;
  // For references and assets: whether the member points at something. Empty for other types.
  std::function<bool(const Object&)> holds;
  // For number fields: the member's value. Empty for other types.
  std::function<double(const Object&)> number;
  // Bounds content must keep to (TypeBuilder::Range), both included; unbounded when min > max.
  double minimum = 1.0;
  double maximum = 0.0;
  bool bounded() const { return minimum <= maximum; }

  // Set for the value types of FieldValueType; `address` is then the member inside an object of
  // the declaring type (or one derived from it), else null.
  FieldValueType valueType = FieldValueType::Other;
  std::function<void*(Object&)> address;

  // The member of `o` as a V, or nullptr when the field is not a V. `o` must be of the type
  // that declares the field (look the field up with o's own TypeInfo). The pointer is valid for
  // as long as `o` lives; writing through it skips the content checks of `read`.
  template <class V>
  V* Access(Object& o) const {
    if constexpr (kFieldValueType<V> == FieldValueType::Other) {
      return nullptr;
    } else {
      return valueType == kFieldValueType<V> ? static_cast<V*>(address(o)) : nullptr;
    }
  }
};

namespace field_detail {
// Fields that can be none (references, assets): a required one must not be.
template <class M>
struct Nullable : std::false_type {};
template <class T>
struct Nullable<Ref<T>> : std::true_type {};
template <class A>
struct Nullable<std::shared_ptr<A>> : std::true_type {};
}  // namespace field_detail

template <class T, class M>
FieldInfo MakeField(std::string name, M T::*member) {
  FieldInfo f;
  f.name = std::move(name);
  f.typeName = FieldTraits<M>::Name();
  f.read = [member](Object& o, const nlohmann::json& j, ReadContext& ctx) {
    return FieldTraits<M>::Read(static_cast<T&>(o).*member, j, ctx);
  };
  f.copy = [member](Object& d, const Object& s, const RemapTable& remap) {
    FieldTraits<M>::Copy(static_cast<T&>(d).*member, static_cast<const T&>(s).*member, remap);
  };
  f.write = [member](const Object& o) { return FieldTraits<M>::Write(static_cast<const T&>(o).*member); };
  if constexpr (field_detail::Nullable<M>::value) {
    f.holds = [member](const Object& o) { return static_cast<bool>(static_cast<const T&>(o).*member); };
  }
  if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) {
    f.number = [member](const Object& o) { return static_cast<double>(static_cast<const T&>(o).*member); };
  }
  if constexpr (kFieldValueType<M> != FieldValueType::Other) {
    f.valueType = kFieldValueType<M>;
    f.address = [member](Object& o) -> void* { return &(static_cast<T&>(o).*member); };
  }
  return f;
}

}  // namespace host
