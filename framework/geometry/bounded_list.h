#pragma once
// BoundedList<V, N, Check>: a std::vector<V> whose content form (a JSON list) is refused when it
// holds more than N items, or an item that Check refuses, so a hostile file cannot make a
// component allocate or loop without limit. Check is a type with
//   static std::string Refuse(const V& item);   // empty: accepted; else why not
// Code may still grow the list past N; readers that size work by it guard themselves.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "host/content/field.h"

namespace Orvane {

// Accepts every item.
struct AnyItem {
  template <class V>
  static std::string Refuse(const V& /*item*/) {
    return {};
  }
};

template <class V, std::size_t N, class Check = AnyItem>
class BoundedList : public std::vector<V> {
 public:
  static constexpr std::size_t kMaxItems = N;
  using std::vector<V>::vector;
  BoundedList() = default;
  BoundedList(std::vector<V> v) : std::vector<V>(std::move(v)) {}  // NOLINT(google-explicit-constructor)
};

}  // namespace Orvane

namespace host {

template <class V, std::size_t N, class Check>
struct FieldTraits<Orvane::BoundedList<V, N, Check>> {
  using List = Orvane::BoundedList<V, N, Check>;
  static std::string Name() { return FieldTraits<std::vector<V>>::Name() + " (at most " + std::to_string(N) + ")"; }
  static Status Read(List& v, const nlohmann::json& j, ReadContext& ctx) {
    if (j.is_array() && j.size() > N) {
      return field_detail::Fail("a list of " + std::to_string(j.size()) + " items; at most " + std::to_string(N));
    }
    std::vector<V> out;
    if (Status s = FieldTraits<std::vector<V>>::Read(out, j, ctx); !s) return s;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (std::string why = Check::Refuse(out[i]); !why.empty()) {
        return field_detail::Fail("item " + std::to_string(i) + ": " + why);
      }
    }
    v = List(std::move(out));
    return Status::Ok();
  }
  static nlohmann::json Write(const List& v) { return FieldTraits<std::vector<V>>::Write(v); }
  static void Copy(List& d, const List& s, const RemapTable& remap) { FieldTraits<std::vector<V>>::Copy(d, s, remap); }
};

}  // namespace host
