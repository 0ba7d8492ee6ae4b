#pragma once
// HapticsModule: sets the Haptics service for the whole run. Windowed runs use the device the
// app's factory makes (the SDL vibrator on Android); headless runs, and runs where the factory
// makes none, use LoggingHaptics. The service outlives Detach, so components may still pulse
// in their destruction steps.
#include <functional>
#include <memory>

#include "host/app/app_module.h"
#include "host/services/haptics.h"

namespace host {

// Makes the platform's haptics; nullptr when the platform has none.
using HapticsFactory = std::function<std::unique_ptr<Haptics>()>;

class HapticsModule : public AppModule {
 public:
  explicit HapticsModule(HapticsFactory windowHaptics = {}) : windowHaptics_(std::move(windowHaptics)) {}
  Status Attach(World& world, Platform& platform, const AppOptions& options) override;

  Haptics* haptics() { return haptics_.get(); }

 private:
  HapticsFactory windowHaptics_;
  std::unique_ptr<Haptics> haptics_;
};

}  // namespace host
