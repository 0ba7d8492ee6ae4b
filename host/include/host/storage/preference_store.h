#pragma once
// The key-value preference store: 32-bit integers, 32-bit floats and strings under string keys.
// Every change is written to disk at once (atomically), so a kill right after a set keeps it.
//
// File: {"version":1,"values":{"<key>":{"t":"int"|"float"|"string","v":<value>},...}}, keys sorted.
// The reader is strict: anything else (wrong types, out-of-range integers, non-finite floats,
// unknown fields, bytes that are not JSON) makes the whole file corrupt. A corrupt file is moved
// aside to "<file>.corrupt-<UTC time>", never deleted or overwritten, and the store starts empty.
//
// Values keep their type: reading a key with the wrong getter gives the default. Not thread-safe;
// use it from the main thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "host/core/result.h"
#include "host/storage/write_failures.h"

namespace host {

class PreferenceStore {
 public:
  using Value = std::variant<std::int32_t, float, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;

  // Bound to this file; nothing is read until Load.
  explicit PreferenceStore(std::filesystem::path file);

  // Replaces the contents with the file's. A missing file gives an empty store and succeeds. A
  // corrupt file is moved aside with a "prefs.corrupt" warning, the store starts empty and the
  // "prefs.corrupt" error is returned (the store stays usable). A file that cannot be read at all
  // is left as it is and never saved over by this store ("prefs.unreadable"): values live in
  // memory only until the next Load. Call before any set: a set writes the whole store over the file.
  Status Load();

  // The stored value, or `defaultValue` when the key is missing or holds another type.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  // Stores the value (replacing one of any type) and writes the store to disk. A failed write
  // logs "prefs.write_failed" (once per kind of fault in a row; "prefs.write_recovered" at the
  // next success) and keeps the value in memory; the next change or Save retries.
  // Refused with a "prefs.bad_value" warning, leaving the store unchanged: non-finite floats and
  // keys or strings that are not valid UTF-8 (the file could not hold them).
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;

  // Removes the key (or every key) and writes the store to disk, as a set does.
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the whole store now. Sets already do; this is for retrying after a failure.
  Status Save();

  const std::filesystem::path& file() const { return file_; }
  const Values& values() const { return values_; }
  // True while memory holds a change the file lacks (its write failed); Save retries it.
  bool HasUnsavedChanges() const { return unsaved_; }

  // The file format, exposed so fuzzers and tools can check the reader without touching disk.
  // Parse fails with "prefs.corrupt" and a message naming what is wrong.
  static Result<Values> Parse(std::string_view bytes);
  static std::string Serialize(const Values& values);

 private:
  void Put(std::string_view key, Value value);
  void SaveAfterChange();
  void MoveAside(const std::string& reason);

  std::filesystem::path file_;
  Values values_;
  bool unsaved_ = false;       // memory holds changes the file lacks (a write failed)
  bool writeBlocked_ = false;  // a corrupt file could not be moved aside: never write over it
  WriteFailures writeFailures_;  // logs a run of failed writes once per kind
};

// The process-wide store, bound to DataFolder's "prefs.json" and loaded on first use.
PreferenceStore& Preferences();

// Binds Preferences() to another file (loaded on next use), or back to the data folder when
// `file` is empty. References to Preferences() stay valid.
void SetPreferencesFileForTests(std::filesystem::path file);

}  // namespace host
