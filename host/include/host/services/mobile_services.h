#pragma once
// MobileServices: the mobile-services runtime standing in for the phone's one. It owns the
// advertising module and the ad-mediation client, and steps them once per frame in real
// (unscaled) time, so ads play on while the game's time is frozen.
//
//   host::MobileServices services(settings);   // outlives the world (or Uninstall it first)
//   services.Install(world);                  // system + services: MobileServices, Advertising,
//                                             // AdMediationClient
//
// Components look the services up in Awake. A window shows a placeholder panel while an ad plays
// (EnablePlaceholder); headless runs just run the timers.
#include <cstdint>
#include <memory>

#include "host/core/event.h"
#include "host/core/random.h"
#include "host/scene/world.h"
#include "host/services/ad_mediation_client.h"
#include "host/services/ads_settings.h"
#include "host/services/advertising.h"

namespace host {

class AdPlaceholderPanel;

class MobileServices : public WorldSystem {
 public:
  explicit MobileServices(AdsSettings settings = {});
  ~MobileServices() override;
  MobileServices(const MobileServices&) = delete;
  MobileServices& operator=(const MobileServices&) = delete;

  // Adds the system and sets the three services. Uninstall removes the system; the services stay
  // set for the world's teardown.
  void Install(World& world);
  void Uninstall();

  // Starts the runtime; OnInitialized is raised once, runtimeInitializeDelay later.
  void Initialize();
  bool IsInitialized() const { return initialized_; }
  Event<> OnInitialized;

  Advertising& advertising() { return advertising_; }
  AdMediationClient& mediationClient() { return client_; }

  // The settings in force; changing them applies to the timers started from now on.
  AdsSettings& settings() { return settings_; }
  // Reseeds the fill decisions.
  void Seed(std::uint64_t seed) { random_.Seed(seed); }

  // Shows a full-screen placeholder (and a banner strip) through the world's UiSystem while an ad
  // plays; it takes every pointer press so the game behind gets none.
  void EnablePlaceholder(bool enabled);
  // The placeholder's objects, when it shows (tests).
  AdPlaceholderPanel* placeholder() { return panel_.get(); }

  // One frame of `realSeconds` (LateStep calls it with the world's unscaled delta).
  void Step(float realSeconds);
  void LateStep() override;

 private:
  AdsSettings settings_;
  Random random_;
  AdMediationClient client_;
  Advertising advertising_;
  World* world_ = nullptr;
  bool initializeRequested_ = false;
  bool initialized_ = false;
  float initializeTimer_ = 0;
  bool placeholderEnabled_ = false;
  std::unique_ptr<AdPlaceholderPanel> panel_;
};

}  // namespace host
