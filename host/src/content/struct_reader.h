#pragma once
// Reads a JSON object of named members into a plain struct, with the field traits of each
// member: one error naming the member, and unknown members refused (a misspelt key in content
// must not pass silently).
#include <initializer_list>
#include <string>
#include <unordered_set>

#include "host/content/field.h"

namespace host::content_detail {

class StructReader {
 public:
  StructReader(const nlohmann::json& j, ReadContext& ctx, const char* what) : j_(j), ctx_(ctx) {
    if (!j_.is_object())
      status_ = field_detail::Fail(std::string("expected ") + what + " object, found " + field_detail::JsonKind(j_));
  }

  template <class V>
  StructReader& Optional(const char* key, V& out) {
    return Member(key, out, false);
  }
  template <class V>
  StructReader& Required(const char* key, V& out) {
    return Member(key, out, true);
  }
  // True when the object has `key` (and reading has not failed).
  bool Has(const char* key) const { return status_ && j_.contains(key); }
  // The first error, or an error for a member no call named.
  Status Done() {
    if (!status_) return status_;
    for (auto it = j_.begin(); it != j_.end(); ++it) {
      if (seen_.count(it.key()) == 0) return field_detail::Fail("unknown key '" + it.key() + "'");
    }
    return status_;
  }

 private:
  template <class V>
  StructReader& Member(const char* key, V& out, bool required) {
    seen_.insert(key);
    if (!status_) return *this;
    auto it = j_.find(key);
    if (it == j_.end()) {
      if (required) status_ = field_detail::Fail(std::string("missing key '") + key + "'");
      return *this;
    }
    Status s = FieldTraits<V>::Read(out, *it, ctx_);
    if (!s) status_ = field_detail::Fail(std::string("key '") + key + "': " + s.error().message);
    return *this;
  }

  const nlohmann::json& j_;
  ReadContext& ctx_;
  Status status_ = Status::Ok();
  std::unordered_set<std::string> seen_;
};

// A ReadContext for writing plain values into declared fields (no references, no assets).
class ValueContext final : public ReadContext {
 public:
  Result<Object*> ResolveReference(const nlohmann::json&, RefKind, const std::function<bool(Object*)>&) override {
    return Error{"anim.no_reference", "references cannot be written here"};
  }
  Result<std::shared_ptr<Asset>> LoadAsset(const std::string&) override {
    return Error{"anim.no_asset", "assets cannot be loaded here"};
  }
};

}  // namespace host::content_detail
