#pragma once
// The analytics front: AnalyticsManager dispatches one event to each service of its ordered list;
// AnalyticsService is one back end (a vendor SDK each). A service that implements an event's typed
// interface (LevelStartedEvent::ILogger, ...) receives that event as the typed call and not as the
// generic SendEventLog.
//
// Dispatch rules, per event: services in list order; a service with EnableAnalyticsLogging false
// is skipped; an empty entry or a service whose handler throws is reported with one error line
// ("analytics.service_failed: ...") and the dispatch goes on with the next service.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "framework/analytics/internal_logger.h"
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/scene/component.h"

namespace Orvane {

// A parameter value: a 32-bit integer or a string; monostate is an empty value, which services
// that need every value's text form refuse.
using ParameterValue = std::variant<std::monostate, std::int32_t, std::string>;
// A new dictionary per delivery, handed over to the service.
using ParameterDictionary = std::map<std::string, ParameterValue>;

// The text form of a value (an integer's decimal digits); throws std::invalid_argument for an
// empty value.
std::string ParameterText(const std::string& key, const ParameterValue& value);

class AnalyticsService : public host::Component {
 public:
  // False: the manager skips this service for every event.
  bool EnableAnalyticsLogging = true;

  virtual void SendEventLog(const std::string& eventKey, ParameterDictionary additionData) = 0;

  // Binds the logger to the world's content; services that override Awake call this first.
  void Awake() override;

  const InternalLogger& Logger() const { return logger; }

  static void Describe(host::TypeBuilder<AnalyticsService>& t) {
    t.Field("logger", &AnalyticsService::logger);
    t.Field("EnableAnalyticsLogging", &AnalyticsService::EnableAnalyticsLogging);
  }

 protected:
  InternalLogger logger;
};

class AnalyticsManager : public host::Component {
 public:
  InternalLogger logger;

  // The process-wide manager; nullptr until one is created.
  static AnalyticsManager* Instance() { return instance_.Get(); }

  void Awake() override;

  // Delivers one event to every enabled service, in list order: `typedCall` to a service that
  // `cast` views as T, else `genericCall`. Either callback may be empty.
  template <class T>
  void LogEvent(const std::function<T*(AnalyticsService&)>& cast, const std::function<void(T&)>& typedCall,
                const std::function<void(AnalyticsService&)>& genericCall) {
    ForEachService([&](AnalyticsService& service) {
      if (T* typed = cast ? cast(service) : nullptr) {
        if (typedCall) typedCall(*typed);
      } else if (genericCall) {
        genericCall(service);
      }
    });
  }

  const std::vector<host::Ref<AnalyticsService>>& Services() const { return services; }
  // Tests and tools that build a manager in code.
  void SetServices(std::vector<host::Ref<AnalyticsService>> list) { services = std::move(list); }

  static void Describe(host::TypeBuilder<AnalyticsManager>& t) {
    t.Field("logger", &AnalyticsManager::logger);
    t.Field("services", &AnalyticsManager::services);
    t.Order(-100);  // before the services and emitters that reach Instance
  }

 private:
  void ForEachService(const std::function<void(AnalyticsService&)>& deliver);

  std::vector<host::Ref<AnalyticsService>> services;
  static host::Ref<AnalyticsManager> instance_;
};

// The three level events. Each sends through a given manager: logs its line through the
// manager's logger, then dispatches. A null manager is the caller's fault (not guarded).
struct LevelStartedEvent {
  class ILogger {
   public:
    virtual ~ILogger() = default;
    virtual void LevelStarted(int levelIndex) = 0;
  };
  static constexpr const char* kEventKey = "level_started";
  static void LevelStarted(AnalyticsManager& manager, int levelIndex);
};

struct LevelAchievedEvent {
  class ILogger {
   public:
    virtual ~ILogger() = default;
    virtual void LevelAchieved(int levelIndex) = 0;
  };
  static constexpr const char* kEventKey = "level_achieved";
  static void LevelAchieved(AnalyticsManager& manager, int levelIndex);
};

struct LevelFailedEvent {
  class ILogger {
   public:
    virtual ~ILogger() = default;
    virtual void LevelFailed(int levelIndex) = 0;
  };
  static constexpr const char* kEventKey = "level_failed";
  static void LevelFailed(AnalyticsManager& manager, int levelIndex);
};

}  // namespace Orvane
