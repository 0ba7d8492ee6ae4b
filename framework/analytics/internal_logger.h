#pragma once
// InternalLogger: the switchable diagnostic logger analytics components own by value. A message
// prints only when the logger's own switch is on and its tag is one of the project's enabled tags
// (InternalLoggerSetting, the text resource "Orvane/InternalLoggerSetting"). Text goes to the
// host's log unchanged: callers format it.
//
// The settings are read once per process, through the content source the owning component binds
// in its Awake. When they cannot be had, the first enabled logger to ask writes one warning and
// every enabled logger drops its messages from then on; the load is not tried again.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/content/field.h"

namespace host {
class ContentSource;
}

namespace Orvane {

class InternalLoggerSetting {
 public:
  static constexpr const char* kResourcePath = "Orvane/InternalLoggerSetting";
  // Bounds on the settings read from content.
  static constexpr std::size_t kMaxBytes = 64 * 1024;
  static constexpr std::size_t kMaxTags = 256;
  static constexpr std::size_t kMaxTagLength = 64;

  std::vector<std::string> EnabledTags{"default"};

  // The cached settings, loaded from `content` on first need; nullptr when they are missing or
  // unreadable (then, and on every later call, without trying again).
  static const InternalLoggerSetting* Instance(const host::ContentSource* content);
  // Forgets the cache and the failed load (tests).
  static void ResetForTests();
  // Replaces the cache (tests): the settings every logger uses from now on.
  static void SetForTests(InternalLoggerSetting setting);
};

class InternalLogger {
 public:
  InternalLogger() = default;
  InternalLogger(bool enableLogger, std::string tag) : enableLogger_(enableLogger), tag_(std::move(tag)) {}

  // The logger's own switch; the tag list is not consulted.
  bool IsEnabled() const { return enableLogger_; }
  const std::string& tag() const { return tag_; }

  void Log(const std::string& msg) const;
  void LogWarning(const std::string& msg) const;
  void LogError(const std::string& msg) const;

  // Where the settings come from: the owner's world's content source (owners call it in Awake).
  void Bind(const host::ContentSource* content) { content_ = content; }

 private:
  friend struct host::FieldTraits<InternalLogger>;
  bool IsLogEnabled() const;

  bool enableLogger_ = false;
  std::string tag_ = "default";
  const host::ContentSource* content_ = nullptr;
};

}  // namespace Orvane

// A logger as a design-time setting: {"enableLogger": bool, "tag": string}, both optional.
template <>
struct host::FieldTraits<Orvane::InternalLogger> {
  static std::string Name() { return "InternalLogger"; }
  static Status Read(Orvane::InternalLogger& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const Orvane::InternalLogger& v) {
    return {{"enableLogger", v.enableLogger_}, {"tag", v.tag_}};
  }
  static void Copy(Orvane::InternalLogger& d, const Orvane::InternalLogger& s, const RemapTable&) { d = s; }
};
