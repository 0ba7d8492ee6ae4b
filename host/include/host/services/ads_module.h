#pragma once
// AdsModule: puts the mobile-services runtime with its advertising module into the game's world.
// It reads the settings from the content folder ("data/ads.settings.json"; defaults when the file
// is absent, a failed start when it is malformed), seeds the fill decisions from --seed when
// given, and shows the ad placeholder when the platform has a window. Attach it after the user
// interface module, whose service the placeholder draws through.
#include <memory>
#include <optional>

#include "host/app/app_module.h"
#include "host/services/ads_settings.h"

namespace host {

class MobileServices;

class AdsModule : public AppModule {
 public:
  // The content path of the settings file.
  static constexpr const char* kSettingsPath = "data/ads.settings.json";

  AdsModule();
  // With these settings instead of the file (tests, tools).
  explicit AdsModule(AdsSettings settings);
  ~AdsModule() override;

  Status Attach(World& world, Platform& platform, const AppOptions& options) override;
  void Detach(World& world) override;
  MobileServices* services() { return services_.get(); }

 private:
  std::optional<AdsSettings> given_;
  std::unique_ptr<MobileServices> services_;
};

}  // namespace host
