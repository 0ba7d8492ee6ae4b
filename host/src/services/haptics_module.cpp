/*
 * Registers haptics with the world, using the window factory's result when there is a window and
 * the run is not headless, and LoggingHaptics whenever that leaves none.
 */
#include "host/services/haptics_module.h"

#include "host/app/platform.h"
#include "host/scene/world.h"

namespace host {

Status HapticsModule::Attach(World& world, Platform& platform, const AppOptions& options) {
  if (!options.headless && platform.hasWindow() && windowHaptics_) haptics_ = windowHaptics_();
  if (!haptics_) haptics_ = std::make_unique<LoggingHaptics>();
  world.SetService<Haptics>(haptics_.get());
  return Status::Ok();
}

}  // namespace host
