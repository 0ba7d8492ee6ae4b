/*
 * Brings the mobile ad services into a world on Attach and takes them out on Detach. Settings
 * passed to the constructor win over the content file, and built-in defaults serve when there is
 * neither.
 */
#include "host/services/ads_module.h"

#include <utility>

#include "host/app/platform.h"
#include "host/content/content_source.h"
#include "host/core/log.h"
#include "host/services/mobile_services.h"

namespace host {

AdsModule::AdsModule() = default;
AdsModule::AdsModule(AdsSettings settings) : given_(std::move(settings)) {}
AdsModule::~AdsModule() = default;

Status AdsModule::Attach(World& world, Platform& platform, const AppOptions& options) {
  AdsSettings settings;
  if (given_) {
    settings = *given_;
  } else {
    const ContentSource* content = world.GetService<ContentSource>();
    if (content != nullptr && content->Exists(kSettingsPath)) {
      Result<AdsSettings> read = LoadAdsSettings(*content, kSettingsPath);
      // A settings file that exists but is wrong stops the attach instead of falling back to
      // defaults.
      if (!read) return read.status();
      settings = std::move(read).value();
    } else {
      Log::Warning("ads.settings: {} not found: the built-in defaults apply", kSettingsPath);
    }
  }
  // Applied last, so a seed from the options overrides either source.
  if (options.seedSet) settings.seed = options.seed;
  services_ = std::make_unique<MobileServices>(std::move(settings));
  services_->Install(world);
  services_->EnablePlaceholder(platform.hasWindow());
  return Status::Ok();
}

void AdsModule::Detach(World& /*world*/) {
  if (services_) services_->Uninstall();
}

}  // namespace host
