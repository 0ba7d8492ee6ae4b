#pragma once
// Template definitions of TypeRegistry; included at the end of type_registry.h.
#include "host/content/asset.h"
#include "host/content/type_registry.h"
#include "host/scene/component.h"

namespace host {

namespace registry_detail {

template <class T>
concept Describable = requires(TypeBuilder<T>& b) { T::Describe(b); };

// The per-step hooks T overrides: &T::Update names Component::Update unless a class between them
// declares its own.
template <class T>
std::uint32_t PhasesOf() {
  std::uint32_t p = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) p |= kPhaseUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>) {
    p |= kPhaseLateUpdate;
  }
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>) {
    p |= kPhaseFixedUpdate;
  }
  return p;
}

}  // namespace registry_detail

template <class T, class Base>
TypeInfo& TypeRegistry::Register(std::string name) {
  static_assert(std::is_base_of_v<Component, T> || std::is_base_of_v<Asset, T>,
                "registered types are components or assets");
  const auto linkBase = [&](TypeInfo& info) {
    if constexpr (!std::is_void_v<Base>) {
      static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
      if (info.base_ != nullptr) return;
      info.base_ = Find(typeid(Base));
      if (info.base_ == nullptr) info.base_ = &RegisterProvisional<Base>();
      info.allFieldsBuilt_ = false;  // the base's fields come first
    }
  };
  if (auto it = byType_.find(typeid(T)); it != byType_.end()) {
    // First used before its registration (by Get or as a base): it takes its real name and its
    // base now.
    if (it->second->provisionalName_) {
      Rename(*it->second, std::move(name));
      linkBase(*it->second);
    }
    return *it->second;
  }
  constexpr bool isComponent = std::is_base_of_v<Component, T>;
  TypeInfo& info = Insert(typeid(T), std::move(name), isComponent ? TypeInfo::Kind::Component : TypeInfo::Kind::Asset);
  linkBase(info);
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info.create_ = [] { return std::unique_ptr<Object>(new T()); };
  }
  if constexpr (isComponent) info.phases_ = registry_detail::PhasesOf<T>();
  if constexpr (registry_detail::Describable<T>) {
    TypeBuilder<T> builder(info);
    T::Describe(builder);
  }
  return info;
}

template <class T>
const TypeInfo& TypeRegistry::Get() {
  if (auto it = byType_.find(typeid(T)); it != byType_.end()) return *it->second;
  return RegisterProvisional<T>();
}

template <class T>
TypeInfo& TypeRegistry::RegisterProvisional() {
  TypeInfo& info = Register<T>(Demangle(typeid(T).name()));
  info.provisionalName_ = true;
  return info;
}

}  // namespace host
