#pragma once
// AdMediationClient: the ad-mediation layer under the advertising module. It reports what the
// player does with a rewarded ad (displayed, clicked); the advertising module raises these as
// its ads play. Events arrive on the main thread, during the frame step of MobileServices or
// inside the call (test control, close button) that caused them.
#include <string>

#include "host/core/event.h"

namespace host {

// The network and placement an ad event is about.
struct AdInfo {
  std::string network;
  std::string placement;
};

class AdMediationClient {
 public:
  // A rewarded ad started to display (the first frame after its show call).
  Event<const AdInfo&> OnRewardedAdDisplayed;
  // The player tapped the showing rewarded ad.
  Event<const AdInfo&> OnRewardedAdClicked;
};

}  // namespace host
