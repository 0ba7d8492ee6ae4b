/*
 * Keeps typed key/value preferences in memory and mirrors them to a JSON file. Load fills the map
 * through Parse, and a setter that changes something rewrites the whole file at once through Put,
 * SaveAfterChange and Save. A file that fails to parse is moved aside; one that cannot be read, or
 * cannot be moved, blocks saving so that it is not overwritten. A failed write leaves the values
 * in memory and unsaved_ set, so a later set tries again. Preferences() binds one shared store to
 * its file on first use.
 */
#include "host/storage/preference_store.h"

#include <cmath>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "host/core/bit_cast.h"
#include "host/core/log.h"
#include "host/core/utf8.h"
#include "host/storage/atomic_file.h"
#include "host/storage/data_folder.h"
#include "host/storage/move_aside.h"

namespace host {
namespace {

using nlohmann::json;

constexpr int kFormatVersion = 1;

// Bitwise for floats, so -0 replacing 0 still reaches the file.
bool SameValue(const PreferenceStore::Value& a, const PreferenceStore::Value& b) {
  // The types must match first, because std::get below throws when b holds another one. Setting
  // the float 1 over the integer 1 therefore counts as a change.
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) {
    return host::bit_cast<std::uint32_t>(*f) == host::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

Error Corrupt(std::string what) { return Error{"prefs.corrupt", std::move(what)}; }

Result<PreferenceStore::Value> ParseEntry(const std::string& key, const json& entry) {
  if (!entry.is_object() || entry.size() != 2 || !entry.contains("t") || !entry.contains("v")) {
    return Corrupt(fmt::format("entry \"{}\" is not an object with exactly \"t\" and \"v\"", key));
  }
  const json& type = entry["t"];
  const json& v = entry["v"];
  if (type == "int") {
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
    // too, so they are tested first. Otherwise 18446744073709551615 would convert to -1 as int64
    // and pass the range check.
    if (v.is_number_unsigned()) {
      if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        return PreferenceStore::Value(static_cast<std::int32_t>(v.get<std::uint64_t>()));
      }
    } else if (v.is_number_integer()) {
      const std::int64_t n = v.get<std::int64_t>();
      if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) {
        return PreferenceStore::Value(static_cast<std::int32_t>(n));
      }
    }
    return Corrupt(fmt::format("entry \"{}\" is not a 32-bit integer", key));
  }
  if (type == "float") {
    if (v.is_number()) {
      const double d = v.get<double>();
      // The range is checked as a double, because converting an out-of-range value such as 1e39 to
      // float is undefined. Whole numbers like 2 are accepted as well, since is_number covers
      // them.
      if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())) {
        return PreferenceStore::Value(static_cast<float>(d));
      }
    }
    return Corrupt(fmt::format("entry \"{}\" is not a finite 32-bit float", key));
  }
  if (type == "string") {
    if (v.is_string()) return PreferenceStore::Value(v.get<std::string>());
    return Corrupt(fmt::format("entry \"{}\" is not a string", key));
  }
  return Corrupt(fmt::format("entry \"{}\" has an unknown type", key));
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {}

Result<PreferenceStore::Values> PreferenceStore::Parse(std::string_view bytes) {
  const json doc = json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return Corrupt("not valid JSON");
  if (!doc.is_object()) return Corrupt("the top level is not an object");
  for (const auto& [name, unused] : doc.items()) {
    if (name != "version" && name != "values") return Corrupt(fmt::format("unknown field \"{}\"", name));
  }
  const auto version = doc.find("version");
  // The integer test is needed because 1.0 would compare equal to 1.
  if (version == doc.end() || !version->is_number_integer() || *version != kFormatVersion) {
    return Corrupt(fmt::format("\"version\" is missing or not {}", kFormatVersion));
  }
  const auto entries = doc.find("values");
  if (entries == doc.end() || !entries->is_object()) return Corrupt("\"values\" is missing or not an object");

  Values values;
  for (const auto& [key, entry] : entries->items()) {
    Result<Value> value = ParseEntry(key, entry);
    // One bad entry rejects the whole file, so the caller gets either all the values or none.
    if (!value) return value.error();
    values.emplace(key, std::move(value).value());
  }
  return values;
}

std::string PreferenceStore::Serialize(const Values& values) {
  json entries = json::object();
  for (const auto& [key, value] : values) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      // A list of pairs that each start with a string becomes a JSON object, so the integer 3 is
      // written as {"t": "int", "v": 3}, the shape ParseEntry reads back.
      entries[key] = {{"t", "int"}, {"v", *i}};
    } else if (const auto* f = std::get_if<float>(&value)) {
      // Widening is exact and the writer prints doubles so they read back identically.
      entries[key] = {{"t", "float"}, {"v", static_cast<double>(*f)}};
    } else {
      entries[key] = {{"t", "string"}, {"v", std::get<std::string>(value)}};
    }
  }
  const json doc = {{"version", kFormatVersion}, {"values", std::move(entries)}};
  return doc.dump(2) + "\n";
}

Status PreferenceStore::Load() {
  // State is reset before reading, so each failing path below leaves an empty store.
  values_.clear();
  unsaved_ = false;
  writeBlocked_ = false;
  // Writes of a process killed mid-way leave their temporary beside the file; nothing reads them.
  RemoveStaleTemporaries(file_);

  Result<std::string> bytes = ReadWholeFile(file_);
  if (!bytes) {
    // No file yet is the normal first run: the store is empty and saving is allowed.
    if (bytes.error().code == "storage.not_found") return Status::Ok();
    // It could not be read (permissions, an I/O error), which says nothing about its contents:
    // keep it as it is and do not save over it this run, so a passing fault loses nothing.
    writeBlocked_ = true;
    Log::Warning("prefs.unreadable: {}; starting with no preferences and not saving over it this run",
                 bytes.error().message);
    return Status::Fail("prefs.unreadable", bytes.error().message);
  }
  Result<Values> parsed = Parse(bytes.value());
  if (!parsed) {
    const std::string reason = fmt::format("{}: {}", file_.string(), parsed.error().message);
    // Must happen before the next save, which would replace the damaged file with the empty
    // values.
    MoveAside(reason);
    return Corrupt(reason);
  }
  values_ = std::move(parsed).value();
  return Status::Ok();
}

void PreferenceStore::MoveAside(const std::string& reason) {
  Result<std::filesystem::path> aside = MoveFileAside(file_, "corrupt");
  if (aside) {
    Log::Warning("prefs.corrupt: {}; kept as {}, starting with no preferences", reason, aside.value().string());
    return;
  }
  // Whatever is there may still be worth recovering by hand: do not write over it.
  writeBlocked_ = PathTaken(file_);
  Log::Warning("prefs.corrupt: {}; {}, starting with no preferences{}", reason, aside.error().message,
               writeBlocked_ ? " and not saving over it" : "");
}

// A missing key and a key holding another type both give the default. Nothing is converted, so
// GetInt on a stored float 2 returns defaultValue.
std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const auto it = values_.find(key);
  const auto* v = it == values_.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
  return v != nullptr ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto it = values_.find(key);
  const auto* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
  return v != nullptr ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = values_.find(key);
  const auto* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  return v != nullptr ? *v : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { Put(key, value); }

void PreferenceStore::SetFloat(std::string_view key, float value) {
  // NaN and infinity have no JSON form and would be written as null, which ParseEntry rejects,
  // making the whole file corrupt at the next load.
  if (!std::isfinite(value)) {
    Log::Warning("prefs.bad_value: \"{}\" not set: {} cannot be stored", key, value);
    return;
  }
  Put(key, value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  // The JSON writer throws on invalid UTF-8, so bad bytes must not reach the map.
  if (!IsValidUtf8(value)) {
    Log::Warning("prefs.bad_value: \"{}\" not set: the string is not valid UTF-8", key);
    return;
  }
  Put(key, std::string(value));
}

void PreferenceStore::Put(std::string_view key, Value value) {
  if (!IsValidUtf8(key)) {
    Log::Warning("prefs.bad_value: a key that is not valid UTF-8 was not set");
    return;
  }
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else if (!SameValue(it->second, value)) {
    it->second = std::move(value);
  } else if (!unsaved_) {
    // Same value and already on disk: no write. While a save is outstanding, setting the same
    // value goes on to retry it.
    return;
  }
  SaveAfterChange();
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  SaveAfterChange();
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  SaveAfterChange();
}

Status PreferenceStore::Save() {
  // A blocked store still counts each attempt as a failure, but Failed asks for a log line only
  // when the reason is new.
  if (writeBlocked_) {
    const std::string why = fmt::format("{} holds a file that could not be read or moved aside", file_.string());
    if (writeFailures_.Failed(why)) Log::Warning("prefs.write_failed: {}; preferences are kept in memory only", why);
    unsaved_ = true;
    return Status::Fail("prefs.write_failed", fmt::format("{} is protected", file_.string()));
  }
  Status written = WriteFileAtomic(file_, Serialize(values_));
  unsaved_ = !written.ok();
  if (!written) {
    // Once per kind of fault: a full or read-only disk fails every attempt alike.
    if (writeFailures_.Failed(written.error().message)) {
      Log::Warning("prefs.write_failed: {}; preferences are kept in memory", written.error().message);
    }
  } else if (const std::int64_t failed = writeFailures_.failedAttempts(); writeFailures_.Succeeded()) {
    // The count was read before Succeeded, which resets it to zero.
    Log::Info("prefs.write_recovered: {} written again after {} failed attempts", file_.string(), failed);
  }
  return written;
}

void PreferenceStore::SaveAfterChange() { static_cast<void>(Save()); }

namespace {

struct PreferencesState {
  std::filesystem::path fileOverride;
  std::unique_ptr<PreferenceStore> store;
  bool bound = false;
};

PreferencesState& GlobalPreferences() {
  static PreferencesState state;
  return state;
}

}  // namespace

PreferenceStore& Preferences() {
  PreferencesState& s = GlobalPreferences();
  if (!s.bound) {
    PreferenceStore fresh(s.fileOverride.empty() ? DataFolder::PathFor("prefs.json") : s.fileOverride);
    // Assigns into the existing object, so references handed out earlier stay valid after the file
    // is switched.
    if (s.store) {
      *s.store = std::move(fresh);
    } else {
      s.store = std::make_unique<PreferenceStore>(std::move(fresh));
    }
    s.bound = true;
    static_cast<void>(s.store->Load());  // a corrupt file was logged and moved aside; start empty
  }
  return *s.store;
}

// The switch takes effect at the next Preferences() call, which loads the new file. An empty path
// returns to prefs.json in the data folder.
void SetPreferencesFileForTests(std::filesystem::path file) {
  PreferencesState& s = GlobalPreferences();
  s.fileOverride = std::move(file);
  s.bound = false;
}

}  // namespace host
