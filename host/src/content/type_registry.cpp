/*
 * Describes classes at run time: their base, fields and callable functions, found by name or by
 * std::type_index. The registry owns each TypeInfo through byType_, while byName_ holds plain
 * pointers to the same objects, so the two must be kept in step. Lookups on a TypeInfo follow
 * base_ upwards; calls prefer the most derived class, whereas field lists begin with the base.
 */
#include "host/content/type_registry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "host/core/log.h"

namespace host {

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
    if (t == &other) return true;
  }
  return false;
}

// Built on the first call and then reused, so a field added later is left out unless
// allFieldsBuilt_ is cleared. The entries point into ownFields_ of this type and of its bases.
const std::vector<const FieldInfo*>& TypeInfo::AllFields() const {
  if (!allFieldsBuilt_) {
    allFields_.clear();
    if (base_ != nullptr) allFields_ = base_->AllFields();
    for (const FieldInfo& f : ownFields_) allFields_.push_back(&f);
    allFieldsBuilt_ = true;
  }
  return allFields_;
}

// The base's fields come first, so of two equal names the base's is found.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const FieldInfo* f : AllFields()) {
    if (f->name == fieldName) return f;
  }
  return nullptr;
}

bool TypeInfo::InvokeCall(Object& target, std::string_view callName) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
    auto it = t->calls_.find(callName);
    if (it != t->calls_.end()) {
      it->second(target);
      return true;
    }
  }
  return false;
}

bool TypeInfo::InvokeArgCall(Object& target, std::string_view callName, std::type_index argType,
                             const void* arg) const {
  // arg carries no type, so argType must match exactly. A matching name with another argument type
  // does not end the search; a base may still have the right one.
  for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
    auto it = t->argCalls_.find(callName);
    if (it != t->argCalls_.end() && it->second.argType == argType) {
      it->second.call(target, arg);
      return true;
    }
  }
  return false;
}

bool TypeInfo::HasCall(std::string_view callName) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
    if (t->calls_.contains(callName)) return true;
  }
  return false;
}

void TypeInfo::CopyFields(Object& dst, const Object& src, const RemapTable& remap) const {
  for (const FieldInfo* f : AllFields()) f->copy(dst, src, remap);
}

TypeInfo& TypeRegistry::Insert(std::type_index type, std::string name, TypeInfo::Kind kind) {
  auto info = std::make_unique<TypeInfo>();
  info->name_ = std::move(name);
  info->kind_ = kind;
  TypeInfo& ref = *info;
  // emplace leaves an existing entry alone, so the newcomer can then be found just by its
  // type_index.
  if (auto [it, inserted] = byName_.emplace(ref.name_, &ref); !inserted) {
    // Content names types by name: a second class under the same name would be unreachable.
    Log::Error("registry.duplicate_name: two classes are registered as \"{}\"; content finds the first", ref.name_);
  }
  byType_.emplace(type, std::move(info));
  return ref;
}

void TypeRegistry::Rename(TypeInfo& info, std::string name) {
  if (name == info.name_) {
    info.provisionalName_ = false;
    return;
  }
  if (byName_.contains(name)) {
    Log::Error("registry.duplicate_name: two classes are registered as \"{}\"; content finds the first", name);
    return;
  }
  // A type that lost a name clash in Insert shares its name with the winner, whose entry must
  // stay; hence the pointer check. The lookup needs the old name and so comes before the
  // assignment.
  if (auto it = byName_.find(info.name_); it != byName_.end() && it->second == &info) byName_.erase(it);
  info.name_ = std::move(name);
  info.provisionalName_ = false;
  byName_.emplace(info.name_, &info);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  out.reserve(byType_.size());
  for (const auto& [t, info] : byType_) out.push_back(info.get());
  return out;
}

std::string TypeRegistry::Demangle(const char* name) {
  int status = 0;
  char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = (status == 0 && d != nullptr) ? d : name;
  std::free(d);  // NOLINT(cppcoreguidelines-no-malloc): the demangler allocates with malloc
  return out;
}

TypeRegistry& Types() {
  // Built on the first call, so registration during static initialisation finds it ready whichever
  // file runs first.
  static TypeRegistry registry;
  return registry;
}

}  // namespace host
