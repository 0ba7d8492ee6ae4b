/*
 * Registers the two ads components with the type registry, each under its class name.
 */
#include "framework/ads/ads_types.h"

#include "framework/ads/ads_manager.h"
#include "host/content/type_registry.h"

void RegisterAdsTypes() {
  host::Types().Register<AdsManager>("AdsManager");
  host::Types().Register<GameAnalyticsCustomEvents>("GameAnalyticsCustomEvents");
}
