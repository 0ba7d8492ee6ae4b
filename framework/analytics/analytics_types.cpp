/*
 * Ties the analytics components to their names in the host's content registry, giving the base
 * class as a second template argument where a type is registered as derived from another.
 */
#include "framework/analytics/analytics_types.h"

#include "framework/analytics/analytics_manager.h"
#include "framework/analytics/analytics_services.h"
#include "framework/analytics/remote_config.h"
#include "host/content/type_registry.h"

namespace Orvane {

void RegisterAnalyticsTypes() {
  auto& types = host::Types();
  types.Register<AnalyticsManager>("AnalyticsManager");
  types.Register<AnalyticsService>("AnalyticsService");
  // The string is the registry's name for the type and is independent of the C++ name, so renaming
  // the class alone does not change it.
  types.Register<AdjustAnalyticsService, AnalyticsService>("AdjustAnalyticsService");
  types.Register<AppMetricaAnalyticsService, AnalyticsService>("AppMetricaAnalyticsService");
  types.Register<AppsflyerAnalyticsService, AnalyticsService>("AppsflyerAnalyticsService");
  types.Register<FacebookAnalyticsService, AnalyticsService>("FacebookAnalyticsService");
  types.Register<FlurryAnalyticsService, AnalyticsService>("FlurryAnalyticsService");
  types.Register<GameAnalyticsService, AnalyticsService>("GameAnalyticsService");
  types.Register<HostAnalyticsService, AnalyticsService>("HostAnalyticsService");
  types.Register<RemoteConfigManager>("RemoteConfigManager");
  types.Register<RemoteConfigServiceMono>("RemoteConfigServiceMono");
  // The base given here is the type that RemoteConfigManager's serviceRef yields, which is how a
  // manager can use a provider without knowing its concrete class.
  types.Register<FirebaseRemoteConfig, RemoteConfigServiceMono>("FirebaseRemoteConfig");
  types.Register<HostRemoteConfigImplementation, RemoteConfigServiceMono>("HostRemoteConfigImplementation");
  types.Register<HostRemoteSettingImplementation, RemoteConfigServiceMono>("HostRemoteSettingImplementation");
}

}  // namespace Orvane
