#pragma once
// Remote configuration: RemoteConfigManager answers tuning lookups by key with a default, through
// one provider chosen at design time. Providers: FirebaseRemoteConfig and
// HostRemoteConfigImplementation always answer the default; HostRemoteSettingImplementation
// answers from RemoteSettings, our stand-in for the platform's remote-settings service.
//
// RemoteSettings reads its overrides from "remote_settings.json" in the data folder (an object of
// key -> number or string; at most kMaxBytes) on each refresh and raises Completed. A missing file
// means no overrides; an unreadable, oversized or malformed one keeps the defaults with one
// warning; a value of the wrong type for a lookup returns the default, with one warning per key.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/core/object.h"
#include "host/scene/component.h"

namespace Orvane {

class RemoteSettings {
 public:
  static constexpr const char* kFileName = "remote_settings.json";
  static constexpr std::size_t kMaxBytes = 256 * 1024;

  // The process-wide service (vendor services are one per process).
  static RemoteSettings& Instance();

  // (wasUpdatedFromServer, settingsChanged, serverResponse): here the file stands for the server;
  // serverResponse is 200 when it was read, 404 when absent, 400 when refused.
  host::Event<bool, bool, int> Completed;

  void ForceUpdate();
  float GetFloat(const std::string& key, float defaultValue);
  int GetInt(const std::string& key, int defaultValue);
  std::string GetString(const std::string& key, const std::string& defaultValue);
  bool HasKey(const std::string& key) const { return values_.contains(key); }

  // Drops every value and warning memory (tests).
  void Reset();

 private:
  // The value of `key` when it has the wanted type; warns once per key otherwise.
  const nlohmann::json* Find(const std::string& key, bool (nlohmann::json::*isType)() const noexcept,
                             const char* typeName);
  nlohmann::json values_ = nlohmann::json::object();
  nlohmann::json warned_ = nlohmann::json::object();
};

class IRemoteConfigService {
 public:
  virtual ~IRemoteConfigService() = default;
  virtual float GetFloat(const std::string& key, float defaultValue) = 0;
  virtual int GetInt(const std::string& key, int defaultValue) = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
};

class RemoteConfigServiceMono : public host::Component {
 public:
  virtual IRemoteConfigService* GetService() = 0;
  static void Describe(host::TypeBuilder<RemoteConfigServiceMono>& /*t*/) {}
};

class RemoteConfigManager : public host::Component {
 public:
  void Awake() override;

  static float GetFloat(const std::string& key, float defaultValue);
  static int GetInt(const std::string& key, int defaultValue);
  static std::string GetString(const std::string& key, const std::string& defaultValue);

  void SetServiceRef(RemoteConfigServiceMono* service) { serviceRef = service; }

  static void Describe(host::TypeBuilder<RemoteConfigManager>& t) {
    t.Field("serviceRef", &RemoteConfigManager::serviceRef);
    t.Order(-100);
  }

 private:
  // The provider's service; nullptr with no manager, or (one warning) with an empty serviceRef.
  static IRemoteConfigService* GetService();

  host::Ref<RemoteConfigServiceMono> serviceRef;
  bool warnedNoService_ = false;
  static host::Ref<RemoteConfigManager> instance_;
};

class FirebaseRemoteConfig : public RemoteConfigServiceMono, public IRemoteConfigService {
 public:
  bool developerMode = false;  // not read
  IRemoteConfigService* GetService() override { return this; }
  float GetFloat(const std::string& /*key*/, float defaultValue) override { return defaultValue; }
  int GetInt(const std::string& /*key*/, int defaultValue) override { return defaultValue; }
  std::string GetString(const std::string& /*key*/, const std::string& defaultValue) override { return defaultValue; }
  static void Describe(host::TypeBuilder<FirebaseRemoteConfig>& t) {
    t.Field("developerMode", &FirebaseRemoteConfig::developerMode);
  }

 private:
  bool HasKey(const std::string& /*key*/) const { return false; }
};

class HostRemoteConfigImplementation : public RemoteConfigServiceMono, public IRemoteConfigService {
 public:
  IRemoteConfigService* GetService() override { return this; }
  float GetFloat(const std::string& /*key*/, float defaultValue) override { return defaultValue; }
  int GetInt(const std::string& /*key*/, int defaultValue) override { return defaultValue; }
  std::string GetString(const std::string& /*key*/, const std::string& defaultValue) override { return defaultValue; }
  static void Describe(host::TypeBuilder<HostRemoteConfigImplementation>& /*t*/) {}
};

class HostRemoteSettingImplementation : public RemoteConfigServiceMono, public IRemoteConfigService {
 public:
  void Awake() override;
  IRemoteConfigService* GetService() override { return this; }
  float GetFloat(const std::string& key, float defaultValue) override;
  int GetInt(const std::string& key, int defaultValue) override;
  std::string GetString(const std::string& key, const std::string& defaultValue) override;
  static void Describe(host::TypeBuilder<HostRemoteSettingImplementation>& /*t*/) {}

 private:
  void HandleRemoteSettings(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse);
};

}  // namespace Orvane
