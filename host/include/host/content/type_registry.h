#pragma once
// The type registry: one TypeInfo per component or asset class, declared once and used for
// creating from content, cloning, validation, execution order and calls by name.
//
// A class describes itself with a static Describe(TypeBuilder<Self>&):
//
//   class Mover : public host::Component {
//    public:
//     float speed = 2.0f;                       // the default is the value at construction
//     host::Ref<host::Transform> target;
//     void Jump();
//     static void Describe(host::TypeBuilder<Mover>& t) {
//       t.Field("speed", &Mover::speed);
//       t.Field("target", &Mover::target).Required();  // content must set it, to something
//       t.Field("laps", &Mover::laps).Range(1, 100);   // content outside 1..100 fails the load
//       t.Call("Jump", &Mover::Jump);            // callable by name (delayed calls, animation events)
//       t.Order(-10);                            // execution order: lower runs first in each phase
//     }
//   };
//   host::Types().Register<Mover>("Mover");            // or Register<Derived, Base>("Derived")
//
// Fields of a registered base class are inherited (base fields first); calls too. Execution order
// is per class and not inherited.
//
// A required field is checked where content adds the component (scene and prefab files): absent,
// or a null reference or asset, fails the load naming the file, the object path and the field.
// Components added in code and clones are not checked: code that builds them guards at run time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "host/content/field.h"
#include "host/core/assert.h"
#include "host/core/object.h"

namespace host {

class Component;
class Asset;

// The per-step hooks a component class overrides; classes that override none of a phase's hook
// are never visited in that phase.
enum PhaseBits : std::uint32_t {
  kPhaseUpdate = 1U << 0U,
  kPhaseLateUpdate = 1U << 1U,
  kPhaseFixedUpdate = 1U << 2U,
};

class TypeInfo {
 public:
  enum class Kind { Component, Asset };

  const std::string& name() const { return name_; }
  Kind kind() const { return kind_; }
  const TypeInfo* base() const { return base_; }
  int executionOrder() const { return order_; }
  std::uint32_t phases() const { return phases_; }
  bool IsAbstract() const { return !create_; }
  // True when this type is `other` or derives from it.
  bool IsA(const TypeInfo& other) const;

  // Every field, inherited ones first.
  const std::vector<const FieldInfo*>& AllFields() const;
  const FieldInfo* FindField(std::string_view fieldName) const;

  // Calls a registered operation by name; false when this type (and its bases) has none.
  bool InvokeCall(Object& target, std::string_view callName) const;
  bool HasCall(std::string_view callName) const;
  // Calls an operation registered by name with one `const A&` parameter (an event's data); false
  // when this type (and its bases) has none by that name taking an A. HasCall does not see these.
  template <class A>
  bool InvokeCallWith(Object& target, std::string_view callName, const A& arg) const {
    return InvokeArgCall(target, callName, typeid(A), &arg);
  }

  // A new default-constructed instance; nullptr for abstract types.
  std::unique_ptr<Object> Create() const { return create_ ? create_() : nullptr; }

  // Copies every declared field from src to dst (both of this type), remapping references.
  void CopyFields(Object& dst, const Object& src, const RemapTable& remap) const;

 private:
  template <class T>
  friend class TypeBuilder;
  friend class TypeRegistry;

  std::string name_;
  // Registered implicitly under its C++ name; a later Register gives it its content name.
  bool provisionalName_ = false;
  Kind kind_ = Kind::Component;
  const TypeInfo* base_ = nullptr;
  int order_ = 0;
  std::uint32_t phases_ = 0;
  std::function<std::unique_ptr<Object>()> create_;
  std::vector<FieldInfo> ownFields_;
  // Looked up by string_view without making a std::string (calls by name run every frame: animation events).
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  template <class V>
  using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;
  NameMap<std::function<void(Object&)>> calls_;
  struct ArgCall {
    std::type_index argType;
    std::function<void(Object&, const void*)> call;  // the argument is an argType
  };
  NameMap<ArgCall> argCalls_;
  bool InvokeArgCall(Object& target, std::string_view callName, std::type_index argType, const void* arg) const;
  mutable std::vector<const FieldInfo*> allFields_;
  mutable bool allFieldsBuilt_ = false;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A design-time setting. M is any type with FieldTraits (see field.h).
  template <class C, class M>
  requires std::is_base_of_v<C, T> TypeBuilder& Field(std::string name, M C::*member) {
    info_.ownFields_.push_back(MakeField<T, M>(std::move(name), static_cast<M T::*>(member)));
    lastWasField_ = true;
    return *this;
  }

  // Makes the field declared just before this call required (see the top of this file).
  TypeBuilder& Required() {
    if (HOST_ASSERT(lastWasField_, "types.required_without_field", "{}: Required() must follow a Field()",
                    info_.name_)) {
      info_.ownFields_.back().required = true;
    }
    return *this;
  }

  // Bounds the number field declared just before this call: content outside min..max (both
  // included) fails the load naming the file, object and field. Every count that sizes an
  // allocation or a loop is declared so.
  TypeBuilder& Range(double min, double max) {
    if (!HOST_ASSERT(lastWasField_ && info_.ownFields_.back().number && min <= max, "types.range_without_number",
                     "{}: Range() must follow a Field() of a number type, with min <= max", info_.name_)) {
      return *this;
    }
    FieldInfo& f = info_.ownFields_.back();
    f.minimum = min;
    f.maximum = max;
    f.read = [read = std::move(f.read), number = f.number, min, max](Object& o, const nlohmann::json& j,
                                                                     ReadContext& ctx) -> Status {
      if (Status s = read(o, j, ctx); !s) return s;
      const double v = number(o);
      if (!(v >= min && v <= max)) {
        return Status::Fail("content.range", fmt::format("{} is outside {}..{}", j.dump(), min, max));
      }
      return Status::Ok();
    };
    return *this;
  }

  // An operation callable by name.
  template <class C>
  requires std::is_base_of_v<C, T> TypeBuilder& Call(const std::string& name, void (C::*method)()) {
    info_.calls_[name] = [method](Object& o) { (static_cast<T&>(o).*method)(); };
    lastWasField_ = false;
    return *this;
  }
  // An operation callable by name with the data of the event that calls it (see InvokeCallWith).
  template <class C, class A>
  requires std::is_base_of_v<C, T> TypeBuilder& Call(const std::string& name, void (C::*method)(const A&)) {
    auto call = [method](Object& o, const void* a) { (static_cast<T&>(o).*method)(*static_cast<const A*>(a)); };
    info_.argCalls_.insert_or_assign(name, TypeInfo::ArgCall{typeid(A), std::move(call)});
    return *this;
  }

  TypeBuilder& Order(int executionOrder) {
    info_.order_ = executionOrder;
    lastWasField_ = false;
    return *this;
  }

 private:
  TypeInfo& info_;
  bool lastWasField_ = false;
};

class TypeRegistry {
 public:
  // Registers T under `name`. Base, when given, must be registered already. Registering the same
  // class twice returns the first registration.
  template <class T, class Base = void>
  TypeInfo& Register(std::string name);

  // The registration of T; registers it under its C++ name when it has none yet (tests, tools).
  template <class T>
  const TypeInfo& Get();

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  std::vector<const TypeInfo*> All() const;

 private:
  TypeInfo& Insert(std::type_index type, std::string name, TypeInfo::Kind kind);
  void Rename(TypeInfo& info, std::string name);
  // Registers T under its C++ name, to be renamed by its own Register later.
  template <class T>
  TypeInfo& RegisterProvisional();
  static std::string Demangle(const char* name);

  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType_;
  std::unordered_map<std::string, TypeInfo*> byName_;
};

// The process-wide registry (type information is static, like RTTI).
TypeRegistry& Types();

}  // namespace host

#include "host/content/type_registry_impl.h"
