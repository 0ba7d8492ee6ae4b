/*
 * Answers configuration lookups by key, falling back to the caller's default when no usable value
 * is found. The manager's lookups go to its live instance, then to the provider in serviceRef,
 * then to that provider's service. HostRemoteSettingImplementation answers from RemoteSettings, a
 * process-wide store that ForceUpdate fills from a JSON file in the data folder. Its Awake runs
 * that load, so values from the file are there only afterwards.
 */
#include "framework/analytics/remote_config.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "host/core/log.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"
#include "host/storage/data_folder.h"

namespace Orvane {

RemoteSettings& RemoteSettings::Instance() {
  static RemoteSettings settings;
  return settings;
}

void RemoteSettings::Reset() {
  values_ = nlohmann::json::object();
  warned_ = nlohmann::json::object();
}

// Each outcome replaces values_ first and then raises Completed once, so subscribers already see
// the new state: 404 for no file, 400 for a refused one, 200 for a loaded one.
void RemoteSettings::ForceUpdate() {
  const std::filesystem::path path = host::DataFolder::PathFor(kFileName);
  std::error_code ec;
  // With an error code passed in, exists returns false on failure, so a path that cannot be
  // examined counts as missing.
  if (!std::filesystem::exists(path, ec)) {
    const bool changed = !values_.empty();
    values_ = nlohmann::json::object();
    Completed.Raise(false, changed, 404);
    return;
  }
  // Drops values from an earlier load too, so after a refused file every lookup gives the caller's
  // default.
  auto refuse = [&](const std::string& why) {
    host::Log::Warning("analytics.remote_settings_invalid: {}: {}; keeping the defaults", path.string(), why);
    const bool changed = !values_.empty();
    values_ = nlohmann::json::object();
    Completed.Raise(false, changed, 400);
  };
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return refuse(ec.message());
  if (size > kMaxBytes) return refuse(fmt::format("{} bytes, more than {}", size, kMaxBytes));
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Catches a file that did not open. An empty file gets past this test and is refused below as
  // not a JSON object.
  if (!in) return refuse("cannot read it");
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return refuse("not a JSON object");
  // Compared before the move, which overwrites the old values.
  const bool changed = j != values_;
  values_ = std::move(j);
  // A fresh load makes each wrongly typed key due for one new warning.
  warned_ = nlohmann::json::object();
  Completed.Raise(true, changed, 200);
}

// Returns null both for an absent key and for a wrong type, but warns only about the type, once
// per key. The pointer refers into values_ and must not be kept across an update.
const nlohmann::json* RemoteSettings::Find(const std::string& key, bool (nlohmann::json::*isType)() const noexcept,
                                           const char* typeName) {
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  if ((*it.*isType)()) return &*it;
  if (!warned_.contains(key)) {
    warned_[key] = true;
    host::Log::Warning("analytics.remote_setting_type: {}: \"{}\" is {}, not {}; the default applies", kFileName, key,
                       it->type_name(), typeName);
  }
  return nullptr;
}

float RemoteSettings::GetFloat(const std::string& key, float defaultValue) {
  const nlohmann::json* v = Find(key, &nlohmann::json::is_number, "a number");
  if (v == nullptr) return defaultValue;
  const double d = v->get<double>();
  // A number can be finite as a double yet too large for a float: 1e39 turns into infinity and
  // gives the default.
  if (!std::isfinite(static_cast<float>(d))) return defaultValue;
  return static_cast<float>(d);
}

int RemoteSettings::GetInt(const std::string& key, int defaultValue) {
  // A number written as 3.0 is stored as floating point, so it fails this test and gives the
  // default.
  const nlohmann::json* v = Find(key, &nlohmann::json::is_number_integer, "an integer");
  if (v == nullptr) return defaultValue;
  // The parser stores non-negative integers as unsigned, and they are compared as such because the
  // largest would not fit a signed 64-bit value. 3000000000 exceeds 2147483647 and gives the
  // default, without a warning.
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return defaultValue;
    return static_cast<int>(u);
  }
  const auto i = v->get<std::int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(i);
}

std::string RemoteSettings::GetString(const std::string& key, const std::string& defaultValue) {
  const nlohmann::json* v = Find(key, &nlohmann::json::is_string, "a string");
  return v == nullptr ? defaultValue : v->get<std::string>();
}

host::Ref<RemoteConfigManager> RemoteConfigManager::instance_;

void RemoteConfigManager::Awake() {
  // The first live manager wins, and a later one destroys its whole game object, other components
  // included. It returns at once because this object may no longer exist after that call.
  if (RemoteConfigManager* live = instance_.Get(); live != nullptr && live != this) {
    world().DestroyImmediate(&gameObject());
    return;
  }
  instance_ = this;
}

IRemoteConfigService* RemoteConfigManager::GetService() {
  RemoteConfigManager* manager = instance_.Get();
  if (manager == nullptr) return nullptr;
  RemoteConfigServiceMono* provider = manager->serviceRef.Get();
  if (provider == nullptr) {
    // The flag belongs to the manager, so each manager lacking a provider warns once. Having no
    // manager at all gives null silently.
    if (!manager->warnedNoService_) {
      manager->warnedNoService_ = true;
      host::Log::Warning(
          "analytics.remote_config_no_provider: {}: RemoteConfigManager has no serviceRef; lookups "
          "return their defaults",
          manager->gameObject().name());
    }
    return nullptr;
  }
  return provider->GetService();
}

float RemoteConfigManager::GetFloat(const std::string& key, float defaultValue) {
  // Looked up afresh on each call, so a new manager or provider takes effect at the next lookup.
  IRemoteConfigService* service = GetService();
  return service == nullptr ? defaultValue : service->GetFloat(key, defaultValue);
}

int RemoteConfigManager::GetInt(const std::string& key, int defaultValue) {
  IRemoteConfigService* service = GetService();
  return service == nullptr ? defaultValue : service->GetInt(key, defaultValue);
}

std::string RemoteConfigManager::GetString(const std::string& key, const std::string& defaultValue) {
  IRemoteConfigService* service = GetService();
  return service == nullptr ? defaultValue : service->GetString(key, defaultValue);
}

void HostRemoteSettingImplementation::Awake() {
  // Subscribing comes first because ForceUpdate raises Completed before it returns; the other way
  // round, this component would miss the report of its own load.
  RemoteSettings::Instance().Completed.Subscribe(this, &HostRemoteSettingImplementation::HandleRemoteSettings);
  RemoteSettings::Instance().ForceUpdate();
}

void HostRemoteSettingImplementation::HandleRemoteSettings(bool /*wasUpdatedFromServer*/, bool /*settingsChanged*/,
                                                           int /*serverResponse*/) {}

// Every instance reads the same store, so a reload started by one instance's Awake changes the
// answers of all.
float HostRemoteSettingImplementation::GetFloat(const std::string& key, float defaultValue) {
  return RemoteSettings::Instance().GetFloat(key, defaultValue);
}
int HostRemoteSettingImplementation::GetInt(const std::string& key, int defaultValue) {
  return RemoteSettings::Instance().GetInt(key, defaultValue);
}
std::string HostRemoteSettingImplementation::GetString(const std::string& key, const std::string& defaultValue) {
  return RemoteSettings::Instance().GetString(key, defaultValue);
}

}  // namespace Orvane
