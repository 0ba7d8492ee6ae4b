/*
 * Decides whether a logger's message reaches the host log, and loads the settings that decide it.
 * Each log call goes through IsLogEnabled, which checks the logger's switch and then asks Instance
 * for the tag list. Instance loads and parses the text resource at first need and keeps the
 * outcome, good or bad, in one cache shared by all loggers. The field reader at the end fills a
 * logger's switch and tag from JSON.
 */
#include "framework/analytics/internal_logger.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "host/core/log.h"
#include "host/storage/resources.h"

namespace Orvane {
namespace {

// Holds one of three states: a setting, a failed load, or neither, which means that no enabled
// logger has asked yet.
struct Cache {
  std::optional<InternalLoggerSetting> setting;
  bool failed = false;
};

Cache& TheCache() {
  // Built on first use, so it is ready whatever order static objects are initialized in.
  static Cache cache;
  return cache;
}

host::Result<InternalLoggerSetting> Parse(const std::string& text) {
  // Checked before parsing so that oversized text costs no parse; 65536 bytes pass, 65537 do not.
  if (text.size() > InternalLoggerSetting::kMaxBytes) {
    return host::Error{"analytics.logger_setting_invalid",
                       fmt::format("{} bytes, more than {}", text.size(), InternalLoggerSetting::kMaxBytes)};
  }
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next line
  // tests.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return host::Error{"analytics.logger_setting_invalid", "not a JSON object"};
  InternalLoggerSetting setting;
  // Without the key the built-in list {"default"} stays in force. A list that is present replaces
  // it, so an empty one silences every tag.
  if (!j.contains("EnabledTags")) return setting;
  const nlohmann::json& tags = j["EnabledTags"];
  if (!tags.is_array() || tags.size() > InternalLoggerSetting::kMaxTags) {
    return host::Error{
        "analytics.logger_setting_invalid",
        fmt::format("EnabledTags must be a list of at most {} strings", InternalLoggerSetting::kMaxTags)};
  }
  setting.EnabledTags.clear();
  for (const nlohmann::json& tag : tags) {
    // The type test has to come first, because get_ref throws on a value that is not a string. One
    // bad entry refuses the whole setting.
    if (!tag.is_string() || tag.get_ref<const std::string&>().size() > InternalLoggerSetting::kMaxTagLength) {
      return host::Error{"analytics.logger_setting_invalid",
                         fmt::format("EnabledTags holds {}, not a string of at most {} characters",
                                     tag.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                                     InternalLoggerSetting::kMaxTagLength)};
    }
    setting.EnabledTags.push_back(tag.get<std::string>());
  }
  return setting;
}

}  // namespace

const InternalLoggerSetting* InternalLoggerSetting::Instance(const host::ContentSource* content) {
  Cache& cache = TheCache();
  if (cache.setting) return &*cache.setting;
  if (cache.failed) return nullptr;
  // Set in advance so that each early return below leaves the failure recorded and its warning is
  // not repeated.
  cache.failed = true;  // until the load below succeeds
  if (content == nullptr) {
    host::Log::Warning(
        "analytics.logger_setting_missing: {}: no content source to read it from; enabled loggers drop "
        "their messages",
        kResourcePath);
    return nullptr;
  }
  host::Result<std::string> text = host::Resources::LoadText(*content, kResourcePath);
  if (!text) {
    host::Log::Warning("analytics.logger_setting_missing: {}: {}; enabled loggers drop their messages", kResourcePath,
                       text.error().message);
    return nullptr;
  }
  host::Result<InternalLoggerSetting> parsed = Parse(text.value());
  if (!parsed) {
    host::Log::Warning("{}: {}: {}; enabled loggers drop their messages", parsed.error().code, kResourcePath,
                       parsed.error().message);
    return nullptr;
  }
  cache.failed = false;
  cache.setting = std::move(parsed).value();
  // Points into the shared cache, so it holds only until ResetForTests or SetForTests replaces the
  // contents.
  return &*cache.setting;
}

void InternalLoggerSetting::ResetForTests() { TheCache() = Cache{}; }

void InternalLoggerSetting::SetForTests(InternalLoggerSetting setting) {
  TheCache() = Cache{std::move(setting), false};
}

bool InternalLogger::IsLogEnabled() const {
  if (!enableLogger_) return false;  // the settings are not touched
  const InternalLoggerSetting* setting = InternalLoggerSetting::Instance(content_);
  if (setting == nullptr) return false;
  // The match is exact and case-sensitive: the tag "Default" is not enabled by "default".
  return std::find(setting->EnabledTags.begin(), setting->EnabledTags.end(), tag_) != setting->EnabledTags.end();
}

void InternalLogger::Log(const std::string& msg) const {
  if (IsLogEnabled()) host::Log::Write(host::LogLevel::Info, msg);
}

void InternalLogger::LogWarning(const std::string& msg) const {
  if (IsLogEnabled()) host::Log::Write(host::LogLevel::Warning, msg);
}

void InternalLogger::LogError(const std::string& msg) const {
  if (IsLogEnabled()) host::Log::Write(host::LogLevel::Error, msg);
}

}  // namespace Orvane

host::Status host::FieldTraits<Orvane::InternalLogger>::Read(Orvane::InternalLogger& v, const nlohmann::json& j,
                                                             ReadContext& ctx) {
  if (!j.is_object())
    return field_detail::Fail("expected an object {enableLogger, tag}, found " + field_detail::JsonKind(j));
  // Reading into a copy leaves v untouched if any key fails. Keys not given keep their current
  // values, as does the bound content source: {"tag": "ads"} changes the tag alone.
  Orvane::InternalLogger out = v;
  for (const auto& [key, value] : j.items()) {
    Status s = Status::Ok();
    if (key == "enableLogger") {
      s = FieldTraits<bool>::Read(out.enableLogger_, value, ctx);
    } else if (key == "tag") {
      s = FieldTraits<std::string>::Read(out.tag_, value, ctx);
    } else {
      // An unknown key is an error, so a misspelt setting is reported instead of being ignored.
      s = field_detail::Fail("unknown logger setting \"" + key + "\"");
    }
    if (!s) return s;
  }
  v = std::move(out);
  return Status::Ok();
}
