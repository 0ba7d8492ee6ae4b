#pragma once
// AdsSettings: how the stand-in ad network behaves (delays, fill, durations). Seconds are real
// (unscaled) time. The app reads them from a content file; tests set them directly.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/result.h"

namespace host {

class ContentSource;

// Whether an ad format becomes ready by the simulated loading, or is held ready / not ready.
enum class AdReadiness { Simulated, Always, Never };

struct AdsSettings {
  float runtimeInitializeDelay = 0.5f;      // from Initialize to the runtime's initialised event
  float advertisingInitializeDelay = 0.5f;  // from advertising Initialize (and the runtime) to ready
  float loadDelay = 2.0f;                   // from a load request to the ad being ready (or failing)
  float retryDelay = 5.0f;                  // after a load that got no fill, before the next one
  float fillRate = 0.9f;                    // 0..1: chance that one load gets an ad
  float interstitialDuration = 4.0f;        // an interstitial plays this long, then completes
  float rewardedDuration = 6.0f;            // a rewarded ad plays this long, then completes
  AdReadiness interstitialReadiness = AdReadiness::Simulated;
  AdReadiness rewardedReadiness = AdReadiness::Simulated;
  std::string networkName = "HouseNetwork";  // the network reported with completions
  std::string interstitialPlacement = "Interstitial";
  std::string rewardedPlacement = "Rewarded";
  std::uint64_t seed = 0xad5;  // seeds the fill decisions (the app uses --seed when given)
};

// Parses the settings file's text. Every member is optional; an unknown or repeated member, a
// wrong type or a value out of range fails with "ads.settings: <fileName>: member '<name>': ...";
// nothing is taken half-way.
Result<AdsSettings> ParseAdsSettings(std::string_view json, std::string_view fileName);
// Reads and parses the settings file at `contentPath`; "ads.settings" also when it cannot be read.
Result<AdsSettings> LoadAdsSettings(const ContentSource& content, std::string_view contentPath);

}  // namespace host
