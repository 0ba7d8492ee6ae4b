/*
 * Delivers level events to a configured list of analytics services. Each event function goes
 * through Send, which logs a line and calls LogEvent; that walks the list with ForEachService and
 * picks the typed or the generic call for each service.
 */
#include "framework/analytics/analytics_manager.h"

#include <fmt/format.h>

#include <exception>
#include <stdexcept>

#include "host/content/content_source.h"
#include "host/core/log.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"

namespace Orvane {

host::Ref<AnalyticsManager> AnalyticsManager::instance_;

// An empty value matches neither alternative and reaches the throw, whose message names the key.
std::string ParameterText(const std::string& key, const ParameterValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  throw std::invalid_argument(fmt::format("parameter \"{}\" has an empty value", key));
}

void AnalyticsService::Awake() { logger.Bind(world().GetService<host::ContentSource>()); }

void AnalyticsManager::Awake() {
  // A later manager destroys its whole game object and returns before it binds a logger or
  // replaces the instance.
  if (AnalyticsManager* live = instance_.Get(); live != nullptr && live != this) {
    // Events keep going to the first manager's list.
    world().DestroyImmediate(&gameObject());
    return;
  }
  instance_ = this;
  logger.Bind(world().GetService<host::ContentSource>());
  world().DontDestroyOnLoad(&gameObject());
}

void AnalyticsManager::ForEachService(const std::function<void(AnalyticsService&)>& deliver) {
  // The size is read again on each pass, so the index stays in range even if a handler changes the
  // list.
  for (std::size_t i = 0; i < services.size(); ++i) {
    AnalyticsService* service = services[i].Get();
    if (service == nullptr) {
      host::Log::Error("analytics.service_failed: {}: services entry {} is empty; skipped", gameObject().name(), i);
      continue;
    }
    if (!service->EnableAnalyticsLogging) continue;
    // The try sits inside the loop, so a throwing service ends only its own delivery.
    try {
      deliver(*service);
    } catch (const std::exception& e) {
      host::Log::Error("analytics.service_failed: {} (services entry {}): {}", service->gameObject().name(), i,
                       e.what());
    }
  }
}

namespace {

// The cast of each event class, made once and shared by all its events.
template <class T>
const std::function<T*(AnalyticsService&)>& CastTo() {
  // ILogger is no base of AnalyticsService, so this casts across to another base of the concrete
  // service and gives null when the service does not implement it.
  static const std::function<T*(AnalyticsService&)> cast = [](AnalyticsService& s) { return dynamic_cast<T*>(&s); };
  return cast;
}

// For a LevelStartedEvent with index 3, this logs "Send started level 3"; a service implementing
// the ILogger then gets LevelStarted(3), and another gets SendEventLog with "level_started" and
// level_index 3.
template <class Event>
void Send(AnalyticsManager& manager, const char* line, int levelIndex, void (Event::ILogger::*typed)(int)) {
  // The format text arrives as a parameter, so fmt cannot check it at compile time; each caller
  // must pass exactly one placeholder.
  manager.logger.Log(fmt::format(fmt::runtime(line), levelIndex));
  manager.LogEvent<typename Event::ILogger>(
      CastTo<typename Event::ILogger>(), [&](typename Event::ILogger& s) { (s.*typed)(levelIndex); },
      [&](AnalyticsService& s) {
        s.SendEventLog(Event::kEventKey, ParameterDictionary{{"level_index", levelIndex}});
      });
}

}  // namespace

void LevelStartedEvent::LevelStarted(AnalyticsManager& manager, int levelIndex) {
  Send<LevelStartedEvent>(manager, "Send started level {}", levelIndex, &ILogger::LevelStarted);
}

// The log line says "ended", while the key sent to services is "level_achieved".
void LevelAchievedEvent::LevelAchieved(AnalyticsManager& manager, int levelIndex) {
  Send<LevelAchievedEvent>(manager, "Send ended level {}", levelIndex, &ILogger::LevelAchieved);
}

void LevelFailedEvent::LevelFailed(AnalyticsManager& manager, int levelIndex) {
  Send<LevelFailedEvent>(manager, "Send failed level {}", levelIndex, &ILogger::LevelFailed);
}

}  // namespace Orvane
