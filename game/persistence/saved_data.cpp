/*
 * Converts the save record to one line of JSON and back, and edits its two name-keyed lists by
 * linear scan. Parse goes over the text twice, first for repeated keys and then to build a
 * document, and fills a local record from it; the first problem ends the read, so no partly filled
 * record gets out. Helpers describe what is wrong with a value, and their callers add where it is.
 * Names that are not UTF-8 are turned away on entry, because the JSON library throws when it dumps
 * them.
 */
#include "game/persistence/saved_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>

#include "host/core/log.h"
#include "host/core/utf8.h"

namespace {

using json = nlohmann::json;

host::Error Corrupt(std::string message) { return host::Error{"save.corrupt", std::move(message)}; }

// True means the caller must drop the entry. The warning gives only the kind of name, not its
// bytes.
bool RefuseBadName(std::string_view what, std::string_view name) {
  if (host::IsValidUtf8(name)) return false;
  host::Log::Warning("save.bad_name: {} name is not valid UTF-8; not saved", what);
  return true;
}

// A first pass over the text that fails on a member name repeated within one object, which a
// plain parse would silently resolve to the last value.
class RepeatedKeyCheck final : public nlohmann::json_sax<json> {
 public:
  // Set whenever a callback below returns false, so Parse can say why the pass stopped.
  std::string problem;

  // Values play no part in this check; returning true just lets the pass go on.
  bool null() override { return true; }
  bool boolean(bool /*val*/) override { return true; }
  bool number_integer(number_integer_t /*val*/) override { return true; }
  bool number_unsigned(number_unsigned_t /*val*/) override { return true; }
  bool number_float(number_float_t /*val*/, const string_t& /*s*/) override { return true; }
  bool string(string_t& /*val*/) override { return true; }
  bool binary(binary_t& /*val*/) override { return true; }
  bool start_object(std::size_t /*elements*/) override {
    // Each open object gets its own set, so the "name" in one list entry does not clash with the
    // "name" in the next.
    keys_.emplace_back();
    return true;
  }
  bool key(string_t& val) override {
    if (!keys_.back().insert(val).second) {
      problem = fmt::format("member \"{}\" appears twice in one object", val);
      return false;
    }
    return true;
  }
  bool end_object() override {
    keys_.pop_back();
    return true;
  }
  bool start_array(std::size_t /*elements*/) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/,
                   const nlohmann::detail::exception& ex) override {
    problem = fmt::format("not valid JSON ({})", ex.what());
    return false;
  }

 private:
  // A stack with the innermost open object last; arrays add nothing to it.
  std::vector<std::set<std::string, std::less<>>> keys_;
};

std::string Kind(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::object:
      return "an object";
    case json::value_t::array:
      return "an array";
    case json::value_t::string:
      return "a string";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::number_float:
      return "a non-integer number";
    default:
      return "a number";
  }
}

// Reads `j` as a 32-bit integer into `out`; otherwise what is wrong with it, without its location,
// so that the success path formats no location (a save holds thousands of indexes).
std::optional<std::string> Int32Problem(const json& j, std::int32_t& out) {
  // The library holds 2.0, 1e3 and integers too large for 64 bits as floats, so all of these are
  // refused here.
  if (!j.is_number_integer()) return fmt::format("expected an integer, found {}", Kind(j));
  // Non-negative literals are stored unsigned and need their own range check: read as signed,
  // 18446744073709551615 would turn into -1 and pass as a 32-bit value.
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    // 2147483647 passes and 2147483648 is refused. The limit is cast so that both sides compare as
    // unsigned.
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      return fmt::format("{} does not fit in 32 bits", v);
    }
    out = static_cast<std::int32_t>(v);
    return std::nullopt;
  }
  const auto v = j.get<std::int64_t>();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
    return fmt::format("{} does not fit in 32 bits", v);
  }
  out = static_cast<std::int32_t>(v);
  return std::nullopt;
}

// For single values, whose location the caller has already formatted. `out` keeps its value on
// failure.
host::Status ReadInt32(const json& j, const std::string& where, std::int32_t& out) {
  if (std::optional<std::string> problem = Int32Problem(j, out)) return Corrupt(fmt::format("{}: {}", where, *problem));
  return host::Status::Ok();
}

// `seen` belongs to one list, so an upgrade and a zone may share a name. Within a list a repeat is
// refused, since lookups stop at the first match and would not reach the second entry.
host::Status ReadName(const json& entry, const std::string& where, std::unordered_set<std::string>& seen,
                      std::string& out) {
  const auto it = entry.find("name");
  if (it == entry.end()) return Corrupt(fmt::format("{}: member \"name\" is missing", where));
  if (!it->is_string()) return Corrupt(fmt::format("{}.name: expected a string, found {}", where, Kind(*it)));
  out = it->get<std::string>();
  if (!seen.insert(out).second) return Corrupt(fmt::format("{}.name: \"{}\" appears twice", where, out));
  return host::Status::Ok();
}

// Null means the member is absent, which differs from a JSON null: a missing "income" keeps its
// initial value, while "income":null fails as not an integer. The pointer is good only as long as
// the document lives.
const json* Member(const json& object, const char* name) {
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace

SavedData::SavedUpgrade::SavedUpgrade(std::string name, std::int32_t level)
    : name(std::move(name)), level(std::max<std::int32_t>(1, level)) {}

SavedData::SavedStampingZone::SavedStampingZone(std::string name, IndexList stampedIndexes)
    : name(std::move(name)), stampedIndexes(std::move(stampedIndexes)) {}

// Only the append goes through the constructor's lower bound: level 0 for a new name is stored as
// 1, but for an existing entry it is stored as 0.
void SavedData::SaveUpgrade(std::string_view name, std::int32_t level) {
  if (RefuseBadName("upgrade", name)) return;
  for (SavedUpgrade& u : savedUpgrades_) {
    if (u.name == name) {
      u.level = level;
      return;
    }
  }
  savedUpgrades_.emplace_back(std::string(name), level);
}

// The default of 1 equals the lowest level a new entry can get.
std::int32_t SavedData::GetUpgradeLevel(std::string_view name) const {
  for (const SavedUpgrade& u : savedUpgrades_) {
    if (u.name == name) return u.level;
  }
  return 1;
}

void SavedData::SaveStampingZone(std::string_view name, const IndexList& stampedIndexes) {
  if (RefuseBadName("zone", name)) return;
  for (SavedStampingZone& z : savedStampingZones_) {
    if (z.name != name) continue;
    IndexList& held = z.stampedIndexes;
    // Assigning a vector from its own range is undefined, and the contents already match.
    if (&held == &stampedIndexes) return;  // the entry's own list handed back
    // A zone's list grows by one at each call: taking the caller's capacity (or doubling) keeps
    // the calls free of allocations.
    if (held.capacity() < stampedIndexes.size()) {
      // With room for 4 here and a caller's list of size 5 and capacity 8, this reserves max(5, 8,
      // 8) = 8, so the calls at sizes 6 to 8 allocate nothing.
      held.reserve(std::max({stampedIndexes.size(), stampedIndexes.capacity(), 2 * held.capacity()}));
    }
    held.assign(stampedIndexes.begin(), stampedIndexes.end());
    return;
  }
  // Added empty and then filled, so that the caller's spare capacity can be reserved first; a
  // plain copy of the vector need not keep it.
  SavedStampingZone& added = savedStampingZones_.emplace_back(std::string(name), IndexList{});
  added.stampedIndexes.reserve(stampedIndexes.capacity());
  added.stampedIndexes.assign(stampedIndexes.begin(), stampedIndexes.end());
}

SavedData::IndexList SavedData::GetStampedIndexes(std::string_view name) const {
  for (const SavedStampingZone& z : savedStampingZones_) {
    if (z.name == name) return z.stampedIndexes;
  }
  return {};
}

// Both lists start as explicit arrays: a default-constructed JSON value would dump as null when
// the list is empty, and Parse refuses null there.
std::string SavedData::Serialize() const {
  // ordered_json keeps the members in insertion order; dump() without indent adds no spaces.
  nlohmann::ordered_json upgrades = nlohmann::ordered_json::array();
  for (const SavedUpgrade& u : savedUpgrades_) {
    nlohmann::ordered_json e;
    e["name"] = u.name;
    e["level"] = u.level;
    upgrades.push_back(std::move(e));
  }
  nlohmann::ordered_json zones = nlohmann::ordered_json::array();
  for (const SavedStampingZone& z : savedStampingZones_) {
    nlohmann::ordered_json e;
    e["name"] = z.name;
    e["stampedIndexes"] = z.stampedIndexes;
    zones.push_back(std::move(e));
  }
  nlohmann::ordered_json root;
  root["income"] = income_;
  root["savedUpgrades"] = std::move(upgrades);
  root["savedStampingZones"] = std::move(zones);
  return root.dump();
}

host::Result<SavedData> SavedData::Parse(std::string_view text) {
  {
    // This pass comes first because the document built below no longer shows that a key was
    // repeated. The block releases the key sets before that document is built.
    RepeatedKeyCheck check;
    if (!json::sax_parse(text.begin(), text.end(), &check)) {
      return Corrupt(check.problem.empty() ? std::string("not valid JSON") : check.problem);
    }
  }
  // With exceptions off, a failed parse returns a discarded value, which the next line tests.
  const json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return Corrupt("not valid JSON");
  // Text such as [] or 3 is valid JSON but holds no record.
  if (!doc.is_object()) return Corrupt(fmt::format("the top level is {}, not an object", Kind(doc)));

  SavedData data;
  if (const json* income = Member(doc, "income")) {
    if (host::Status s = ReadInt32(*income, "income", data.income_); !s) return s.error();
  }
  if (const json* upgrades = Member(doc, "savedUpgrades")) {
    if (!upgrades->is_array()) {
      return Corrupt(fmt::format("savedUpgrades: expected an array, found {}", Kind(*upgrades)));
    }
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < upgrades->size(); ++i) {
      const json& e = (*upgrades)[i];
      // The path that prefixes this entry's errors, as in "savedUpgrades[2].level: expected an
      // integer, found a string".
      const std::string where = fmt::format("savedUpgrades[{}]", i);
      if (!e.is_object()) return Corrupt(fmt::format("{}: expected an object, found {}", where, Kind(e)));
      std::string name;
      if (host::Status s = ReadName(e, where, seen, name); !s) return s.error();
      const json* level = Member(e, "level");
      if (level == nullptr) return Corrupt(where + ": member \"level\" is missing");
      std::int32_t value = 1;
      if (host::Status s = ReadInt32(*level, where + ".level", value); !s) return s.error();
      // A level no play can reach is clamped, so a hostile record cannot size the rig; below the
      // bound it is kept as found: a level saved as 0 over an existing entry must read back as 0.
      if (value > kMaxUpgradeLevel) {
        host::Log::Warning("save.upgrade_level: {} {} is above the most a save may hold; reading it as {}", where,
                           value, kMaxUpgradeLevel);
        value = kMaxUpgradeLevel;
      }
      // The constructor would raise 0 to 1, so the entry is built with 1 and its level then
      // assigned directly: a saved 0 stays 0.
      data.savedUpgrades_.emplace_back(std::move(name), 1).level = value;
    }
  }
  if (const json* zones = Member(doc, "savedStampingZones")) {
    if (!zones->is_array()) {
      return Corrupt(fmt::format("savedStampingZones: expected an array, found {}", Kind(*zones)));
    }
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < zones->size(); ++i) {
      const json& e = (*zones)[i];
      const std::string where = fmt::format("savedStampingZones[{}]", i);
      if (!e.is_object()) return Corrupt(fmt::format("{}: expected an object, found {}", where, Kind(e)));
      std::string name;
      if (host::Status s = ReadName(e, where, seen, name); !s) return s.error();
      const json* indexes = Member(e, "stampedIndexes");
      if (indexes == nullptr) return Corrupt(where + ": member \"stampedIndexes\" is missing");
      if (!indexes->is_array()) {
        return Corrupt(fmt::format("{}.stampedIndexes: expected an array, found {}", where, Kind(*indexes)));
      }
      IndexList list;
      list.reserve(indexes->size());
      for (std::size_t k = 0; k < indexes->size(); ++k) {
        std::int32_t index = 0;
        std::optional<std::string> problem = Int32Problem((*indexes)[k], index);
        // Only the lower bound can be checked here, as the zone's cell count is not known;
        // CheckStampedIndexes covers the upper bound and repeats.
        if (!problem && index < 0) problem = fmt::format("{} is not a cell position", index);
        // The location is formatted only on failure, as in
        // "savedStampingZones[1].stampedIndexes[2]".
        if (problem) return Corrupt(fmt::format("{}.stampedIndexes[{}]: {}", where, k, *problem));
        list.push_back(index);
      }
      data.savedStampingZones_.emplace_back(std::move(name), std::move(list));
    }
  }
  return data;
}

// For 3 cells, [2,0] passes, [3] is out of range and [1,1] is a repeat. An empty list passes for
// any count. The first bad index ends the check.
host::Status SavedData::CheckStampedIndexes(std::string_view zoneName, const IndexList& indexes,
                                            std::int64_t cellCount) {
  std::unordered_set<std::int32_t> seen;
  for (std::size_t k = 0; k < indexes.size(); ++k) {
    const std::int32_t index = indexes[k];
    if (index < 0 || index >= cellCount) {
      return host::Status::Fail("save.bad_index",
                                fmt::format("zone '{}': saved index {} (position {}) is outside its {} cells", zoneName,
                                            index, k, cellCount));
    }
    if (!seen.insert(index).second) {
      return host::Status::Fail("save.bad_index",
                                fmt::format("zone '{}': saved index {} appears twice", zoneName, index));
    }
  }
  return host::Status::Ok();
}

void SavedData::RemoveStampingZone(std::string_view name) {
  std::erase_if(savedStampingZones_, [name](const SavedStampingZone& z) { return z.name == name; });
}
