/*
 * Enters four tool component types in the host's type registry, each under a string equal to its
 * class name; changing a string changes the name the type is registered under.
 */
#include "framework/tools/tools_types.h"

#include "framework/tools/fps_request.h"
#include "framework/tools/screen_shot_helper.h"
#include "framework/tools/simple_screenshot.h"
#include "framework/tools/tiles_auto_generator.h"
#include "host/content/type_registry.h"

namespace Orvane {

void RegisterToolsTypes() {
  host::TypeRegistry& types = host::Types();
  types.Register<SimpleScreenshot>("SimpleScreenshot");
  types.Register<ScreenShotHelper>("ScreenShotHelper");
  types.Register<FPSRequest>("FPSRequest");
  types.Register<TilesAutoGenerator>("TilesAutoGenerator");
}

}  // namespace Orvane
